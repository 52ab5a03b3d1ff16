#!/usr/bin/env python3
"""Times the page against the command line, in one run on the same files: in a headless Chromium,
from pressing "Decode" on a 40 MB code loaded with "Load..." until its text is ready to save (the
Save... button enabled with the whole text held), against `veskarin decode -o` of the same code as a
whole process, its output flushed to the disk; and the same for "Encode" on a 10 MB text against
`veskarin encode -o`. Also prints the page's size.

    bench/page_bench.py [PAGE.html [VESKARIN]]

PAGE defaults to build/release/web/veskarin.html, VESKARIN to build/release/cli/veskarin. Each side
runs RUNS times (default 5); the page's first press is shown apart from the median of the others,
since the browser optimizes the module's code while it first runs."""

import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(HERE / "tests" / "web"))
from chromium import start_browser  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

PAGE = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else HERE / "build/release/web/veskarin.html").resolve()
CLI = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else HERE / "build/release/cli/veskarin").resolve()
RUNS = int(os.environ.get("RUNS", "5"))
TEXT_BYTES = 10_000_000

# From the click on the run's button to the moment its Save... button is enabled again: listeners in
# the page itself, so that no round trip of the driver is counted.
TIMER = """
const [run, save] = [document.getElementById(arguments[0]), document.getElementById(arguments[1])];
window.benchDone = null;
run.addEventListener("click", () => {
  const started = performance.now();
  const watch = new MutationObserver(() => {
    if (!save.disabled) { window.benchDone = performance.now() - started; watch.disconnect(); }
  });
  watch.observe(save, {attributes: true, attributeFilter: ["disabled"]});
}, {capture: true, once: true});
"""


def letter_text(size):
    """A letter-like text with both kinds of line breaks, tabs and bytes above 127."""
    pair = b"Dear Ann, the parcel left on Tuesday; the key is where we said (drawer 3, left).\r\n" \
           b"Yours, Bo.\t\xe9t\xe9 2024 - 100% sure!\n"
    return (pair * (size // len(pair) + 1))[:size]


def time_command(*arguments):
    started = time.perf_counter()
    subprocess.run([str(CLI), *map(str, arguments)], check=True)
    return time.perf_counter() - started


def press(driver, run_button, save_button):
    driver.execute_script(TIMER, run_button, save_button)
    driver.find_element(By.ID, run_button).click()
    WebDriverWait(driver, 120, poll_frequency=0.05).until(lambda d: d.execute_script("return window.benchDone"))
    return driver.execute_script("return window.benchDone") / 1000


def chooser(driver, panel, words):
    """The file chooser of the control that shows `words` in `panel`."""
    return driver.find_element(By.XPATH, f"//section[@id='{panel}']//label[normalize-space(text())='{words}']//input")


def main():
    work = pathlib.Path(tempfile.mkdtemp(prefix="veskarin-page-bench-", dir="/var/tmp"))
    key, text, code = work / "bench.key", work / "text.txt", work / "code.etx"
    subprocess.run([str(CLI), "newkey", key], check=True)
    text.write_bytes(letter_text(TEXT_BYTES))
    subprocess.run([str(CLI), "encode", "-k", key, text, "-o", code], check=True)
    driver = start_browser(work)
    try:
        driver.get(PAGE.as_uri())
        results = {}
        for label, panel, load_words, run_button, save_button, key_chooser, source in (
                ("encode 10 MB", "encoder", "Load...", "bbnEncode", "bbnSaveCode", "edtKeyFile", text),
                ("decode 40 MB", "decoder", "Load...", "bbnDecode", "bbnSaveText", "decoder-edtKeyFile", code)):
            if panel == "decoder":
                driver.find_element(By.XPATH, "//button[normalize-space()='Switch to decoder']").click()
            driver.find_element(By.ID, key_chooser).send_keys(str(key))
            chooser(driver, panel, load_words).send_keys(str(source))
            WebDriverWait(driver, 120).until(lambda d: d.find_element(By.ID, run_button).is_enabled())
            page = [press(driver, run_button, save_button) for _ in range(RUNS)]
            out = work / "out"
            command = ["encode" if panel == "encoder" else "decode", "-k", key, source, "-o", out]
            line = [time_command(*command) for _ in range(RUNS)]
            results[label] = (page[0], statistics.median(page[1:] or page), statistics.median(line))
    finally:
        driver.quit()
        subprocess.run(["rm", "-rf", str(work)], check=False)
    print(f"page: {PAGE} ({PAGE.stat().st_size} bytes)")
    print(f"{'':14} {'page, first':>12} {'page, median':>13} {'veskarin':>9} {'ratio':>6}")
    for label, (first, page, line) in results.items():
        print(f"{label:14} {first * 1000:10.0f} ms {page * 1000:10.0f} ms {line * 1000:6.0f} ms {page / line:6.2f}")


if __name__ == "__main__":
    main()
