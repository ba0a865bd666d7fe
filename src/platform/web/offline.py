#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the page's service worker: its template with the folder's files and a version made
from their names and contents, so that any change to the folder gives a new version.

    offline.py TEMPLATE OUT.js FILE...
"""
import hashlib
import json
import os
import sys


def version(files):
    h = hashlib.sha256()
    for path in sorted(files, key=os.path.basename):
        with open(path, "rb") as f:
            data = f.read()
        name = os.path.basename(path).encode()
        h.update(b"%d:%s:%d:" % (len(name), name, len(data)))
        h.update(data)
    return h.hexdigest()[:16]


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    template, out, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(template) as f:
        text = f.read()
    names = sorted(os.path.basename(p) for p in files)
    text = text.replace("@VERSION@", version(files)).replace("@FILES@", json.dumps(names))
    tmp = out + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
