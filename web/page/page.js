"use strict";
// The page: the encoder and the decoder as the windows have them, over the core in a worker.
// Texts are bytes; they meet the screen as UTF-8 when they are valid UTF-8 and as Windows-1252
// otherwise, and go back the way they came.

const sentences = VESKARIN_BUILD.messages;
const kShowBytes = 64 << 10;  // the most of a text or code a field shows: a longer one is shown in part
const kEndOfTextMark = 26;  // ends what is read of a loaded text or code
const byId = (id) => document.getElementById(id);

// ---- The worker ----------------------------------------------------------------------------------

const worker = new Worker(URL.createObjectURL(new Blob([VESKARIN_BUILD.worker], {type: "text/javascript"})));
const waiting = new Map();
let lastRequest = 0;

worker.onmessage = (event) => {
  const reply = event.data;
  const asker = waiting.get(reply.id);
  if (!asker) return;
  if ("progress" in reply) {
    asker.progress(reply.progress);
    return;
  }
  waiting.delete(reply.id);
  asker.resolve(reply);
};

function ask(request, transfer = [], progress = () => {}) {
  const id = ++lastRequest;
  return new Promise((resolve) => {
    waiting.set(id, {resolve, progress});
    worker.postMessage({...request, id}, transfer);
  });
}

const ready = (async () => {
  const text = atob(VESKARIN_BUILD.module);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
  return ask({op: "init", module: await WebAssembly.compile(bytes)});
})();

async function work(request, transfer, progress) {
  await ready;
  const reply = await ask(request, transfer, progress);
  if (reply.broken) reply.failure = sentences.kBrowserGaveUp;
  return reply;
}

// ---- Bytes and the screen ------------------------------------------------------------------------

const windows1252 = new TextDecoder("windows-1252");
const windows1252Bytes = new Map();
for (let byte = 0; byte < 256; ++byte) windows1252Bytes.set(windows1252.decode(Uint8Array.of(byte)), byte);

// Whether bytes are valid UTF-8, by the core's rule, in the worker: a large text is no wait here.
async function isUtf8(bytes) {
  if (bytes.length === 0) return true;
  const copy = bytes.slice();
  return (await work({op: "isUtf8", bytes: copy.buffer}, [copy.buffer])).utf8 === true;
}

function decodeAs(encoding, bytes) {
  return new TextDecoder(encoding, {ignoreBOM: true}).decode(bytes);
}

// What a field shows of bytes: all of them, or the beginning, cut before a character.
// `bytes` may be the beginning of `length` bytes, as the worker gives a result it keeps.
function toDisplay(bytes, utf8, length = bytes.length) {
  const encoding = utf8 ? "utf-8" : "windows-1252";
  let end = bytes.length;
  if (end > kShowBytes) {
    end = kShowBytes;
    if (encoding === "utf-8") while (end > 0 && (bytes[end] & 0xc0) === 0x80) --end;
  }
  return {text: decodeAs(encoding, bytes.subarray(0, end)), encoding, whole: end === length};
}

// A field's text back to bytes, in the encoding it was shown in; a Windows-1252 text holding a
// character Windows-1252 has not (typed since) goes back whole as UTF-8, so nothing typed is lost.
function fromDisplay(text, encoding) {
  if (encoding === "windows-1252") {
    const bytes = new Uint8Array(text.length);
    let i = 0;
    for (; i < text.length && windows1252Bytes.has(text[i]); ++i) bytes[i] = windows1252Bytes.get(text[i]);
    if (i === text.length) return bytes;
  }
  return new TextEncoder().encode(text);
}

function ascii(bytes) {
  return decodeAs("windows-1252", bytes);
}

// Shows bytes, or their beginning with the line that says so, in a field.
function show(field, partLine, bytes, utf8, partSentence, length = bytes.length) {
  const display = toDisplay(bytes, utf8, length);
  field.value = display.text;
  partLine.textContent = partSentence;
  partLine.hidden = display.whole;
  return display;
}

// A file's bytes up to its first byte 26, in a buffer of their own (copied only when cut there).
async function readFile(file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const end = bytes.indexOf(kEndOfTextMark);
  return end < 0 ? bytes : bytes.slice(0, end);
}

// While a handler works (a file read, the worker, the clipboard), its panel says it is busy.
let working = 0;
let busyPanel = null;

