// The page's worker: runs the core (the WebAssembly module) off the page's main thread. It paces a
// run in pieces, tells its progress and stops on request; the core decides every result.
//
// Messages from the page (each with a number `id` that its answers carry):
//   {op: "init", module: WebAssembly.Module}
//       -> {id, ready: true, randomness: bool}: whether keys and codes can be made in this browser.
//   {op: "checkCode", bytes: ArrayBuffer, pasted: bool}   (bytes are taken, not copied)
//       White space out, the code's checks as for a loaded file or a pasted code; the worker keeps
//       the clean code as the initial code for "decode".
//       -> {id, ok: true, length, shown: ArrayBuffer}: its length and its first `showBytes` digits
//       -> {id, ok: false, failure}: the sentence; the initial code is then empty
//   {op: "encode", key: ArrayBuffer, text: ArrayBuffer}
//       -> {id, progress: 0..1} now and then, then
//       -> {id, ok: true, length, utf8, shown: ArrayBuffer} | {id, ok: false, failure} | {id, stopped: true}
//       The worker keeps the final code; `shown` is its beginning, `utf8` whether it is shown as
//       UTF-8 (else as Windows-1252).
//   {op: "decode", key: ArrayBuffer}   the initial code kept by the last checkCode
//       -> progress as above, then {id, ok: true, length, utf8, shown} as for "encode", the worker
//          keeping the final text (every line break a single LF) | {id, ok: false, failure}
//          | {id, stopped: true}
//   {op: "result", of: "code" | "text"} -> {id, bytes: ArrayBuffer}: the whole final code or text,
//       for Copy and Save... (a result is handed over only then: a new buffer of many megabytes
//       costs the browser more than the run that fills it).
//   {op: "newKey"} -> {id, ok: true, key: ArrayBuffer} | {id, ok: false, failure}
//   {op: "isUtf8", bytes: ArrayBuffer} -> {id, utf8: bool}: whether a text is shown as UTF-8 (else
//       as Windows-1252).
//   {op: "stop"}: the run under way ends at its next piece with {stopped: true}.
// Any request may answer {id, ok: false, broken: true} instead: the browser could not hold or do it
// (its memory ran out); the worker goes on answering the requests that follow.
"use strict";

const kPieceBytes = 4 << 20;
// A little more than a field shows, so that the page can cut what it shows before a character.
const kShowBytes = (64 << 10) + 4;

let core = null;
// The initial code, clean, where the module reads it: kept in the module's memory from its check
// until the next, so that "decode" copies nothing in.
let initialCode = {place: 0, length: 0};
// The results of the last runs, kept where they were made until the next run of their kind.
const results = {code: {place: 0, length: 0}, text: {place: 0, length: 0}};
let stopAsked = false;

// WASI's random_get, answered by the browser's cryptographic generator, 64 KiB a call as it allows.
// Error number 52 (ENOSYS) where there is none: the module then makes no key and no code.
function randomGet(pointer, length) {
  if (!self.crypto || typeof self.crypto.getRandomValues !== "function") return 52;
  const memory = new Uint8Array(core.memory.buffer, pointer >>> 0, length >>> 0);
  try {
    for (let at = 0; at < memory.length; at += 65536) {
      self.crypto.getRandomValues(memory.subarray(at, Math.min(memory.length, at + 65536)));
    }
  } catch {
    return 29;  // EIO: a generator that fails gives nothing, and no draw is made up in its place
  }
  return 0;
}

function failure() {
  const bytes = new Uint8Array(core.memory.buffer, core.vk_failure(), core.vk_failure_length());
  return new TextDecoder().decode(bytes);
}

// A place in the module's memory, which cannot grow past 4 GiB (nor past what the browser allows).
// The module gives its places as signed numbers: those past 2 GiB are read back unsigned.
function alloc(size) {
  const place = core.vk_alloc(size) >>> 0;
  if (!place) throw new RangeError("the module's memory is full");
  return place;
}

// Copies bytes into the module's memory; the caller frees the place.
function put(bytes) {
  const place = alloc(bytes.length);
  new Uint8Array(core.memory.buffer, place, bytes.length).set(bytes);
  return place;
}

// A copy of bytes in the module's memory, in a buffer of their own that can be handed on.
function take(place, length) {
  return new Uint8Array(core.memory.buffer, place, length).slice().buffer;
}

// Lets the messages waiting for the worker run (a "stop" among them), then goes on.
function breathe() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(0);
  });
}

// Runs `step(done, count)` over `total` units, `perPiece` at a time, telling the progress and
// breathing between pieces; false when a stop was asked for.
async function inPieces(id, total, perPiece, step) {
  for (let done = 0; done < total; ) {
    const count = Math.min(perPiece, total - done);
    if (!step(done, count)) return true;
    done += count;
    if (done < total) {
      postMessage({id, progress: done / total});
      await breathe();
      if (stopAsked) return false;
    }
  }
  return true;
}

// Keeps a run's result in the module's memory in place of the last one, and tells what the page
// shows of it.
function keep(id, of, place, length) {
  core.vk_free(results[of].place);
  results[of] = {place, length};
  const utf8 = core.vk_is_utf8(place, length) === 1;
  return {id, ok: true, length, utf8, shown: take(place, Math.min(length, kShowBytes))};
}

