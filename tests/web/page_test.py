#!/usr/bin/env python3
"""The page veskarin.html in a real headless Chromium, driven as a person drives it: fields found by
their labels, buttons by their words, files given to the file choosers, results taken from the
downloads that Save... makes. The command line `veskarin` makes and reads the other side of every
code and key.

Usage: page_test.py PAGE.html VESKARIN [unittest arguments]
Environment: CHROMIUM (default /usr/bin/chromium), CHROMEDRIVER (default /usr/bin/chromedriver)."""

import http.server
import json
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from chromium import start_browser

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PAGE = pathlib.Path(sys.argv[1]).resolve() if len(sys.argv) > 2 else None
CLI = pathlib.Path(sys.argv[2]).resolve() if len(sys.argv) > 2 else None
del sys.argv[1:3]

NOT_FOUND = "The key file could not be found."
UNREADABLE = "The key file could not be read correctly."
VERSION_MISMATCH = "Unable to decode. The version of key file does not match."
KEY_WRONG = "Unable to decode. The key file is wrong."
NOTHING_TO_LOAD = "There's nothing to load."
LOAD_FORMAT = "Unable to load the file. Wrong format."
LOAD_VERSION = "Unable to load the file. Wrong version."
NOTHING_TO_PASTE = "There's nothing to paste."
PASTE_FORMAT = "Unable to paste the code. Wrong format."
PASTE_VERSION = "Unable to paste the code. Wrong version."
CANNOT_PASTE = "Unable to paste the text."
CANNOT_COPY_CODE = "Unable to copy the code."
CANNOT_COPY_TEXT = "Unable to copy the text."
SHOWN_IN_PART = "Only the beginning is shown. Copy and Save... take all of it."

# Texts that must come back byte for byte: line breaks of every kind, tabs, the bytes 128 to 255
# (invalid UTF-8, so shown as Windows-1252), valid UTF-8 with a byte order mark, broken UTF-8.
TEXTS = {
    "letter.txt": b"Dear Ann,\nmeet me at noon.\n",
    "crlf.txt": b"one\r\ntwo\r\n\tthree\ttabs\r\n",
    "high.txt": bytes(range(128, 256)) + b"\r\n",
    "utf8.txt": "\ufeffGr\u00fc\u00dfe \u2013 \u2713 \u20ac\n".encode(),
    "broken.txt": b"caf\xe9 \xc3\x28 \xed\xa0\x80 \xf0\x9f\x98 end",
    "breaks.txt": b"a\rb\nc\r\nd\n\re",
}


def decoded_form(text):
    """What decoding gives back: every line break as LF; bytes without a symbol (controls other
    than tab and line breaks) are not encoded."""
    text = text.replace(b"\r\n", b"\n").replace(b"\r", b"\n")
    return bytes(byte for byte in text if byte >= 32 or byte in (9, 10))


def shown_form(text):
    """How a field shows bytes: UTF-8 when they are valid UTF-8 (a byte order mark kept), else
    Windows-1252, whose five unassigned bytes stand for the code points of their own value."""
    try:
        return text.decode("utf-8")
    except UnicodeDecodeError:
        return "".join(bytes([byte]).decode("cp1252", errors="ignore") or chr(byte) for byte in text)


def cli(*arguments, stdin=None):
    done = subprocess.run([str(CLI), *map(str, arguments)], input=stdin, capture_output=True, check=False)
    if done.returncode != 0:
        raise AssertionError(f"veskarin {' '.join(map(str, arguments))}: {done.stderr.decode()}")
    return done.stdout