function on(target, type, handler) {
  target.addEventListener(type, async (event) => {
    if (++working === 1) {
      busyPanel = document.querySelector(".panel:not([hidden])");
      busyPanel.setAttribute("aria-busy", "true");
    }
    try {
      await handler(event);
    } finally {
      if (--working === 0) busyPanel.removeAttribute("aria-busy");
    }
  });
}

// ---- Messages, buttons, files out ----------------------------------------------------------------

const messageBox = byId("frmError");
const message = byId("message");
const messageOk = byId("bbnMessageOk");

function showMessage(sentence) {
  message.textContent = sentence;
  messageBox.classList.add("shown");
  messageOk.hidden = false;
}

function clearMessage() {
  message.textContent = "";
  messageBox.classList.remove("shown");
  messageOk.hidden = true;
}

messageOk.addEventListener("click", clearMessage);
document.addEventListener("keydown", (event) => {
  if (event.key === "Escape" && message.textContent) clearMessage();
});

// A file chooser lies inside the label that is its button; both take the state.
function setEnabled(control, enabled) {
  control.disabled = !enabled;
  const label = control.closest("label.button");
  if (label) label.classList.toggle("disabled", !enabled);
}

function isEnabled(control) {
  return !control.disabled;
}

function download(bytes, name) {
  const url = URL.createObjectURL(new Blob([bytes], {type: "application/octet-stream"}));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// The final code and text as the page knows them: their length, and their bytes when it holds all of
// them (a short result). The worker keeps the whole; it is asked for only when the page does not
// hold it, so that Copy of a short result writes the clipboard within the click itself, as some
// browsers ask.
const results = {code: {length: 0, bytes: new Uint8Array(0)}, text: {length: 0, bytes: new Uint8Array(0)}};

function setResult(of, shown = new Uint8Array(0), length = shown.length) {
  results[of] = {length, bytes: shown.length === length ? shown : null};
}

async function result(of) {
  return results[of].bytes || new Uint8Array((await work({op: "result", of})).bytes);
}

// letter.txt -> letter.etx; no loaded name -> the fallback.
function nameFor(loadedName, extension, fallback) {
  if (!loadedName) return fallback;
  const dot = loadedName.lastIndexOf(".");
  return (dot > 0 ? loadedName.slice(0, dot) : loadedName) + extension;
}

async function copyText(text, failure) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    showMessage(failure);
  }
}

async function clipboardText() {
  try {
    return await navigator.clipboard.readText();
  } catch {
    showMessage(sentences.kCannotPasteText);
    return null;
  }
}

// The chosen file of a chooser, which is then emptied so that the same file can be chosen again.
// A cancelled chooser gives null and changes nothing.
function takeChosen(chooser) {
  const file = chooser.files.length === 1 ? chooser.files[0] : null;
  chooser.value = "";
  if (file) clearMessage();
  return file;
}

// Every user action starts afresh: a failure shown earlier goes.
for (const control of document.querySelectorAll("button, input")) {
  if (control !== messageOk) control.addEventListener("click", clearMessage);
}

// ---- A run: its button reads STOP, its progress shows, the other controls wait -------------------

class Run {
  constructor(button, progress, idleCaption, controls) {
    Object.assign(this, {button, progress, idleCaption, controls, active: false});
  }

  start() {
    this.active = true;
    this.before = this.controls.map(isEnabled);
    this.controls.forEach((control) => setEnabled(control, false));
    this.button.textContent = "STOP";
    this.progress.value = 0;
  }

  stop() {
    worker.postMessage({op: "stop"});
  }

  // Ends the run: each control enabled again when it was before or when `enable` says so.
  end(enable = () => false) {
    this.controls.forEach((control, i) => setEnabled(control, this.before[i] || enable(control)));
    this.button.textContent = this.idleCaption;
    this.progress.value = 0;
    this.active = false;
  }

  // A run that the key stopped before it began: every control as it was, and the failure said.
  refuse(sentence) {
    this.end();
    showMessage(sentence);
  }
}

// ---- The key, shared by the two panels -----------------------------------------------------------

let key = null;  // the chosen key file, read afresh for every run
const keyChoosers = [byId("edtKeyFile"), byId("decoder-edtKeyFile")];
const keyNames = [byId("encoder-keyName"), byId("decoder-keyName")];

