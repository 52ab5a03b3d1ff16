#!/usr/bin/env python3
"""Makes veskarin.html: the page's markup with its style, its script, the worker's script and the
WebAssembly module inlined, and a Content-Security-Policy that allows exactly those and nothing
from anywhere else. Usage: build_page.py MODULE.wasm OUTPUT.html SENTENCES.h..."""

import base64
import hashlib
import json
import pathlib
import re
import sys

PAGE = pathlib.Path(__file__).resolve().parent / "page"
# Every line of the core's sentence table that names a sentence; a line the pattern cannot read
# stops the build rather than leave a sentence out of the page.
SENTENCE = re.compile(r'^inline constexpr std::string_view (k\w+) =\s*"((?:[^"\\]|\\.)*)";$')


def sentences(header):
    text = header.read_text(encoding="utf-8")
    # A sentence may be wrapped onto the next line after its '=', and split into adjacent literals.
    text = re.sub(r"=\n\s+\"", '= "', text)
    text = re.sub(r"\"\n\s+\"", "", text)
    found = {}
    for line in text.splitlines():
        if "std::string_view" not in line:
            continue
        match = SENTENCE.match(line.strip())
        if not match:
            sys.exit(f"build_page.py: cannot read the sentence in {header}: {line.strip()}")
        found[match.group(1)] = json.loads('"' + match.group(2) + '"')
    return found


def digest(source):
    return "'sha256-" + base64.b64encode(hashlib.sha256(source.encode("utf-8")).digest()).decode() + "'"


def main():
    module, output, *tables = map(pathlib.Path, sys.argv[1:])
    build = {
        "module": base64.b64encode(module.read_bytes()).decode(),
        "worker": (PAGE / "worker.js").read_text(encoding="utf-8"),
        "messages": {name: sentence for table in tables for name, sentence in sentences(table).items()},
    }
    script = "const VESKARIN_BUILD = " + json.dumps(build, ensure_ascii=True) + ";\n" + (PAGE / "page.js").read_text(
        encoding="utf-8")
    style = (PAGE / "page.css").read_text(encoding="utf-8")
    # Nothing may be fetched, framed, submitted or connected to; the one script and the one style
    # are allowed by their digests, the module to compile, and the worker made from its own text.
    policy = "; ".join([
        "default-src 'none'",
        f"script-src {digest(script)} 'wasm-unsafe-eval'",
        f"style-src {digest(style)}",
        "worker-src blob:",
        "img-src data:",
        "connect-src 'none'",
        "form-action 'none'",
        "base-uri 'none'",
    ])
    page = (PAGE / "page.html").read_text(encoding="utf-8")
    for marker, value in (("@CSP@", policy), ("@STYLE@", style), ("@SCRIPT@", script)):
        if page.count(marker) != 1:
            sys.exit(f"build_page.py: page.html must hold {marker} once")
        page = page.replace(marker, value)
    output.write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
