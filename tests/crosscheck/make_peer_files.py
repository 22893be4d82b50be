#!/usr/bin/python3
"""Makes MP3 files with lame, tags them with three peer tools (mutagen, eyeD3,
id3v2), and writes OUT/manifest.json: for every file what mutagen reads of it,
and what lame was told about the header flags mutagen does not read.

usage: make_peer_files.py OUT"""
import json
import math
import os
import struct
import subprocess
import sys
import wave

from mutagen import id3
from mutagen.id3 import ParseID3v1
from mutagen.mp3 import MP3

OUT = sys.argv[1]

# lame settings: output rate in kHz, bitrate, mode, and the header flags.
AUDIO = {
    "mpeg1-128-joint": {"rate": "44.1", "bitrate": 128, "mode": "j"},
    "mpeg1-320-stereo-copyright": {"rate": "48", "bitrate": 320, "mode": "s", "copyright": True},
    "mpeg1-64-mono-copy-crc": {"rate": "32", "bitrate": 64, "mode": "m", "original": False, "crc": True},
    "mpeg1-192-dual-emphasis": {"rate": "44.1", "bitrate": 192, "mode": "d", "emphasis": "5"},
    "mpeg2-64-joint": {"rate": "22.05", "bitrate": 64, "mode": "j"},
    "mpeg2-32-mono-ccitt": {"rate": "24", "bitrate": 32, "mode": "m", "emphasis": "c"},
    "mpeg2-8-mono-no-lame-tag": {"rate": "16", "bitrate": 8, "mode": "m", "lame_tag": False},
    "mpeg2.5-16-mono": {"rate": "11.025", "bitrate": 16, "mode": "m"},
}
EMPHASIS = {"n": 0, "5": 1, "c": 3}  # the two header bits lame writes


def tone_wav(path, seconds=1.0, rate=44100):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        frames = bytearray()
        for i in range(int(seconds * rate)):
            left = int(8000 * math.sin(2 * math.pi * 440 * i / rate))
            right = int(6000 * math.sin(2 * math.pi * 660 * i / rate))
            frames += struct.pack("<hh", left, right)
        w.writeframes(bytes(frames))


def encode(wav, name):
    settings = AUDIO[name]
    path = os.path.join(OUT, "audio-%s.mp3" % name)
    args = ["lame", "--quiet", "--resample", settings["rate"], "-b", str(settings["bitrate"]), "--cbr",
            "-m", settings["mode"], "-e", settings.get("emphasis", "n")]
    if settings.get("copyright"):
        args.append("-c")
    if settings.get("original") is False:
        args.append("-o")
    if settings.get("crc"):
        args.append("-p")
    if settings.get("lame_tag") is False:
        args.append("-t")
    subprocess.run(args + [wav, path], check=True)
    with open(path, "rb") as f:
        return f.read()


def latin1(s):
    return s.encode("latin-1")


def with_audio(name, audio):
    path = os.path.join(OUT, name + ".mp3")
    with open(path, "wb") as f:
        f.write(audio)
    return path


# --- The taggers -----------------------------------------------------------

def tag_with_mutagen(path, frames, v1=True):
    tags = id3.ID3()
    for frame in frames:
        tags.add(frame)
    tags.save(path, v1=2 if v1 else 0, v2_version=3)


def mutagen_full_set(n):
    return [
        id3.TIT2(encoding=0, text="Chanson d'été %d" % n),
        id3.TPE1(encoding=0, text="Björk Guðmundsdóttir"),
        id3.TALB(encoding=0, text="Ærø Øst"),
        id3.TYER(encoding=0, text="1997"),
        id3.TRCK(encoding=0, text=str(n + 3)),
        id3.TCON(encoding=0, text="(17)Eurorock"),
        id3.TCOM(encoding=0, text="Señor Núñez"),
        id3.TBPM(encoding=0, text="120"),
        id3.COMM(encoding=0, lang="eng", desc="", text="Not routed"),
        id3.TXXX(encoding=0, desc="mood", text="calme"),
        id3.TXXX(encoding=0, desc="catalogue", text="KAT-%03d" % n),
        id3.WXXX(encoding=0, desc="shop", url="http://shop.example/%d" % n),
        id3.WOAR(url="http://artist.example/"),
        id3.WCOM(url="http://buy.example/item?id=%d" % n),
        id3.UFID(owner="http://musicbrainz.org", data=b"5f1c-%d" % n),
        id3.IPLS(encoding=0, people=[["producer", "Zoë"], ["mixer", "Jürgen"]]),
        id3.MCDI(data=bytes([0, 0x12, 0x01, 0x01, 0x00, 0x14, 0x01, 0x00])),
        id3.PRIV(owner="private.example", data=b"\x01\x02"),
    ]


