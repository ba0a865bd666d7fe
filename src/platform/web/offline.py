#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the page's service worker: its template with the folder's files and a version made
from their names and contents, so that any change to the folder gives a new version.

    offline.py TEMPLATE OUT.js FOLDER FILE... [-- LATER...]

Each file is named by its path in FOLDER, the page's folder, as the page fetches it. The FILEs
are kept when the worker is installed, the LATER ones (another language's) once fetched.
"""
import hashlib
import json
import os
import sys


def version(files, folder):
    h = hashlib.sha256()
    for path in sorted(files, key=lambda p: os.path.relpath(os.path.abspath(p), folder)):
        with open(path, "rb") as f:
            data = f.read()
        name = os.path.relpath(os.path.abspath(path), folder).encode()
        h.update(b"%d:%s:%d:" % (len(name), name, len(data)))
        h.update(data)
    return h.hexdigest()[:16]


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    template, out, folder, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    later = []
    if "--" in files:
        files, later = files[:files.index("--")], files[files.index("--") + 1:]
    with open(template) as f:
        text = f.read()
    folder = os.path.abspath(folder)

    def names(paths):
        return json.dumps(sorted(os.path.relpath(os.path.abspath(p), folder) for p in paths))

    text = (text.replace("@VERSION@", version(files + later, folder))
            .replace("@FILES@", names(files)).replace("@LATER@", names(later)))
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
