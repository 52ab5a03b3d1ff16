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
//       -> {id, ok: true, code: ArrayBuffer} | {id, ok: false, failure} | {id, stopped: true}
//   {op: "decode", key: ArrayBuffer}   the initial code kept by the last checkCode
//       -> progress as above, then {id, ok: true, text: ArrayBuffer} (every line break a single LF)
//          | {id, ok: false, failure} | {id, stopped: true}
//   {op: "newKey"} -> {id, ok: true, key: ArrayBuffer} | {id, ok: false, failure}
//   {op: "stop"}: the run under way ends at its next piece with {stopped: true}.
// Any request may answer {id, ok: false, broken: true} instead: the browser could not hold or do it
// (its memory ran out); the worker goes on answering the requests that follow.
"use strict";

const kPieceBytes = 4 << 20;
const kShowBytes = 64 << 10;

let core = null;
let initialCode = new Uint8Array(0);
let stopAsked = false;

// WASI's random_get, answered by the browser's cryptographic generator, 64 KiB a call as it allows.
// Error number 52 (ENOSYS) where there is none: the module then makes no key and no code.
function randomGet(pointer, length) {
  if (!self.crypto || typeof self.crypto.getRandomValues !== "function") return 52;
  const memory = new Uint8Array(core.memory.buffer, pointer, length);
  for (let at = 0; at < length; at += 65536) {
    self.crypto.getRandomValues(memory.subarray(at, Math.min(length, at + 65536)));
  }
  return 0;
}

function failure() {
  const bytes = new Uint8Array(core.memory.buffer, core.vk_failure(), core.vk_failure_length());
  return new TextDecoder().decode(bytes);
}

// A place in the module's memory, which cannot grow past 4 GiB (nor past what the browser allows).
function alloc(size) {
  const place = core.vk_alloc(size);
  if (!place) throw new RangeError("the module's memory is full");
  return place;
}

// Copies bytes into the module's memory; the caller frees the place.
function put(bytes) {
  const place = alloc(bytes.length);
  new Uint8Array(core.memory.buffer, place, bytes.length).set(bytes);
  return place;
}

function take(place, length) {
  return new Uint8Array(core.memory.buffer, place, length).slice();
}

// Lets the messages waiting for the worker run (a "stop" among them), then goes on.
function breathe() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(0);
  });
}

async function encode(id, key, text) {
  const keyPlace = put(new Uint8Array(key));
  const started = core.vk_encode_start(keyPlace, key.byteLength);
  core.vk_free(keyPlace);
  if (!started) return {id, ok: false, failure: failure()};
  const input = new Uint8Array(text);
  if (input.length === 0) return {id, ok: true, code: new ArrayBuffer(0)};
  const piece = Math.min(kPieceBytes, input.length);
  const inPlace = alloc(piece);
  const outBound = core.vk_encode_bound(piece);
  const outPlace = alloc(outBound);
  // The whole code: the header, then at most the code width's digits for every byte.
  const code = new Uint8Array(core.vk_encode_bound(input.length));
  let length = core.vk_encode_header(outPlace);
  code.set(take(outPlace, length), 0);
  try {
    for (let done = 0; done < input.length; ) {
      const end = Math.min(input.length, done + piece);
      new Uint8Array(core.memory.buffer, inPlace, end - done).set(input.subarray(done, end));
      const written = core.vk_encode(inPlace, end - done, outPlace);
      code.set(new Uint8Array(core.memory.buffer, outPlace, written), length);
      length += written;
      done = end;
      if (done < input.length) {
        postMessage({id, progress: done / input.length});
        await breathe();
        if (stopAsked) return {id, stopped: true};
      }
    }
  } finally {
    core.vk_free(inPlace);
    core.vk_free(outPlace);
  }
  return {id, ok: true, code: code.buffer.slice(0, length)};
}

async function decode(id, key) {
  const keyPlace = put(new Uint8Array(key));
  const started = core.vk_decode_start(keyPlace, key.byteLength);
  core.vk_free(keyPlace);
  if (!started) return {id, ok: false, failure: failure()};
  const code = initialCode;
  if (code.length === 0) return {id, ok: true, text: new ArrayBuffer(0)};
  const headerPlace = put(code.subarray(0, 4));
  const width = core.vk_decode_width(headerPlace, Math.min(4, code.length));
  core.vk_free(headerPlace);
  if (!width) return {id, ok: false, failure: failure()};
  const groups = Math.floor((code.length - 4) / width);
  const groupsPerPiece = Math.max(1, Math.floor(kPieceBytes / width));
  const inPlace = alloc(Math.min(groups, groupsPerPiece) * width);
  const outPlace = alloc(Math.min(groups, groupsPerPiece) * 2);
  const text = new Uint8Array(groups * 2);
  let length = 0;
  try {
    for (let done = 0; done < groups; ) {
      const count = Math.min(groupsPerPiece, groups - done);
      const from = 4 + done * width;
      new Uint8Array(core.memory.buffer, inPlace, count * width).set(code.subarray(from, from + count * width));
      const written = core.vk_decode(inPlace, count, outPlace);
      if (written < 0) return {id, ok: false, failure: failure()};
      text.set(new Uint8Array(core.memory.buffer, outPlace, written), length);
      length += written;
      done += count;
      if (done < groups) {
        postMessage({id, progress: done / groups});
        await breathe();
        if (stopAsked) return {id, stopped: true};
      }
    }
  } finally {
    core.vk_free(inPlace);
    core.vk_free(outPlace);
  }
  return {id, ok: true, text: text.buffer.slice(0, length)};
}

function checkCode(id, bytes, pasted) {
  initialCode = new Uint8Array(0);
  const place = put(new Uint8Array(bytes));
  const length = core.vk_clean_code(place, bytes.byteLength, pasted ? 1 : 0);
  if (length < 0) {
    core.vk_free(place);
    return {id, ok: false, failure: failure()};
  }
  initialCode = take(place, length);
  core.vk_free(place);
  return {id, ok: true, length, shown: initialCode.slice(0, kShowBytes).buffer};
}

function newKey(id) {
  const length = core.vk_key_file_length();
  const place = alloc(length);
  try {
    if (!core.vk_new_key(place)) return {id, ok: false, failure: failure()};
    return {id, ok: true, key: take(place, length).buffer};
  } finally {
    core.vk_free(place);
  }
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
      return {id, ready: true, randomness: core.vk_randomness_available() === 1};
    }
    case "checkCode": return checkCode(id, message.bytes, message.pasted);
    case "newKey": return newKey(id);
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
    const transfer = [reply.shown, reply.code, reply.text, reply.key].filter((buffer) => buffer);
    postMessage(reply, transfer);
  });
};
