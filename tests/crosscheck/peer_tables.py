#!/usr/bin/python3
"""Writes OUT/manifest.json with what mutagen holds of two whole tables: for
every MPEG audio header that mutagen accepts (MPEG 1, 2 and 2.5, layers I to
III, bitrate indices 1 to 14, sampling indices 0 to 2) a small file of that
header repeated, as mutagen's MPEGInfo reads it; and mutagen's ID3v1 genre
names.

mutagen refuses bitrate indices 0 (free format) and 15, sampling index 3 and
the reserved version bits 01: no file is made for those.

The files are made once per OUT (peer_cache.py).

usage: peer_tables.py OUT"""
import io
import json
import os
import sys

from mutagen.id3 import TCON
from mutagen.mp3 import MPEGFrame, MPEGInfo

from peer_cache import made_once

# Enough frames for MPEGInfo to trust the sync, and bytes for a file that has
# room for an ID3v1 tag, so that reading it ends normally.
MIN_FRAMES = 4
MIN_FILE_BYTES = 128

VERSION_BITS = {1: 0b11, 2: 0b10, 2.5: 0b00}
LAYER_BITS = {1: 0b11, 2: 0b10, 3: 0b01}


def header(version, layer, bitrate_index, sampling_index):
    # Sync, version, layer, no CRC; bitrate and sampling index, no padding,
    # no private bit; joint stereo, no copyright, original, no emphasis.
    return (0xFFE00000 | VERSION_BITS[version] << 19 | LAYER_BITS[layer] << 17 | 1 << 16
            | bitrate_index << 12 | sampling_index << 10 | 0b01 << 6 | 1 << 2)


def frame_length(head):
    """The length of one frame with this header, as mutagen steps over it."""
    stream = io.BytesIO(head.to_bytes(4, "big") + bytes(8192))
    MPEGFrame(stream)
    return stream.tell()


def make(out):
    mpeg = []
    for version in VERSION_BITS:
        for layer in LAYER_BITS:
            for bitrate_index in range(1, 15):
                for sampling_index in range(3):
                    head = header(version, layer, bitrate_index, sampling_index)
                    frame = head.to_bytes(4, "big").ljust(frame_length(head), b"\0")
                    count = max(MIN_FRAMES, -(-MIN_FILE_BYTES // len(frame)))
                    path = os.path.join(out, "mpeg-%08X.mp3" % head)
                    with open(path, "wb") as f:
                        f.write(frame * count)
                    with open(path, "rb") as f:
                        info = MPEGInfo(f)
                    mpeg.append({"file": os.path.basename(path), "header": head,
                                 "version": info.version, "layer": info.layer,
                                 "bitrate_index": bitrate_index, "sampling_index": sampling_index,
                                 "bitrate": info.bitrate, "sample_rate": info.sample_rate})
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump({"mpeg": mpeg, "genres": list(TCON.GENRES)}, f, indent=1)


if __name__ == "__main__":
    made_once(sys.argv[1], __file__, make)