function chooseKey(file) {
  key = file;
  keyNames.forEach((name) => (name.textContent = file.name));
  setEnabled(byId("bbnEncode"), true);
  setEnabled(byId("bbnDecode"), true);
}

async function keyBytes() {
  if (!key) return null;
  try {
    return await key.arrayBuffer();
  } catch {
    return null;
  }
}

for (const chooser of keyChoosers) {
  on(chooser, "change", () => {
    const file = takeChosen(chooser);
    if (file) chooseKey(file);
  });
}

// ---- The encoder ---------------------------------------------------------------------------------

const encoder = {
  initial: byId("mmoInitial"),
  initialPart: byId("encoder-initialPart"),
  load: byId("bbnLoad").querySelector("input"),
  paste: byId("bbnPaste"),
  clear: byId("bbnClear"),
  encode: byId("bbnEncode"),
  newKey: byId("bbnNewKey"),
  codeField: byId("mmoCode"),
  codePart: byId("encoder-codePart"),
  copy: byId("bbnCopy"),
  save: byId("bbnSaveCode"),
  // The text as loaded or pasted, encoded byte for byte until it is edited; null once the field's
  // text is the text.
  loaded: null,
  encoding: "utf-8",
  name: "",
};
encoder.run = new Run(encoder.encode, byId("prbCoding"), "Encode", [
  byId("edtKeyFile"), encoder.clear, encoder.copy, encoder.load, encoder.newKey, encoder.paste, encoder.save,
  byId("spbDecoder"),
]);

function initialText() {
  return encoder.loaded || fromDisplay(encoder.initial.value, encoder.encoding);
}

function showInitialText(bytes, utf8, name) {
  const display = show(encoder.initial, encoder.initialPart, bytes, utf8, sentences.kInitialTextShownInPart);
  encoder.initial.readOnly = !display.whole;
  Object.assign(encoder, {loaded: bytes, encoding: display.encoding, name});
  setEnabled(encoder.encode, true);
  setEnabled(encoder.clear, bytes.length > 0);
}

encoder.initial.addEventListener("input", () => {
  encoder.loaded = null;
  setEnabled(encoder.encode, true);
  setEnabled(encoder.clear, encoder.initial.value.length > 0);
});

async function loadInitialText(file) {
  setEnabled(encoder.load, false);
  let bytes = new Uint8Array(0);
  try {
    bytes = await readFile(file);
  } catch {
    showMessage(sentences.kCannotOpenFile);
  }
  showInitialText(bytes, await isUtf8(bytes), file.name);
  setResult("code");
  encoder.codeField.value = "";
  encoder.codePart.hidden = true;
  setEnabled(encoder.load, true);
  setEnabled(encoder.encode, true);
}

on(encoder.load, "change", () => {
  const file = takeChosen(encoder.load);
  if (file) return loadInitialText(file);
});

on(encoder.paste, "click", async () => {
  setEnabled(encoder.paste, false);
  const text = await clipboardText();
  if (text !== null) showInitialText(new TextEncoder().encode(text), true, "");
  setEnabled(encoder.paste, true);
});

on(encoder.clear, "click", () => {
  encoder.initial.value = "";
  encoder.initial.readOnly = false;
  encoder.initialPart.hidden = true;
  Object.assign(encoder, {loaded: null, encoding: "utf-8"});
  setEnabled(encoder.clear, false);
  encoder.initial.focus();
});

on(encoder.encode, "click", async () => {
  setResult("code");
  if (encoder.run.active) return encoder.run.stop();
  // The run works on its own copy: the field stays editable meanwhile.
  const text = initialText().slice();
  encoder.run.start();
  const keyFile = await keyBytes();
  if (!keyFile) return encoder.run.refuse(sentences.kKeyFileNotFound);
  const reply = await work({op: "encode", key: keyFile, text: text.buffer}, [keyFile, text.buffer], (done) => {
    encoder.run.progress.value = done;
  });
  if (reply.failure) return encoder.run.refuse(reply.failure);
  if (reply.ok) {
    setResult("code", new Uint8Array(reply.shown), reply.length);
    show(encoder.codeField, encoder.codePart, new Uint8Array(reply.shown), reply.utf8, sentences.kResultShownInPart,
         reply.length);
  }
  const made = results.code.length > 0;
  // Clear ends enabled; Copy and Save... when a code was made, or when they were before.
  encoder.run.end((control) => control === encoder.clear ||
    (made && (control === encoder.copy || control === encoder.save)));
});