function forget(of) {
  core.vk_free(results[of].place);
  results[of] = {place: 0, length: 0};
}

function withKey(start, key) {
  const place = put(new Uint8Array(key));
  const started = start(place, key.byteLength);
  core.vk_free(place);
  return started;
}

async function encode(id, key, text) {
  forget("code");
  if (!withKey(core.vk_encode_start, key)) return {id, ok: false, failure: failure()};
  if (text.byteLength === 0) return keep(id, "code", 0, 0);
  const input = put(new Uint8Array(text));
  let output = 0;
  try {
    output = alloc(core.vk_encode_bound(text.byteLength));
    let length = core.vk_encode_header(output);
    const finished = await inPieces(id, text.byteLength, kPieceBytes, (done, count) => {
      length += core.vk_encode(input + done, count, output + length);
      return true;
    });
    if (!finished) return {id, stopped: true};
    const reply = keep(id, "code", output, length);
    output = 0;
    return reply;
  } finally {
    core.vk_free(input);
    core.vk_free(output);
  }
}

async function decode(id, key) {
  forget("text");
  if (!withKey(core.vk_decode_start, key)) return {id, ok: false, failure: failure()};
  const {place, length} = initialCode;
  if (length === 0) return keep(id, "text", 0, 0);
  const width = core.vk_decode_width(place, Math.min(4, length));
  if (!width) return {id, ok: false, failure: failure()};
  const groups = Math.floor((length - 4) / width);
  let output = alloc(groups * 2);
  try {
    let written = 0;
    let keyWrong = false;
    const finished = await inPieces(id, groups, Math.max(1, Math.floor(kPieceBytes / width)), (done, count) => {
      const piece = core.vk_decode(place + 4 + done * width, count, output + written);
      keyWrong = piece < 0;
      written += Math.max(piece, 0);
      return !keyWrong;
    });
    if (keyWrong) return {id, ok: false, failure: failure()};
    if (!finished) return {id, stopped: true};
    const reply = keep(id, "text", output, written);
    output = 0;
    return reply;
  } finally {
    core.vk_free(output);
  }
}

function checkCode(id, bytes, pasted) {
  core.vk_free(initialCode.place);
  initialCode = {place: 0, length: 0};
  const place = put(new Uint8Array(bytes));
  const length = core.vk_clean_code(place, bytes.byteLength, pasted ? 1 : 0);
  if (length < 0) {
    core.vk_free(place);
    return {id, ok: false, failure: failure()};
  }
  initialCode = {place, length};
  return {id, ok: true, length, shown: take(place, Math.min(length, kShowBytes))};
}

function isUtf8(id, bytes) {
  const place = put(new Uint8Array(bytes));
  try {
    return {id, utf8: core.vk_is_utf8(place, bytes.byteLength) === 1};
  } finally {
    core.vk_free(place);
  }
}

function newKey(id) {
  const length = core.vk_key_file_length();
  const place = alloc(length);
  try {
    if (!core.vk_new_key(place)) return {id, ok: false, failure: failure()};
    return {id, ok: true, key: take(place, length)};
  } finally {
    core.vk_free(place);
  }
}

// The engines run a first time on a small text before any request, so that the browser has its
// optimized code of them ready for the first real run.
async function warmUp() {
  const made = newKey(0);
  if (!made.ok) return;
  const text = new Uint8Array(256 << 10).fill(65);
  await encode(0, made.key, text.buffer);
  checkCode(0, take(results.code.place, results.code.length), false);
  await decode(0, made.key);
  checkCode(0, new ArrayBuffer(0), false);
  forget("code");
  forget("text");
}

async function answer(message) {
  const {id, op} = message;
  switch (op) {
    case "init": {
      const instance = await WebAssembly.instantiate(message.module, {
        wasi_snapshot_preview1: {random_get: randomGet},
      });
      core = instance.exports;
      core._initialize();
      await warmUp();
      return {id, ready: true, randomness: core.vk_randomness_available() === 1};
    }
    case "checkCode": return checkCode(id, message.bytes, message.pasted);
    case "newKey": return newKey(id);
    case "isUtf8": return isUtf8(id, message.bytes);
    case "result": return {id, bytes: take(results[message.of].place, results[message.of].length)};
    case "encode": stopAsked = false; return encode(id, message.key, message.text);
    case "decode": stopAsked = false; return decode(id, message.key);
  }
  return {id, ok: false, failure: "unknown request " + op};
}

// Requests are answered one after another; "stop" is seen while a run breathes between pieces.
let queue = Promise.resolve();
onmessage = (event) => {
  if (event.data.op === "stop") {
    stopAsked = true;
    return;
  }
  queue = queue.then(async () => {
    let reply;
    try {
      reply = await answer(event.data);
    } catch {
      reply = {id: event.data.id, ok: false, broken: true};
    }
    const transfer = [reply.shown, reply.bytes, reply.key].filter((buffer) => buffer);
    postMessage(reply, transfer);
  });
};
