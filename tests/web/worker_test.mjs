// The page's worker over the module, under node, where a browser's generator can be taken away: with
// none, the page still decodes, and refuses to make a code or a key with its own sentence.
// Usage: node worker_test.mjs MODULE.wasm WORKER.js SENTENCES.json
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { argv } from "node:process";
import { test } from "node:test";
import vm from "node:vm";

const [moduleFile, workerFile] = argv.slice(2);
const module = await WebAssembly.compile(await readFile(moduleFile));
const workerSource = await readFile(workerFile, "utf8");

// A worker in a context of its own, whose crypto is the given one; ask() answers a request.
async function startWorker(crypto) {
  const answers = new Map();
  const context = vm.createContext({
    self: {crypto}, TextDecoder, MessageChannel, WebAssembly, Uint8Array, ArrayBuffer, RangeError, Math,
    postMessage: (reply) => {
      if (!("progress" in reply)) answers.get(reply.id)?.(reply);
    },
  });
  vm.runInContext(workerSource, context);
  let last = 0;
  const ask = (request) => new Promise((resolve) => {
    const id = ++last;
    answers.set(id, resolve);
    context.onmessage({data: {...request, id}});
  });
  const ready = await ask({op: "init", module});
  return {ask, ready};
}

const bytes = (text) => new TextEncoder().encode(text).buffer;

test("a browser without a generator decodes, and makes neither codes nor keys", async () => {
  const rich = await startWorker(globalThis.crypto);
  assert.equal(rich.ready.randomness, true);
  const key = (await rich.ask({op: "newKey"})).key;
  await rich.ask({op: "encode", key: key.slice(0), text: bytes("Dear Ann,\n")});
  const code = (await rich.ask({op: "result", of: "code"})).bytes;

  const poor = await startWorker(undefined);
  assert.equal(poor.ready.randomness, false);
  const refusal = /no secure random numbers/;
  assert.match((await poor.ask({op: "newKey"})).failure, refusal);
  const encoded = await poor.ask({op: "encode", key: key.slice(0), text: bytes("Dear Ann,\n")});
  assert.equal(encoded.ok, false);
  assert.match(encoded.failure, refusal);
  assert.equal((await poor.ask({op: "checkCode", bytes: code, pasted: false})).ok, true);
  const decoded = await poor.ask({op: "decode", key: key.slice(0)});
  assert.equal(decoded.ok, true);
  assert.equal(new TextDecoder().decode((await poor.ask({op: "result", of: "text"})).bytes), "Dear Ann,\n");
});

test("a generator that fails is no generator", async () => {
  const failing = {getRandomValues: () => { throw new Error("QuotaExceededError"); }};
  const worker = await startWorker(failing);
  assert.equal(worker.ready.randomness, false);
});