on(encoder.copy, "click", async () => copyText(ascii(await result("code")), sentences.kCannotCopyCode));
on(encoder.save, "click", async () => download(await result("code"), nameFor(encoder.name, ".etx", "code.etx")));

// A new key: its name asked in a small form, as the key creation window asks it.
const newKeyForm = byId("frmNewKey");
const newKeyName = byId("edtFileName");
const createKey = byId("bbnCreate");
byId("newkey-warning").textContent = sentences.kNewKeyWarning;

on(encoder.newKey, "click", () => {
  newKeyForm.hidden = false;
  newKeyName.focus();
  const dot = newKeyName.value.lastIndexOf(".");
  newKeyName.setSelectionRange(0, dot > 0 ? dot : newKeyName.value.length);
});

newKeyName.addEventListener("input", () => setEnabled(createKey, newKeyName.value.trim() !== ""));

function closeNewKey() {
  newKeyForm.hidden = true;
  encoder.newKey.focus();
}

on(byId("bbnCancel"), "click", closeNewKey);
newKeyForm.addEventListener("keydown", (event) => {
  if (event.key === "Escape") closeNewKey();
});

on(newKeyForm, "submit", async (event) => {
  event.preventDefault();
  clearMessage();
  let name = newKeyName.value.trim();
  if (!name) return;
  if (!/\.[^./\\]+$/.test(name)) name += ".key";
  const reply = await work({op: "newKey"});
  if (!reply.ok) return showMessage(reply.failure);
  download(reply.key, name);
  chooseKey(new File([reply.key], name));
  closeNewKey();
});

// ---- The decoder ---------------------------------------------------------------------------------

const decoder = {
  codeField: byId("decoder-mmoCode"),
  codePart: byId("decoder-codePart"),
  load: byId("bbnLoadCode").querySelector("input"),
  paste: byId("decoder-bbnPaste"),
  decode: byId("bbnDecode"),
  textField: byId("mmoText"),
  textPart: byId("decoder-textPart"),
  copy: byId("decoder-bbnCopy"),
  save: byId("bbnSaveText"),
  name: "",
  encoding: "utf-8",
};
decoder.run = new Run(decoder.decode, byId("prbDecoding"), "Decode", [
  byId("decoder-edtKeyFile"), decoder.copy, decoder.load, decoder.paste, decoder.save, byId("spbEncoder"),
]);

// Checks a code at once, as it comes; the worker keeps it for Decode. True when it passed.
async function takeCode(bytes, pasted) {
  const reply = await work({op: "checkCode", bytes: bytes.buffer, pasted}, [bytes.buffer]);
  if (!reply.ok) {
    showMessage(reply.failure);
    return false;
  }
  decoder.codeField.value = ascii(new Uint8Array(reply.shown));
  decoder.codePart.textContent = sentences.kInitialCodeShownInPart;
  decoder.codePart.hidden = reply.length <= reply.shown.byteLength;
  setEnabled(decoder.decode, true);
  return true;
}

// Shows the final text, of `length` bytes, by its beginning `shown`.
function setFinalText(shown, utf8 = true, length = shown.length) {
  const changed = results.text.length > 0 || length > 0 || decoder.textField.value !== "";
  setResult("text", shown, length);
  decoder.encoding = show(decoder.textField, decoder.textPart, shown, utf8, sentences.kResultShownInPart,
                          length).encoding;
  if (changed) [decoder.copy, decoder.save].forEach((button) => setEnabled(button, length > 0));
}

async function loadCode(file) {
  setEnabled(decoder.decode, true);
  setEnabled(decoder.load, false);
  let bytes = null;
  try {
    bytes = await readFile(file);
  } catch {
    showMessage(sentences.kCannotOpenFile);
    await work({op: "checkCode", bytes: new ArrayBuffer(0), pasted: false});  // empties the initial code
  }
  if (bytes && (await takeCode(bytes, false))) {
    decoder.name = file.name;
    setFinalText(new Uint8Array(0));
  }
  setEnabled(decoder.load, true);
}