def tag_with_eyed3(path, fields, genre):
    common = ["eyeD3", "--no-config", "--quiet", "--encoding", "latin1"]
    v2 = ["--to-v2.3", "-a", fields["artist"], "-A", fields["album"], "-t", fields["title"],
          "-n", str(fields["track"]), "-G", genre, "-c", fields["comment"],
          "--url-frame", "WOAF:http://file.example/%d.mp3" % fields["track"],
          "--user-text-frame", "source:vinyl", "--user-url-frame", "home:http://home.example/",
          "--unique-file-id", "owner.example:ID-%d" % fields["track"]]
    subprocess.run(common + v2 + [path], check=True, stdout=subprocess.DEVNULL)
    # eyeD3 writes the ID3v1 tag in a run of its own.
    v1 = ["-1", "-a", fields["artist"], "-A", fields["album"], "-t", fields["title"],
          "-n", str(fields["track"]), "-G", genre, "-c", fields["comment"], "-Y", fields["year"]]
    subprocess.run(common + v1 + [path], check=True, stdout=subprocess.DEVNULL)


def tag_with_id3v2(path, fields, genre, only=None):
    # id3v2 takes its arguments as bytes; Latin-1 bytes make Latin-1 text.
    args = [b"id3v2"]
    if only:
        args.append(only.encode())
    args += [b"-a", latin1(fields["artist"]), b"-A", latin1(fields["album"]), b"-t", latin1(fields["title"]),
             b"-c", latin1(fields["comment"]), b"-g", str(genre).encode(), b"-y", fields["year"].encode(),
             b"-T", str(fields["track"]).encode()]
    if only != "-1":
        args += [b"--WOAR", b"http://artist.example/", b"--TXXX", b"tempo:slow", b"--TCOM", latin1("Dvorák")]
    subprocess.run(args + [path.encode()], check=True, stdout=subprocess.DEVNULL)


# --- What mutagen reads ------------------------------------------------------

def frame_view(frame):
    """One ID3v2 frame as mutagen reads it, with the fields the lists use."""
    view = {"id": frame.FrameID}
    if isinstance(frame, (id3.COMM, id3.USLT)):
        view.update(kind="other")
    elif isinstance(frame, id3.IPLS):
        view.update(kind="people", encoding=int(frame.encoding), people=frame.people)
    elif isinstance(frame, (id3.TXXX, id3.WXXX)):
        value = frame.url if isinstance(frame, id3.WXXX) else "\0".join(frame.text)
        view.update(kind="user", encoding=int(frame.encoding), desc=frame.desc, value=value)
    elif isinstance(frame, id3.TextFrame):
        view.update(kind="text", encoding=int(frame.encoding), text="\0".join(str(t) for t in frame.text))
    elif isinstance(frame, id3.UrlFrame):
        view.update(kind="url", url=frame.url)
    elif isinstance(frame, id3.UFID):
        view.update(kind="ufid", owner=frame.owner, data=frame.data.decode("latin-1"))
    elif isinstance(frame, id3.MCDI):
        view.update(kind="mcdi", data=frame.data.decode("latin-1"))
    else:
        view.update(kind="other")
    return view


