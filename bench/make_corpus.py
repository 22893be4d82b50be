#!/usr/bin/python3
"""Makes the benchmark's files under OUT with lame and mutagen.

OUT/corpus/NNNN.mp3   the corpus: about 35 KB of lame audio each, an ID3v2.3
                      tag of twelve Latin-1 frames and an ID3v1.1 tag
OUT/size-100K/, size-10M/, size-1G/
                      the first corpus file grown to that length with a hole
                      (sparse) between its audio and its ID3v1 tag
OUT/frames-5000/      a file whose ID3v2.3 tag holds 5,000 frames
OUT/picture/          a file with a 1 MB JPEG in an APIC frame, and the JPEG
OUT/covers/           the corpus again, each file with a 600 x 600 JPEG cover
                      in an APIC frame: a library whose files carry covers
OUT/library/dNN/      a library of many files for the Dask scan: hard links to
                      the corpus files, 1,000 to a folder; OUT/library-one/
                      holds one of them

The files are made once; a stamp records the settings they were made with.

usage: make_corpus.py OUT [--corpus-only N]
--corpus-only makes OUT/corpus alone, of N files, every time (the Python
suite reads such a corpus).
"""
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

from mutagen import id3

CORPUS_FILES = 2000
SERIES_FILES = 1000
SERIES_SIZES = {"size-100K": 100 * 1024, "size-10M": 10 * 1024 * 1024, "size-1G": 1024 * 1024 * 1024}
HUGE_TAG_FRAMES = 5000
HUGE_TAG_FILES = 10
PICTURE_FILES = 1
PICTURE_BYTES = 1024 * 1024
LIBRARY_FILES = 50000
COVER_SIZE = 600
STAMP = {"version": 4, "corpus": CORPUS_FILES, "series": SERIES_FILES, "frames": HUGE_TAG_FRAMES, "copies": HUGE_TAG_FILES,
         "picture": PICTURE_BYTES, "library": LIBRARY_FILES, "covers": COVER_SIZE}


def sine_wav(path, seconds, rate=44100):
    frames = int(seconds * rate)
    samples = bytearray()
    for i in range(frames):
        value = int(9000 * math.sin(2 * math.pi * 440 * i / rate) + 3000 * math.sin(2 * math.pi * 1234 * i / rate))
        samples += struct.pack("<hh", value, -value)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(samples))


def lame_audio(work):
    wav = os.path.join(work, "tone.wav")
    mp3 = os.path.join(work, "tone.mp3")
    sine_wav(wav, 2.2)
    subprocess.run(["lame", "--quiet", "-b", "128", "-m", "j", wav, mp3], check=True)
    with open(mp3, "rb") as f:
        return f.read()


def twelve_frames(n):
    tags = id3.ID3()
    tags.add(id3.TIT2(encoding=0, text="Song number %d" % n))
    tags.add(id3.TPE1(encoding=0, text="Artist %d" % (n % 97)))
    tags.add(id3.TALB(encoding=0, text="Album %d" % (n % 211)))
    tags.add(id3.TYER(encoding=0, text=str(1960 + n % 60)))
    tags.add(id3.TRCK(encoding=0, text=str(n % 20 + 1)))
    tags.add(id3.TCON(encoding=0, text="(%d)" % (n % 126)))
    tags.add(id3.COMM(encoding=0, lang="eng", desc="", text="Comment for file %d" % n))
    tags.add(id3.TCOM(encoding=0, text="Composer %d" % (n % 31)))
    tags.add(id3.TPE2(encoding=0, text="Band %d" % (n % 53)))
    tags.add(id3.TENC(encoding=0, text="lame 3.100"))
    tags.add(id3.TXXX(encoding=0, desc="catalog", text="CAT-%05d" % n))
    tags.add(id3.WOAR(url="http://artist.example/%d" % (n % 97)))
    return tags


def write_tagged(path, audio, tags):
    with open(path, "wb") as f:
        f.write(audio)
    tags.save(path, v1=2, v2_version=3)


def make_corpus(out, audio, count=CORPUS_FILES):
    folder = os.path.join(out, "corpus")
    os.makedirs(folder)
    for n in range(count):
        write_tagged(os.path.join(folder, "%04d.mp3" % n), audio, twelve_frames(n))


def make_series(out):
    with open(os.path.join(out, "corpus", "0000.mp3"), "rb") as f:
        data = f.read()
    head, id3v1 = data[:-128], data[-128:]
    for name, size in SERIES_SIZES.items():
        folder = os.path.join(out, name)
        os.makedirs(folder)
        for n in range(SERIES_FILES):
            with open(os.path.join(folder, "%04d.mp3" % n), "wb") as f:
                f.write(head)
                f.seek(size - 128)  # the hole reads as zero bytes
                f.write(id3v1)