// Opening the chooser enables Decode, even when it is then cancelled.
on(decoder.load, "click", () => setEnabled(decoder.decode, true));
on(decoder.load, "change", () => {
  const file = takeChosen(decoder.load);
  if (file) return loadCode(file);
});

async function pasteCode(text) {
  setEnabled(decoder.paste, false);
  setEnabled(decoder.decode, true);
  if (text === undefined) text = await clipboardText();
  if (text !== null && (await takeCode(new TextEncoder().encode(text), true))) decoder.name = "";
  setEnabled(decoder.paste, true);
}

on(decoder.paste, "click", () => pasteCode());
// Ctrl+V on the code's field is a Paste too.
on(decoder.codeField, "paste", (event) => {
  event.preventDefault();
  if (isEnabled(decoder.paste)) {
    clearMessage();
    return pasteCode(event.clipboardData.getData("text/plain"));
  }
});

on(decoder.decode, "click", async () => {
  setResult("text");
  if (decoder.run.active) return decoder.run.stop();
  decoder.run.start();
  const keyFile = await keyBytes();
  if (!keyFile) return decoder.run.refuse(sentences.kKeyFileNotFound);
  const reply = await work({op: "decode", key: keyFile}, [keyFile], (done) => {
    decoder.run.progress.value = done;
  });
  let made = false;
  if (reply.ok) {
    setFinalText(new Uint8Array(reply.shown), reply.utf8, reply.length);
    made = results.text.length > 0;
  }
  decoder.run.end((control) => made && (control === decoder.copy || control === decoder.save));
  if (reply.failure) showMessage(reply.failure);
});

on(decoder.copy, "click", async () => {
  copyText(decodeAs(decoder.encoding, await result("text")), sentences.kCannotCopyText);
});
on(decoder.save, "click", async () => download(await result("text"), nameFor(decoder.name, ".txt", "text.txt")));

// ---- Switching panels ----------------------------------------------------------------------------

function switchTo(shown, hidden, focus) {
  hidden.hidden = true;
  shown.hidden = false;
  document.title = shown.querySelector("h1").textContent;
  byId(focus).focus();
}

on(byId("spbDecoder"), "click", () => switchTo(byId("decoder"), byId("encoder"), "spbEncoder"));
on(byId("spbEncoder"), "click", () => switchTo(byId("encoder"), byId("decoder"), "spbDecoder"));

// ---- Drops: a key on a key field, a text or code on its field; one file, or nothing --------------

function droppedFile(event) {
  const items = event.dataTransfer.items;
  if (event.dataTransfer.files.length !== 1 || (items && items.length !== 1)) return null;
  const entry = items && items[0].webkitGetAsEntry && items[0].webkitGetAsEntry();
  if (entry && !entry.isFile) return null;
  return event.dataTransfer.files[0];
}

// What a drop on a zone does, when the control it stands for is enabled.
function dropAction(zone) {
  if (!zone) return null;
  if (zone.classList.contains("key")) {
    const chooser = zone.querySelector("input[type=file]");
    return isEnabled(chooser) ? chooseKey : null;
  }
  if (zone.id === "encoder-initial") return isEnabled(encoder.load) ? loadInitialText : null;
  if (zone.id === "decoder-initial") {
    return isEnabled(decoder.load) ? loadCode : null;
  }
  return null;
}

let dropZone = null;
function markZone(zone) {
  if (dropZone) dropZone.classList.remove("over");
  dropZone = zone;
  if (zone) zone.classList.add("over");
}

// Everywhere the page takes the drop, so that a file dropped beside a field never opens in the tab.
document.addEventListener("dragover", (event) => {
  event.preventDefault();
  const zone = event.target.closest && event.target.closest(".drop");
  const action = dropAction(zone);
  event.dataTransfer.dropEffect = action ? "copy" : "none";
  markZone(action ? zone : null);
});
document.addEventListener("dragleave", (event) => {
  if (!event.relatedTarget) markZone(null);
});
on(document, "drop", (event) => {
  event.preventDefault();
  markZone(null);
  const action = dropAction(event.target.closest && event.target.closest(".drop"));
  const file = droppedFile(event);
  if (!action || !file) return;
  clearMessage();
  return action(file);
});