def id3v1_view(path):
    with open(path, "rb") as f:
        f.seek(-128, os.SEEK_END)
        frames = ParseID3v1(f.read(128), v2_version=3)
    if frames is None:
        return None

    def text(frame_id):
        return str(frames[frame_id]) if frame_id in frames else ""

    genre = int(str(frames["TCON"])) if "TCON" in frames else None
    return {"title": text("TIT2"), "artist": text("TPE1"), "album": text("TALB"), "year": text("TYER"),
            "comment": text("COMM"), "track": int(text("TRCK") or 0),
            "genre": genre, "genre_name": frames["TCON"].genres[0] if genre is not None else None}


def mutagen_view(path):
    audio = MP3(path)
    try:
        tags = id3.ID3(path, translate=False, load_v1=False)
        v2 = {"version": list(tags.version), "size": tags.size, "frames": [frame_view(f) for f in tags.values()]}
    except id3.ID3NoHeaderError:
        v2 = None
    info = audio.info
    return {
        "size": os.path.getsize(path),
        "id3v2": v2,
        "id3v1": id3v1_view(path),
        "mpeg": {"version": info.version, "layer": info.layer, "bitrate": info.bitrate,
                 "sample_rate": info.sample_rate, "mode": info.mode, "length": info.length},
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    wav = os.path.join(OUT, "tone.wav")
    tone_wav(wav)
    audio = {name: encode(wav, name) for name in AUDIO}

    made = []  # (file name, tool, audio name)

    def add(name, tool, audio_name):
        made.append((name, tool, audio_name))
        return with_audio(name, audio[audio_name])

    for n, audio_name in enumerate(["mpeg1-128-joint", "mpeg2-64-joint", "mpeg1-192-dual-emphasis"]):
        tag_with_mutagen(add("mutagen-%d" % n, "mutagen", audio_name), mutagen_full_set(n))
    tag_with_mutagen(add("mutagen-v2-only", "mutagen", "mpeg2.5-16-mono"), mutagen_full_set(9), v1=False)

    eyed3_fields = [
        ({"title": "Über den Wolken", "artist": "Reinhard Mey", "album": "Mein Achtel Lorbeerblatt",
          "year": "1974", "comment": "Liedermacher", "track": 4}, "Folk", "mpeg1-320-stereo-copyright"),
        ({"title": "Café del Mar", "artist": "Energy 52", "album": "Trance Classics", "year": "1993",
          "comment": "Ibiza", "track": 11}, "Trance", "mpeg2-32-mono-ccitt"),
    ]
    for n, (fields, genre, audio_name) in enumerate(eyed3_fields):
        tag_with_eyed3(add("eyed3-%d" % n, "eyeD3", audio_name), fields, genre)

    id3v2_fields = [
        ({"title": "Año nuevo", "artist": "Los Ñandúes", "album": "Fiesta", "year": "2003",
          "comment": "en vivo", "track": 7}, 8, "mpeg1-64-mono-copy-crc", None),
        ({"title": "Blue in Green", "artist": "Trio", "album": "Kind", "year": "1959",
          "comment": "take 2", "track": 3}, 140, "mpeg2-8-mono-no-lame-tag", None),
        ({"title": "Nur ID3v1", "artist": "Ørsted", "album": "Øresund", "year": "1820",
          "comment": "ohne ID3v2", "track": 12}, 13, "mpeg1-128-joint", "-1"),
    ]
    for n, (fields, genre, audio_name, only) in enumerate(id3v2_fields):
        tag_with_id3v2(add("id3v2-%d" % n, "id3v2", audio_name), fields, genre, only)

    manifest = []
    for name, tool, audio_name in made:
        path = os.path.join(OUT, name + ".mp3")
        settings = AUDIO[audio_name]
        entry = {"file": path, "tool": tool, "audio": audio_name,
                 "lame": {"copyright": bool(settings.get("copyright")),
                          "original": settings.get("original", True),
                          "emphasis": EMPHASIS[settings.get("emphasis", "n")]}}
        entry.update(mutagen_view(path))
        manifest.append(entry)
    with open(os.path.join(OUT, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)


if __name__ == "__main__":
    main()
