#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes one script that holds the given files, for a page opened from a file.

A browser lets such a page read no other file beside it, but it runs the scripts the page
names. The script adds its files to window.LetravoxFiles, {name: base64 text}: the default
files' bundle and a language's may both be loaded.

    bundle.py OUT.js FILE...
"""
import base64
import json
import os
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out, files = sys.argv[1], sys.argv[2:]
    parts = []
    for path in files:
        with open(path, "rb") as f:
            data = base64.b64encode(f.read()).decode("ascii")
        # Named as the page fetches it: its path in the page's folder (de/letravox.mo).
        name = os.path.relpath(path, os.path.dirname(os.path.abspath(out)))
        parts.append("%s:%s" % (json.dumps(name), json.dumps(data)))
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write("// Letravox's files for a page opened from a file (made by bundle.py).\n")
        f.write("window.LetravoxFiles = Object.assign(window.LetravoxFiles || {}, {\n" +
                ",\n".join(parts) + "\n});\n")
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