class PageTest(unittest.TestCase):
    """One browser for all cases; each case opens the page afresh."""

    @classmethod
    def setUpClass(cls):
        cls.dir = pathlib.Path(tempfile.mkdtemp(prefix="veskarin-page-test-"))
        cls.downloads = cls.dir / "downloads"
        cls.downloads.mkdir()
        cls.key = cls.dir / "cli.key"
        cli("newkey", cls.key)
        cls.driver = start_browser(cls.dir)
        cls.url = PAGE.as_uri()
        cls.page_requests = 0

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.dir, ignore_errors=True)

    def setUp(self):
        self.driver.set_window_size(1000, 900)
        self.set_clipboard_permission("granted")
        self.driver.get(self.url)
        for name in self.downloads.iterdir():
            name.unlink()

    def tearDown(self):
        self.assert_nothing_left_the_page()
        self.assert_nothing_stored()

    # ---- What the page stores and asks for -----------------------------------------------------

    def assert_nothing_left_the_page(self):
        """Every request the browser recorded that the page made, or that went to a network, is the
        page's own loading or a blob: or data: URL inside it. (The browser's own pages, such as the
        first tab's, make requests of their own, which are no concern here.)"""
        for entry in self.driver.get_log("performance"):
            event = json.loads(entry["message"])["message"]
            if event["method"] != "Network.requestWillBeSent":
                continue
            url = event["params"]["request"]["url"]
            document = event["params"].get("documentURL", url)
            pages = {type(self).url, self.url}  # the file, and where a case served it
            if url in pages:
                type(self).page_requests += 1
            elif document in pages or document.startswith("blob:") or not url.startswith("chrome:"):
                self.assertTrue(url.startswith(("blob:", "data:")), f"the page asked for {url}")
        # The record does see requests: the page's own loading is in it.
        self.assertGreater(type(self).page_requests, 0)

    def assert_nothing_stored(self):
        self.assertEqual(self.driver.get_cookies(), [])
        stored = self.driver.execute_async_script("""
            const done = arguments[0];
            const databases = indexedDB.databases ? indexedDB.databases() : Promise.resolve([]);
            databases.then((list) => done([localStorage.length, sessionStorage.length, list.length]),
                           (error) => done(String(error)));""")
        self.assertEqual(stored, [0, 0, 0])

    # ---- Finding things as a person does -------------------------------------------------------

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def control(self, words):
        """The control that a label with these words names, in the panel shown."""
        control = self.js("""
            const panel = document.querySelector(".panel:not([hidden])");
            const label = [...panel.querySelectorAll("label")].find((l) => l.textContent.trim() === arguments[0]);
            return label ? label.control : null;""", words)
        self.assertIsNotNone(control, f"no control labelled {words!r}")
        return control

    def find_button(self, words):
        """The button with these words that can be seen, or None."""
        return self.js("""
            return [...document.querySelectorAll("button")].find(
                (b) => b.textContent.trim() === arguments[0] && b.offsetParent !== null) || null;""", words)

    def button(self, words):
        button = self.find_button(words)
        self.assertIsNotNone(button, f"no button {words!r}")
        return button

    def value(self, words):
        return self.control(words).get_property("value")

    def enabled(self, words):
        return self.button(words).is_enabled()

    def alert(self):
        return self.js("return document.querySelector('[role=alert]').textContent")

    def settled(self):
        """Waits until no handler of the page works any more."""
        WebDriverWait(self.driver, 60).until(
            lambda driver: driver.execute_script("return !document.querySelector('[aria-busy]')"))

    def keys(self, *keys):
        """Keys pressed wherever the focus is."""
        ActionChains(self.driver).send_keys(*keys).perform()

    def press(self, words):
        self.button(words).click()
        self.settled()

    def choose(self, words, path):
        """Gives a file to the chooser a label names, as picking it in the browser's dialog does."""
        self.control(words).send_keys(str(path))  # its change event is handled before this returns
        self.settled()

    def switch_to_decoder(self):
        self.press("Switch to decoder")

    def file(self, name, data):
        path = self.dir / name
        path.write_bytes(data)
        return path

    def saved(self, words):
        """Presses a Save... button; the name and bytes of the download it makes."""
        self.press(words)
        return self.downloaded()

    def downloaded(self):
        """The name and bytes of the one download just made, which is then removed."""
        try:
            WebDriverWait(self.driver, 60).until(lambda driver: [
                path for path in self.downloads.iterdir() if not path.name.endswith(".crdownload")])
        except TimeoutException:
            self.fail("no download was made")
        (path,) = list(self.downloads.iterdir())
        data = path.read_bytes()
        path.unlink()
        return path.name, data

    def assert_no_download(self):
        time.sleep(0.2)
        self.assertEqual(list(self.downloads.iterdir()), [])

    def paste(self, text):
        """Puts a text on the clipboard and presses Paste."""
        self.set_clipboard(text)
        self.press("Paste")

    def key_name(self):
        """The key's name the panel shows beside its chooser."""
        return self.js("return document.querySelector('.panel:not([hidden]) .keyname').textContent")

    def set_clipboard(self, text):
        error = self.driver.execute_async_script(
            "navigator.clipboard.writeText(arguments[0]).then(() => arguments[1](null), (e) => arguments[1](String(e)))",
            text)
        self.assertIsNone(error)

    def clipboard(self):
        return self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('failed: ' + e))")

    def set_clipboard_permission(self, setting):
        for name in ("clipboard-read", "clipboard-write"):
            self.driver.execute_cdp_cmd("Browser.setPermission",
                                        {"permission": {"name": name}, "setting": setting})

    # ---- Whole steps ---------------------------------------------------------------------------

    def encode_in_page(self, path, key=None):
        """Loads a text file, encodes it with the key, and gives the saved code."""
        self.choose("Load...", path)
        if key:
            self.choose("Key file name:", key)
        self.press("Encode")
        self.assertEqual(self.alert(), "")
        return self.saved("Save...")

    def decode_in_page(self, code_path, key=None):
        self.choose("Load...", code_path)
        if key:
            self.choose("Key file name:", key)
        self.press("Decode")
        self.assertEqual(self.alert(), "")
        return self.saved("Save...")

    # ---- The cases -----------------------------------------------------------------------------

    def test_command_line_codes_decode_in_the_page_to_the_same_bytes(self):
        self.switch_to_decoder()
        self.choose("Key file name:", self.key)
        for name, text in TEXTS.items():
            with self.subTest(name):
                code = self.file(name + ".etx", cli("encode", "-k", self.key, stdin=text))
                saved_name, saved = self.decode_in_page(code)
                self.assertEqual(saved, decoded_form(text))
                self.assertEqual(self.value("Final text:"), shown_form(saved))
                self.assertEqual(saved, cli("decode", "-k", self.key, code))
                self.assertEqual(saved_name, name + ".txt")

    def test_page_codes_decode_with_the_command_line(self):
        self.choose("Key file name:", self.key)
        for name, text in TEXTS.items():
            with self.subTest(name):
                saved_name, code = self.encode_in_page(self.file(name, text))
                self.assertEqual(saved_name, name.replace(".txt", ".etx"))
                self.assertEqual(cli("decode", "-k", self.key, stdin=code), decoded_form(text))

    def test_texts_are_shown_as_utf8_when_valid_and_as_windows_1252_otherwise(self):
        cases = [
            (b"caf\xc3\xa9 \xe2\x9c\x93", "caf\u00e9 \u2713"),
            (b"caf\xe9 \x80\x81\x8d\x8f\x90\x9d\x9f", "caf\u00e9 \u20ac\x81\x8d\x8f\x90\x9d\u0178"),
            (b"\xef\xbb\xbfBOM", "\ufeffBOM"),
            (b"before\x1aafter", "before"),  # byte 26 ends what is read of a text
        ]
        for data, shown in cases:
            with self.subTest(data):
                self.choose("Load...", self.file("shown.txt", data))
                self.assertEqual(self.value("Initial text:"), shown)

    def test_edited_texts_go_back_in_the_encoding_they_were_shown_in(self):
        # (loaded bytes, or None for the empty field of a fresh page; typed; bytes encoded)
        cases = [
            (None, "na\u00efve \u2713", "na\u00efve \u2713".encode()),
            (b"caf\xe9", "!", b"caf\xe9!"),
            (b"caf\xe9", "\u20ac", b"caf\xe9\x80"),
            (b"caf\xe9", "\u2713", "caf\u00e9\u2713".encode()),
            (b"caf\xc3\xa9", "\u00e9", "caf\u00e9\u00e9".encode()),
        ]
        self.choose("Key file name:", self.key)
        for loaded, typed, encoded in cases:
            with self.subTest(loaded=loaded, typed=typed):
                if loaded is not None:
                    self.choose("Load...", self.file("edited.txt", loaded))
                self.control("Initial text:").send_keys(Keys.CONTROL, Keys.END)
                self.control("Initial text:").send_keys(typed)
                self.press("Encode")
                _, code = self.saved("Save...")
                self.assertEqual(cli("decode", "-k", self.key, stdin=code), encoded)

    def test_a_key_made_in_the_page_works_with_the_command_line(self):
        self.press("Create new key...")
        self.assertEqual(self.value("File name for a new key:"), "new.key")
        name, key = self.saved("Create")
        self.assertEqual(name, "new.key")
        self.assertEqual(len(key), 4 + 4 * 7910)
        self.assertTrue(key.startswith(b"0114") and key.isdigit())
        self.assertEqual(self.key_name(), "new.key")
        page_key = self.file("new.key", key)
        # The new key is the key in use: the page encodes with it, the command line decodes.
        text = TEXTS["crlf.txt"]
        _, code = self.encode_in_page(self.file("for-new-key.txt", text))
        self.assertEqual(cli("decode", "-k", page_key, stdin=code), decoded_form(text))
        # And the other way, in the decoder, with the key still in use.
        self.switch_to_decoder()
        _, saved = self.decode_in_page(self.file("by-cli.etx", cli("encode", "-k", page_key, stdin=text)))
        self.assertEqual(saved, decoded_form(text))

    def test_a_new_key_is_named_in_its_form_and_can_be_cancelled(self):
        self.press("Create new key...")
        self.control("File name for a new key:").send_keys(Keys.CONTROL, "a", Keys.BACKSPACE)
        self.assertFalse(self.enabled("Create"))
        self.control("File name for a new key:").send_keys("secret")
        name, _ = self.saved("Create")
        self.assertEqual(name, "secret.key")
        self.press("Create new key...")
        self.press("Cancel")
        self.assert_no_download()
        self.assertEqual(self.key_name(), "secret.key")

    def test_load_and_paste_leave_the_result_as_the_windows_do(self):
        text = b"effects"
        text_file = self.file("effects.txt", text)
        code_file = self.file("effects.etx", cli("encode", "-k", self.key, stdin=text))
        failing_file = self.file("failing.etx", b"0114x")

        # (panel, action, the result afterwards: kept or emptied, Copy enabled afterwards)
        cases = [
            ("encoder", lambda: self.paste("other"), "kept", True),
            ("encoder", lambda: self.choose("Load...", text_file), "", True),  # Copy keeps its state
            ("decoder", lambda: self.paste(code_file.read_text()), "kept", True),
            ("decoder", lambda: self.paste("bad"), "kept", True),
            ("decoder", lambda: self.choose("Load...", failing_file), "kept", True),
            ("decoder", lambda: self.choose("Load...", code_file), "", False),
        ]
        for panel, act, result, copy in cases:
            with self.subTest(panel, result=result, copy=copy):
                self.driver.get(self.url)
                self.choose("Key file name:", self.key)
                if panel == "encoder":
                    field = "Final code:"
                    self.choose("Load...", text_file)
                    self.press("Encode")
                else:
                    field = "Final text:"
                    self.switch_to_decoder()
                    self.choose("Load...", code_file)
                    self.press("Decode")
                before = self.value(field)
                self.assertNotEqual(before, "")
                act()
                self.assertEqual(self.value(field), before if result == "kept" else "")
                self.assertEqual(self.enabled("Copy"), copy)
                self.assertEqual(self.enabled("Save..."), copy)
                if copy:  # Save... gives the result as it now is: an emptied one saves an empty file
                    _, saved = self.saved("Save...")
                    self.assertEqual(saved == b"", result == "")

    def test_every_control_is_named_and_the_keyboard_alone_encodes(self):
        unnamed = self.js("""
            return [...document.querySelectorAll("input, textarea, button, progress")].filter((control) =>
                ![...control.labels || []].some((label) => label.textContent.trim())
                && !(control.tagName === "BUTTON" && control.textContent.trim())
                && !control.getAttribute("aria-label")).map((control) => control.id);""")
        self.assertEqual(unnamed, [])
        name_of_focused = """
            const control = document.activeElement;
            return control.labels && control.labels.length
                ? [...control.labels].map((label) => label.textContent.trim()).join(" ")
                : control.textContent.trim();"""
        self.control("Initial text:").send_keys("by keys")
        order = []
        for _ in range(6):
            self.keys(Keys.TAB)
            order.append(self.js(name_of_focused))
        self.assertEqual(order, ["Load...", "Paste", "Clear", "Encode", "Key file name: Browse...",
                                 "Create new key..."])
        self.keys(Keys.ENTER)  # on Create new key...
        self.assertEqual(self.js(name_of_focused), "File name for a new key:")
        self.keys("typed", Keys.ENTER)
        self.settled()
        self.assertEqual(self.downloaded()[0], "typed.key")
        self.assertEqual(self.js(name_of_focused), "Create new key...")
        for _ in range(2):
            ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertEqual(self.js(name_of_focused), "Encode")
        self.keys(Keys.ENTER)
        self.settled()
        self.assertTrue(self.value("Final code:").startswith("0114"))

    def test_wrapped_and_spaced_codes_read(self):
        text = TEXTS["letter.txt"]
        code = cli("encode", "-k", self.key, stdin=text)
        spaced = b" ".join(code[i:i + 7] for i in range(0, len(code), 7))
        shapes = {
            "wrapped by the command line": cli("encode", "-k", self.key, "--wrap", "20", stdin=text),
            "spaced, tabbed, CR LF": b"\t" + spaced.replace(b" ", b"\r\n", 3) + b"\r\n",
        }
        self.switch_to_decoder()
        self.choose("Key file name:", self.key)
        for shape, data in shapes.items():
            digits = bytes(byte for byte in data if byte not in b" \t\r\n").decode()
            with self.subTest(shape, source="file"):
                _, saved = self.decode_in_page(self.file("shaped.etx", data))
                self.assertEqual(self.value("Initial code:"), digits)
                self.assertEqual(saved, decoded_form(text))
            for source in ("Paste", "Ctrl+V on the code's field"):
                with self.subTest(shape, source=source):
                    self.set_clipboard(data.decode())
                    if source == "Paste":
                        self.press("Paste")
                    else:
                        self.control("Initial code:").send_keys(Keys.CONTROL, "v")
                        self.settled()
                    self.assertEqual(self.value("Initial code:"), digits)
                    self.press("Decode")
                    self.assertEqual(self.alert(), "")
                    self.assertEqual(self.saved("Save...")[1], decoded_form(text))

    def test_failures_give_their_sentences_and_nothing_else_happens(self):
        key_codes = self.key.read_bytes()
        first_cell = key_codes[4:8]
        bad_keys = {
            "garbage.key": b"0114abcd",
            "empty.key": b"",
            "version.key": b"02" + key_codes[2:],
            "repeated.key": key_codes[:8] + first_cell + key_codes[12:],
        }
        keys = {name: self.file(name, data) for name, data in bad_keys.items()}
        good_code = self.file("good.etx", cli("encode", "-k", self.key, stdin=b"kept"))
        # The decoder shows a decoded text first; no failure below may touch it.
        self.switch_to_decoder()
        self.decode_in_page(good_code, self.key)

        def load(data):
            return lambda: self.choose("Load...", self.file("failing.etx", data))

        def decode_with(key, pasted_code=None):
            def act():
                if pasted_code:
                    self.paste(pasted_code)
                self.choose("Key file name:", keys[key])
                self.press("Decode")
            return act

        cases = [
            ("key of letters", decode_with("garbage.key"), UNREADABLE),
            ("empty key", decode_with("empty.key"), UNREADABLE),
            ("key of another version", decode_with("version.key"), VERSION_MISMATCH),
            ("key holding a code twice", decode_with("repeated.key", "0114" + first_cell.decode()), KEY_WRONG),
            ("empty file", load(b""), NOTHING_TO_LOAD),
            ("letter in the code", load(b"0114a234"), LOAD_FORMAT),
            ("code ends between groups", load(b"0114123"), LOAD_FORMAT),
            ("code width 0", load(b"0110"), LOAD_FORMAT),
            ("short code", load(b"011"), LOAD_FORMAT),
            ("other version", load(b"02141234"), LOAD_VERSION),
            ("one digit", load(b"7"), LOAD_VERSION),
            ("nothing pasted", lambda: self.paste(""), NOTHING_TO_PASTE),
            ("pasted words", lambda: self.paste("not a code"), PASTE_FORMAT),
            ("pasted other version", lambda: self.paste("03141234"), PASTE_VERSION),
        ]
        for name, act, sentence in cases:
            with self.subTest(name):
                if self.alert():
                    self.press("OK")
                act()
                self.assertEqual(self.alert(), sentence)
                self.assertEqual(self.value("Final text:"), "kept")
                self.assertTrue(self.enabled("Copy"))
                self.assertEqual(self.button("Decode").text, "Decode")
                self.assert_no_download()

    def test_a_run_without_a_key_reports_the_key_missing(self):
        for panel in ("Encode", "Decode"):
            with self.subTest(panel):
                if panel == "Decode":
                    self.switch_to_decoder()
                    self.paste("01141234")
                else:
                    self.control("Initial text:").send_keys("text")
                self.press(panel)
                self.assertEqual(self.alert(), NOT_FOUND)
                self.assertEqual(self.button(panel).text, panel)

    def test_clipboard_failures_give_their_sentences(self):
        self.choose("Key file name:", self.key)
        self.control("Initial text:").send_keys("to copy")
        self.press("Encode")
        code = self.value("Final code:")
        self.press("Copy")
        self.assertEqual(self.clipboard(), code)
        self.set_clipboard_permission("denied")
        for words, sentence in (("Paste", CANNOT_PASTE), ("Copy", CANNOT_COPY_CODE)):
            with self.subTest(words):
                self.press(words)
                self.assertEqual(self.alert(), sentence)
                self.assertEqual(self.value("Initial text:"), "to copy")
        self.switch_to_decoder()
        self.set_clipboard_permission("granted")
        self.paste(code)
        self.press("Decode")
        self.set_clipboard_permission("denied")
        for words, sentence in (("Paste", CANNOT_PASTE), ("Copy", CANNOT_COPY_TEXT)):
            with self.subTest("decoder", words=words):
                self.press(words)
                self.assertEqual(self.alert(), sentence)
                self.assertEqual(self.value("Final text:"), "to copy")

    def test_dropped_files_load_as_chosen_ones(self):
        text = TEXTS["crlf.txt"]
        self.switch_to_decoder()
        self.drop("decoder-mmoCode", "dropped.etx", cli("encode", "-k", self.key, stdin=text))
        self.drop("decoder-keyName", "dropped.key", self.key.read_bytes())
        self.press("Decode")
        name, saved = self.saved("Save...")
        self.assertEqual((name, saved), ("dropped.txt", decoded_form(text)))
        # Two files at once are no choice: nothing happens.
        shown = self.value("Initial code:")
        self.drop("decoder-mmoCode", "one.etx", b"0114", "two.etx")
        self.assertEqual(self.value("Initial code:"), shown)
        self.assertEqual(self.alert(), "")

    def drop(self, target_id, name, data, second_name=None):
        self.js("""
            const [id, name, bytes, second] = arguments;
            const transfer = new DataTransfer();
            transfer.items.add(new File([new Uint8Array(bytes)], name));
            if (second) transfer.items.add(new File(["0114"], second));
            const target = document.getElementById(id);
            for (const type of ["dragover", "drop"]) {
              target.dispatchEvent(new DragEvent(type, {dataTransfer: transfer, bubbles: true, cancelable: true}));
            }""", target_id, name, list(data), second_name)
        self.settled()

    def test_a_long_run_shows_its_progress_and_stops(self):
        text = b"a long text " * (1 << 19)
        # (panel, file to load, run button, result field, controls that wait during the run); each
        # run takes several pieces of the worker's work.
        cases = [
            ("encoder", self.file("long.txt", text * 3), "Encode", "Final code:",
             ("Load...", "Paste", "Clear", "Create new key...", "Switch to decoder")),
            ("decoder", self.file("long.etx", cli("encode", "-k", self.key, stdin=text)), "Decode",
             "Final text:", ("Load...", "Paste", "Switch to encoder")),
        ]
        for panel, path, run, result, waiting in cases:
            with self.subTest(panel):
                if panel == "decoder":
                    self.switch_to_decoder()
                self.choose("Key file name:", self.key)
                self.choose("Load...", path)
                # STOP is pressed the moment the progress bar first moves, while the controls wait.
                self.js("""
                    const [bar, button, waiting] = arguments;
                    window.seenWhileRunning = null;
                    const watch = new MutationObserver(() => {
                      if (bar.value <= 0) return;
                      watch.disconnect();
                      window.seenWhileRunning = [button.textContent, waiting.map((control) => control.disabled)];
                      button.click();
                    });
                    watch.observe(bar, {attributes: true});""",
                        self.js("return document.querySelector('.panel:not([hidden]) progress')"), self.button(run),
                        [self.control(words) if words == "Load..." else self.button(words) for words in waiting])
                self.press(run)
                self.assertEqual(self.js("return seenWhileRunning"), ["STOP", [True] * len(waiting)])
                self.assertEqual(self.button(run).text, run)
                self.assertEqual(self.js("return document.querySelector('.panel:not([hidden]) progress').value"), 0)
                self.assertEqual(self.value(result), "")
                self.assertFalse(self.enabled("Copy"))
                self.assertFalse(self.enabled("Save..."))
                for words in waiting:
                    control = self.control(words) if words == "Load..." else self.button(words)
                    self.assertTrue(control.is_enabled(), words)

    def test_large_results_are_shown_in_part_and_saved_whole(self):
        text = bytes(range(65, 91)) * 4000 + b"\n"
        self.choose("Key file name:", self.key)
        self.choose("Load...", self.file("large.txt", text))
        self.assertLess(len(self.value("Initial text:")), len(text))
        self.press("Encode")
        shown = self.value("Final code:")
        self.assertTrue(shown.startswith("0114") and len(shown) <= 64 << 10)
        self.assertIn(SHOWN_IN_PART, self.js("return document.body.innerText"))
        _, code = self.saved("Save...")
        self.assertTrue(code.startswith(shown.encode()))
        self.assertEqual(cli("decode", "-k", self.key, stdin=code), text)
        self.press("Copy")
        self.assertEqual(len(self.clipboard()), len(code))
        self.switch_to_decoder()
        self.choose("Key file name:", self.key)
        _, saved = self.decode_in_page(self.file("large.etx", code))
        self.assertEqual(saved, text)
        self.assertLessEqual(len(self.value("Final text:")), 64 << 10)

    def test_nothing_scrolls_sideways_on_a_phone(self):
        self.driver.set_window_size(390, 844)
        self.assertEqual(self.js("return window.innerWidth"), 390)
        self.choose("Key file name:", self.file("a-key-file-with-a-rather-long-name-for-a-phone.key",
                                                self.key.read_bytes()))
        self.control("Initial text:").send_keys("x" * 300)
        self.press("Encode")
        self.press("Create new key...")
        for panel in ("encoder", "decoder"):
            with self.subTest(panel):
                if panel == "decoder":
                    self.switch_to_decoder()
                    self.paste("")  # a failure's message is shown too
                    self.assertEqual(self.alert(), NOTHING_TO_PASTE)
                widths = self.js("""const page = document.documentElement;
                    return [page.scrollWidth, document.body.scrollWidth, page.clientWidth];""")
                self.assertLessEqual(max(widths[:2]), widths[2])

    def test_a_page_served_over_http_asks_the_server_for_itself_alone(self):
        requests = []

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *arguments, **options):
                super().__init__(*arguments, directory=str(PAGE.parent), **options)

            def log_message(self, *arguments):
                requests.append(self.path)

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            self.url = f"http://127.0.0.1:{server.server_port}/{PAGE.name}"
            self.driver.get(self.url)
            self.switch_to_decoder()
            text = TEXTS["high.txt"]
            _, saved = self.decode_in_page(self.file("served.etx", cli("encode", "-k", self.key, stdin=text)),
                                           self.key)
            self.assertEqual(saved, decoded_form(text))
        finally:
            server.shutdown()
            server.server_close()
        self.assertEqual(requests, ["/" + PAGE.name])


if __name__ == "__main__":
    if PAGE is None:
        sys.exit(__doc__)
    unittest.main()
