#!/usr/bin/env python3
"""Packs files of the game's data folder into one file the page fetches at
once (web/packs.js unpacks it): "VELKPAK1", the length of the index as four
bytes (little-endian), the index (JSON: [[name, size], ...], names relative to
the data folder), then the files' bytes in the index's order.

Usage: pack.py OUT ROOT NAME...   (each NAME a file under ROOT)
"""
import json
import os
import struct
import sys


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    out, root, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    blobs = []
    for name in names:
        with open(os.path.join(root, name), 'rb') as f:
            blobs.append(f.read())
    index = json.dumps([[n, len(b)] for n, b in zip(names, blobs)], separators=(',', ':')).encode()
    # Through a temporary file, so a server never sends half a pack.
    with open(out + '.tmp', 'wb') as f:
        f.write(b'VELKPAK1' + struct.pack('<I', len(index)) + index + b''.join(blobs))
    os.replace(out + '.tmp', out)


if __name__ == '__main__':
    main()