def make_library(out):
    corpus = sorted(os.listdir(os.path.join(out, "corpus")))
    for n in range(LIBRARY_FILES):
        folder = os.path.join(out, "library", "d%02d" % (n // 1000))
        os.makedirs(folder, exist_ok=True)
        os.link(os.path.join(out, "corpus", corpus[n % len(corpus)]), os.path.join(folder, "%05d.mp3" % n))
    os.makedirs(os.path.join(out, "library-one"))
    os.link(os.path.join(out, "corpus", corpus[0]), os.path.join(out, "library-one", "00000.mp3"))


def make_huge_tag(out, audio):
    folder = os.path.join(out, "frames-5000")
    os.makedirs(folder)
    tags = id3.ID3()
    for k in range(HUGE_TAG_FRAMES):
        tags.add(id3.TXXX(encoding=0, desc="field %04d" % k, text="value %04d" % k))
    first = os.path.join(folder, "0000.mp3")
    write_tagged(first, audio, tags)
    for n in range(1, HUGE_TAG_FILES):
        shutil.copyfile(first, os.path.join(folder, "%04d.mp3" % n))


def photo_like_ppm(path, width, height, grain_levels=48):
    """Smooth colour fields with fine texture: a JPEG of it is about the size
    of a scanned cover at high quality; less grain, a smaller JPEG."""
    rows = []
    seed = 12345
    for y in range(height):
        row = bytearray(width * 3)
        for x in range(width):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            grain = (seed >> 16) % grain_levels
            row[3 * x] = (x * 255 // width + grain) & 0xFF
            row[3 * x + 1] = (y * 255 // height + grain // 2) & 0xFF
            row[3 * x + 2] = (128 + int(90 * math.sin((x + y) / 37.0)) + grain // 3) & 0xFF
        rows.append(bytes(row))
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height))
        f.writelines(rows)


def make_picture(out, audio, work):
    folder = os.path.join(out, "picture")
    os.makedirs(folder)
    ppm = os.path.join(work, "cover.ppm")
    jpeg = os.path.join(folder, "cover.jpg")
    # Grow the picture until its JPEG reaches the wanted size.
    width = 640
    while True:
        photo_like_ppm(ppm, width, width * 3 // 4)
        subprocess.run(["gm", "convert", ppm, "-quality", "92", jpeg], check=True)
        if os.path.getsize(jpeg) >= PICTURE_BYTES:
            break
        width = int(width * math.sqrt(PICTURE_BYTES / os.path.getsize(jpeg)) * 1.02) // 8 * 8
    with open(jpeg, "rb") as f:
        picture = f.read()
    tags = twelve_frames(0)
    tags.add(id3.APIC(encoding=0, mime="image/jpeg", type=3, desc="Front", data=picture))
    for n in range(PICTURE_FILES):
        write_tagged(os.path.join(folder, "%04d.mp3" % n), audio, tags)
    return width


def make_covers(out, audio, work):
    """The corpus with a cover in each file: the same tags, and a 600 x 600
    JPEG of about 100 KB, as a cover of that size usually is, in an APIC
    frame."""
    folder = os.path.join(out, "covers")
    os.makedirs(folder)
    ppm = os.path.join(work, "cover-600.ppm")
    jpeg = os.path.join(work, "cover-600.jpg")
    photo_like_ppm(ppm, COVER_SIZE, COVER_SIZE, grain_levels=12)
    subprocess.run(["gm", "convert", ppm, "-quality", "92", jpeg], check=True)
    with open(jpeg, "rb") as f:
        picture = f.read()
    for n in range(CORPUS_FILES):
        tags = twelve_frames(n)
        tags.add(id3.APIC(encoding=0, mime="image/jpeg", type=3, desc="Front", data=picture))
        write_tagged(os.path.join(folder, "%04d.mp3" % n), audio, tags)


def main():
    out = sys.argv[1]
    if sys.argv[2:3] == ["--corpus-only"]:
        shutil.rmtree(os.path.join(out, "corpus"), ignore_errors=True)
        os.makedirs(out, exist_ok=True)
        with tempfile.TemporaryDirectory() as work:
            make_corpus(out, lame_audio(work), int(sys.argv[3]))
        return
    stamp_path = os.path.join(out, "files.json")
    if os.path.exists(stamp_path):
        with open(stamp_path) as f:
            if json.load(f) == STAMP:
                return
    for name in ["corpus", "frames-5000", "picture", "covers", "library", "library-one", *SERIES_SIZES]:
        shutil.rmtree(os.path.join(out, name), ignore_errors=True)
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        audio = lame_audio(work)
        make_corpus(out, audio)
        make_series(out)
        make_library(out)
        make_huge_tag(out, audio)
        make_picture(out, audio, work)
        make_covers(out, audio, work)
    with open(stamp_path, "w") as f:
        json.dump(STAMP, f)


if __name__ == "__main__":
    main()
