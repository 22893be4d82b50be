#!/usr/bin/python3
"""Makes MP3 files the way people's files are made: audio encoded by lame,
ffmpeg and sox, tagged by mutagen, eyeD3, id3v2, mid3v2, ffmpeg and lame;
and writes OUT/manifest.json: for every file what mutagen reads of it (its
ID3v2 frames, its ID3v1 tag, its audio and the Xing, Info or VBRI frame it
finds there), the size of each cover as GraphicsMagick identifies it, and
the flags of the audio header where mutagen finds the audio to begin.

The files are made once per OUT (peer_cache.py).

usage: make_peer_files.py OUT"""
import concurrent.futures
import hashlib
import io
import json
import os
import shutil
import subprocess
import sys

from mutagen import id3
from mutagen.id3 import ParseID3v1
from mutagen.mp3 import MP3, MPEGFrame
from mutagen.mp3._util import VBRIHeader, VBRIHeaderError, XingHeader, XingHeaderError

from peer_cache import made_once

# The audio: the source tone (sox: seconds, sampling rate, channels) and the
# encoder's arguments. lame writes its Info frame for CBR where the frame has
# room for it, and a Xing frame for VBR and ABR, unless told -t; with a CRC
# (-p) it puts that frame where it would stand without one. ffmpeg's MP2 has
# neither. MPEG 2.5 is lame at 8, 11.025 and 12 kHz.
AUDIO = {
    # CBR, MPEG 1, 2 and 2.5, with the header's flags set by lame's options.
    "mpeg1-128-joint": (2, 44100, 2, ["lame", "-b", "128", "-m", "j"]),
    "mpeg1-320-stereo-copyright": (2, 48000, 2, ["lame", "-b", "320", "-m", "s", "-c"]),
    "mpeg1-64-mono-copy-crc": (2, 32000, 1, ["lame", "-b", "64", "-m", "m", "-o", "-p"]),
    "mpeg1-192-dual-emphasis": (2, 44100, 2, ["lame", "-b", "192", "-m", "d", "-e", "5"]),
    "mpeg2-64-joint": (2, 22050, 2, ["lame", "-b", "64", "-m", "j"]),
    "mpeg2-32-mono-ccitt": (2, 24000, 1, ["lame", "-b", "32", "-m", "m", "-e", "c"]),
    "mpeg2-8-mono-no-lame-tag": (2, 16000, 1, ["lame", "-b", "8", "-m", "m", "-t"]),
    "mpeg2.5-16-mono": (2, 11025, 1, ["lame", "-b", "16", "-m", "m"]),
    "mpeg2.5-8-8000-mono": (3, 8000, 1, ["lame", "-b", "8", "-m", "m"]),
    "mpeg2.5-32-12000-stereo-no-lame-tag": (3, 12000, 2, ["lame", "-b", "32", "-m", "s", "-t"]),
    # VBR and ABR: the average lies in the Xing frame's byte count, which
    # counts the Xing frame too; at 20 s its share of the average is small.
    "vbr-v0-44100-joint": (20, 44100, 2, ["lame", "-V", "0"]),
    "vbr-v2-48000-stereo": (20, 48000, 2, ["lame", "-V", "2", "-m", "s"]),
    "vbr-v2-32000-mono-crc": (20, 32000, 1, ["lame", "-V", "2", "-m", "m", "-p"]),
    "vbr-v5-22050-mono": (20, 22050, 1, ["lame", "-V", "5", "-m", "m"]),
    "vbr-v5-16000-joint": (20, 16000, 2, ["lame", "-V", "5"]),
    "vbr-v5-8000-mono": (20, 8000, 1, ["lame", "-V", "5", "-m", "m"]),
    "vbr-v2-11025-joint": (20, 11025, 2, ["lame", "-V", "2"]),
    "abr-96-44100-joint": (20, 44100, 2, ["lame", "--abr", "96"]),
    "abr-40-24000-mono": (20, 24000, 1, ["lame", "--abr", "40", "-m", "m"]),
    "abr-24-12000-mono": (20, 12000, 1, ["lame", "--abr", "24", "-m", "m"]),
    # MPEG 2 Layer II from ffmpeg, which writes no Xing frame.
    "mp2-64-22050-stereo": (3, 22050, 2, ["ffmpeg-mp2", "64k"]),
    "mp2-32-22050-mono": (3, 22050, 1, ["ffmpeg-mp2", "32k"]),
    "mp2-192-48000-stereo": (3, 48000, 2, ["ffmpeg-mp2", "192k"]),
    # ffmpeg's own MP3, encoded and tagged in one run (tag_with_ffmpeg).
    "ffmpeg-96-16000-joint": (4, 16000, 2, ["ffmpeg-mp3", "96k"]),
    # The playing time of long files, where an estimate that is off by a
    # fraction of a percent is off by a second.
    "long-vbr-v0-44100-joint": (200, 44100, 2, ["lame", "-V", "0"]),
    "long-cbr-128-44100-no-lame-tag": (200, 44100, 2, ["lame", "-b", "128", "-t"]),
}

# Characters beyond Latin-1 for the UTF-16 texts: Czech, Greek, Japanese, a
# snowman and a character outside the Basic Multilingual Plane (a surrogate
# pair in UTF-16).
WIDE = "Dvořák Ελλάδα 日本 ☃ \U0001D11E"


def lame_arguments(audio_name):
    """lame's command for that audio, at the source's rate: left to itself,
    lame resamples low bitrates to a lower rate."""
    seconds, rate, channels, encoder = AUDIO[audio_name]
    return encoder + ["--quiet", "--resample", "%g" % (rate / 1000)]


def run(args, **kwargs):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, **kwargs)


class Maker:
    def __init__(self, out):
        self.out = out
        self.work = os.path.join(out, "work")
        os.makedirs(self.work)
        self.made = []  # (file name, tool, audio name)
        self.audio = {}

    def path(self, name):
        return os.path.join(self.out, name)

    def encode(self, name):
        seconds, rate, channels, encoder = AUDIO[name]
        wav = os.path.join(self.work, name + ".wav")
        mp3 = os.path.join(self.work, name + ".mp3")
        # A sweep over a steady tone, so that a VBR encoder's frames vary.
        run(["sox", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", wav,
             "synth", str(seconds), "sine", "200-%d" % (rate // 3), "sine", "440", "vol", "-6dB"])
        if encoder[0] == "lame":
            run(lame_arguments(name) + [wav, mp3])
        elif encoder[0] == "ffmpeg-mp2":
            run(["ffmpeg", "-v", "error", "-y", "-i", wav, "-c:a", "mp2", "-b:a", encoder[1], "-f", "mp2", mp3])
        else:
            return  # the source of tag_with_ffmpeg
        with open(mp3, "rb") as f:
            self.audio[name] = f.read()

    def claim(self, name, tool, audio_name):
        """The path of a new file, in the manifest in the order claimed."""
        self.made.append((name, tool, audio_name))
        return self.path(name + ".mp3")

    def add(self, name, tool, audio_name):
        """A new file of that audio, for a tagger to tag."""
        path = self.claim(name, tool, audio_name)
        with open(path, "wb") as f:
            f.write(self.audio[audio_name])
        return path

    def cover(self, name, size, gradient):
        path = os.path.join(self.work, name)
        if not os.path.exists(path):
            run(["gm", "convert", "-size", size, "gradient:" + gradient, path])
        return path


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def latin1(s):
    return s.encode("latin-1")


# --- The taggers -----------------------------------------------------------

def tag_with_mutagen(path, frames, v1=True):
    tags = id3.ID3()
    for frame in frames:
        tags.add(frame)
    tags.save(path, v1=2 if v1 else 0, v2_version=3)


def mutagen_full_set(n, encoding=0, covers=()):
    """Every kind of frame the lists hold, in Latin-1 (0) or UTF-16 (1)."""
    wide = encoding == 1
    frames = [
        id3.TIT2(encoding=encoding, text="Chanson d'été %d" % n + (" " + WIDE if wide else "")),
        id3.TPE1(encoding=encoding, text="Björk Guðmundsdóttir"),
        id3.TALB(encoding=encoding, text="Ærø Øst" + (" ☃" if wide else "")),
        id3.TYER(encoding=encoding, text="1997"),
        id3.TRCK(encoding=encoding, text=str(n + 3)),
        id3.TCON(encoding=encoding, text="(17)Eurorock"),
        id3.TCOM(encoding=encoding, text="Señor Núñez"),
        id3.TBPM(encoding=encoding, text="120"),
        id3.COMM(encoding=encoding, lang="eng", desc="", text="Not routed"),
        id3.TXXX(encoding=encoding, desc="mood", text="calme"),
        id3.TXXX(encoding=encoding, desc="catalogue" + (" №" if wide else ""), text="KAT-%03d" % n),
        id3.WXXX(encoding=encoding, desc="shop" + (" ☃" if wide else ""), url="http://shop.example/%d" % n),
        id3.WOAR(url="http://artist.example/"),
        id3.WCOM(url="http://buy.example/item?id=%d" % n),
        id3.UFID(owner="http://musicbrainz.org", data=b"5f1c-%d" % n),
        id3.IPLS(encoding=encoding,
                 people=[["producer", "Zoë" + (" 日本" if wide else "")], ["mixer", "Jürgen"]]),
        id3.MCDI(data=bytes([0, 0x12, 0x01, 0x01, 0x00, 0x14, 0x01, 0x00])),
        id3.PRIV(owner="private.example", data=b"\x01\x02"),
    ]
    for mime, kind, desc, path in covers:
        frames.append(id3.APIC(encoding=encoding, mime=mime, type=kind, desc=desc, data=read_bytes(path)))
    return frames


def tag_with_eyed3(path, fields, genre, encoding="latin1", covers=()):
    common = ["eyeD3", "--no-config", "--quiet"]
    v2 = ["--to-v2.3", "--encoding", encoding, "-a", fields["artist"], "-A", fields["album"], "-t", fields["title"],
          "-n", str(fields["track"]), "-G", genre, "-c", fields["comment"],
          "--url-frame", "WOAF:http://file.example/%d.mp3" % fields["track"],
          "--user-text-frame", "source:" + fields.get("source", "vinyl"),
          "--user-url-frame", fields.get("home", "home") + ":http://home.example/",
          "--unique-file-id", "owner.example:ID-%d" % fields["track"]]
    for cover in covers:
        v2 += ["--add-image", cover]
    run(common + v2 + [path])
    # eyeD3 writes the ID3v1 tag in a run of its own, in Latin-1.
    v1 = ["-1", "-a", fields["v1artist"], "-A", fields["album"], "-t", fields["v1title"],
          "-n", str(fields["track"]), "-G", genre, "-c", fields["comment"], "-Y", fields["year"]]
    run(common + v1 + [path])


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
    run(args + [path.encode()])


def tag_with_mid3v2(path, cover):
    # mid3v2 writes ID3v2.4; it rewrites an ID3v1 tag that is there already.
    run(["mid3v2", "-t", "Vier Punkt Vier", "-a", "Ärzte", "-A", "Version", "-y", "2004", "-T", "4/9",
         "-g", "Jazz", "--TXXX", "mood:leise", "--WXXX", "http://four.example/", "--TCOM", "Ravel",
         "-p", cover + ":Titelbild:3:image/jpeg", path])


def tag_with_ffmpeg(maker, path, audio_name, version, cover):
    """ffmpeg tags as it encodes: libmp3lame, its own Info frame, the tag."""
    wav = os.path.join(maker.work, audio_name + ".wav")
    run(["ffmpeg", "-v", "error", "-y", "-i", wav, "-i", cover, "-map", "0:a", "-map", "1:v",
         "-c:a", "libmp3lame", "-b:a", AUDIO[audio_name][3][1], "-c:v", "copy",
         "-id3v2_version", str(version), "-write_id3v1", "1",
         "-metadata", "title=Sérénade %d" % version,
         "-metadata", "artist=Ensemble", "-metadata", "album=Lavf", "-metadata", "date=2011",
         "-metadata", "track=6", "-metadata", "genre=Classical", "-metadata", "comment=ffmpeg",
         "-metadata", "composer=Satie", "-metadata:s:v", "title=Vorderseite",
         "-metadata:s:v", "comment=Cover (front)", path])


def tag_with_lame(maker, path, audio_name, utf16, cover):
    """lame tags as it encodes: its ID3v2.3 tag before the audio, ID3v1 after."""
    wav = os.path.join(maker.work, audio_name + ".wav")
    encoding = ["--id3v2-utf16"] if utf16 else ["--id3v2-latin1"]
    run(lame_arguments(audio_name) + ["--add-id3v2"] + encoding +
        ["--tt", "Lame Lied" + (" ☃" if utf16 else ""), "--ta", "Kläranlage", "--tl", "Ohne Titel", "--ty", "2008",
         "--tc", "lame", "--tn", "2/10", "--tg", "Blues", "--tv", "TXXX=Stimmung=heiter", "--tv", "TCOM=Orff",
         "--tv", "WOAR=http://lame.example/", "--ti", cover, wav, path])


# --- What mutagen reads ------------------------------------------------------

def identify(data, cache={}):
    """The picture's width and height, as GraphicsMagick reads them."""
    key = hashlib.sha256(data).hexdigest()
    if key not in cache:
        out = subprocess.run(["gm", "identify", "-format", "%w %h", "-"], input=data, check=True,
                             stdout=subprocess.PIPE).stdout.decode()
        cache[key] = [int(v) for v in out.split()[:2]]
    return cache[key]


def frame_view(frame):
    """One ID3v2 frame as mutagen reads it, with the fields the lists use."""
    view = {"id": frame.FrameID}
    if isinstance(frame, (id3.COMM, id3.USLT)):
        view.update(kind="other")
    elif isinstance(frame, id3.APIC):
        width, height = identify(frame.data)
        view.update(kind="picture", encoding=int(frame.encoding), mime=frame.mime, type=int(frame.type),
                    desc=frame.desc, width=width, height=height)
    elif isinstance(frame, id3.IPLS):
        view.update(kind="people", encoding=int(frame.encoding), people=frame.people)
    elif isinstance(frame, (id3.TXXX, id3.WXXX)):
        # A value ends at its terminator: the first of several strings.
        value = frame.url if isinstance(frame, id3.WXXX) else frame.text[0]
        view.update(kind="user", encoding=int(frame.encoding), desc=frame.desc, value=value)
    elif isinstance(frame, id3.TextFrame):
        view.update(kind="text", encoding=int(frame.encoding), text=str(frame.text[0]) if frame.text else "")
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


def vbr_header(f, info):
    """The Xing, Info or VBRI header that mutagen finds in the first frame."""
    if info.layer == 3:
        f.seek(info.frame_offset + XingHeader.get_offset(info))
        try:
            xing = XingHeader(f)
            return {"kind": "Info" if xing.is_info else "Xing", "frames": xing.frames, "bytes": xing.bytes}
        except XingHeaderError:
            pass
        f.seek(info.frame_offset + VBRIHeader.get_offset(info))
        try:
            vbri = VBRIHeader(f)
            return {"kind": "VBRI", "frames": vbri.frames, "bytes": vbri.bytes}
        except VBRIHeaderError:
            pass
    return None


def mpeg_view(path):
    info = MP3(path).info
    with open(path, "rb") as f:
        f.seek(info.frame_offset)
        head = f.read(4)
        vbr = vbr_header(f, info)
    # The first header's own bitrate, by mutagen's table: the header alone,
    # with no Xing frame behind it.
    first = MPEGFrame(io.BytesIO(head + bytes(4096)))
    bits = int.from_bytes(head, "big")
    return {"version": info.version, "layer": info.layer, "bitrate": info.bitrate,
            "header_bitrate": first.bitrate, "sample_rate": info.sample_rate, "mode": info.mode,
            "length": info.length, "frame_offset": info.frame_offset, "vbr_header": vbr,
            # The flags mutagen does not report, from the header it found
            # (ISO/IEC 11172-3, 2.4.1.3).
            "private": bool(bits >> 8 & 1), "copyright": bool(bits >> 3 & 1), "original": bool(bits >> 2 & 1),
            "emphasis": bits & 3}


def mutagen_view(path):
    try:
        tags = id3.ID3(path, translate=False, load_v1=False)
        v2 = {"version": list(tags.version), "unsynchronised": bool(tags.f_unsynch),
              "frames": [frame_view(f) for f in tags.values()]}
    except id3.ID3NoHeaderError:
        v2 = None
    return {"id3v2": v2, "id3v1": id3v1_view(path), "mpeg": mpeg_view(path)}


# --- The files -------------------------------------------------------------

def make(out):
    maker = Maker(out)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(maker.encode, AUDIO))
    jpeg = maker.cover("cover.jpg", "16x12", "red-blue")
    png = maker.cover("cover.png", "10x7", "yellow-green")
    gif = maker.cover("cover.gif", "6x4", "white-black")
    covers = [("image/jpeg", 3, "Titelbild", jpeg), ("image/png", 4, "", png)]
    jobs = []

    # mutagen, ID3v2.3 in Latin-1 and in UTF-16, the ID3v1 tag made from the frames.
    for n, audio_name in enumerate(["mpeg1-128-joint", "mpeg2-64-joint", "mpeg1-192-dual-emphasis",
                                    "vbr-v0-44100-joint", "abr-40-24000-mono", "mp2-64-22050-stereo"]):
        path = maker.add("mutagen-%d" % n, "mutagen", audio_name)
        jobs.append(lambda p=path, n=n: tag_with_mutagen(p, mutagen_full_set(n, covers=covers if n < 2 else ())))
    for n, audio_name in enumerate(["mpeg1-320-stereo-copyright", "vbr-v5-8000-mono", "vbr-v2-48000-stereo",
                                    "mp2-32-22050-mono", "long-vbr-v0-44100-joint"]):
        path = maker.add("mutagen-utf16-%d" % n, "mutagen", audio_name)
        utf16_covers = [("image/jpeg", 3, "Titelbild", jpeg)] if n == 0 else []
        jobs.append(lambda p=path, n=n, c=utf16_covers: tag_with_mutagen(p, mutagen_full_set(n, 1, c)))
    path = maker.add("mutagen-v2-only", "mutagen", "mpeg2.5-16-mono")
    jobs.append(lambda p=path: tag_with_mutagen(p, mutagen_full_set(9), v1=False))

    # eyeD3, converted to ID3v2.3, in Latin-1 and in UTF-16, with covers.
    eyed3_files = [
        ({"title": "Über den Wolken", "artist": "Reinhard Mey", "album": "Mein Achtel Lorbeerblatt",
          "year": "1974", "comment": "Liedermacher", "track": 4}, "Folk", "mpeg1-320-stereo-copyright", "latin1",
         [jpeg + ":FRONT_COVER:Vorne", png + ":ARTIST"]),
        ({"title": "Café del Mar", "artist": "Energy 52", "album": "Trance Classics", "year": "1993",
          "comment": "Ibiza", "track": 11}, "Trance", "mpeg2-32-mono-ccitt", "latin1", []),
        ({"title": "Rusalka " + WIDE, "artist": "Antonín Dvořák", "album": "Opern ☃", "year": "1901",
          "comment": "Prag", "track": 2, "source": "Schallplatte ☃", "home": "Heimat ☃",
          "v1title": "Rusalka", "v1artist": "Antonin Dvorak"}, "Classical", "vbr-v2-11025-joint", "utf16",
         [jpeg + ":FRONT_COVER:Vorderseite ☃"]),
        ({"title": "Ελλάδα", "artist": "Μίκης", "album": "Ζορμπάς", "year": "1964",
          "comment": "Syrtaki", "track": 1, "v1title": "Ellada", "v1artist": "Mikis"}, "Folk",
         "abr-96-44100-joint", "utf16", []),
    ]
    for n, (fields, genre, audio_name, encoding, eyed3_covers) in enumerate(eyed3_files):
        fields.setdefault("v1title", fields["title"])
        fields.setdefault("v1artist", fields["artist"])
        path = maker.add("eyed3-%d" % n, "eyeD3", audio_name)
        jobs.append(lambda p=path, f=fields, g=genre, e=encoding, c=eyed3_covers: tag_with_eyed3(p, f, g, e, c))

    # id3v2 (id3lib), ID3v2.3 in Latin-1 and the ID3v1 tag, or the ID3v1 tag alone.
    id3v2_files = [
        ({"title": "Año nuevo", "artist": "Los Ñandúes", "album": "Fiesta", "year": "2003",
          "comment": "en vivo", "track": 7}, 8, "mpeg1-64-mono-copy-crc", None),
        ({"title": "Blue in Green", "artist": "Trio", "album": "Kind", "year": "1959",
          "comment": "take 2", "track": 3}, 140, "mpeg2-8-mono-no-lame-tag", None),
        ({"title": "Nur ID3v1", "artist": "Ørsted", "album": "Øresund", "year": "1820",
          "comment": "ohne ID3v2", "track": 12}, 13, "mpeg1-128-joint", "-1"),
        ({"title": "Zwei Punkt Fünf", "artist": "Sox", "album": "Töne", "year": "2020",
          "comment": "acht kHz", "track": 25}, 52, "mpeg2.5-8-8000-mono", None),
        ({"title": "Layer II", "artist": "ffmpeg", "album": "Rundfunk", "year": "1995",
          "comment": "MPEG-1 Layer II", "track": 1}, 12, "mp2-192-48000-stereo", None),
        ({"title": "Lang", "artist": "Konstant", "album": "Zweihundert", "year": "2000",
          "comment": "ohne Info-Rahmen", "track": 200}, 0, "long-cbr-128-44100-no-lame-tag", None),
        ({"title": "Mono", "artist": "CRC", "album": "VBR", "year": "2002",
          "comment": "mit CRC", "track": 5}, 1, "vbr-v2-32000-mono-crc", None),
        ({"title": "Stereo", "artist": "Keine", "album": "Info", "year": "2012",
          "comment": "12 kHz", "track": 9}, 24, "mpeg2.5-32-12000-stereo-no-lame-tag", None),
    ]
    for n, (fields, genre, audio_name, only) in enumerate(id3v2_files):
        path = maker.add("id3v2-%d" % n, "id3v2", audio_name)
        jobs.append(lambda p=path, f=fields, g=genre, o=only: tag_with_id3v2(p, f, g, o))

    # mid3v2's ID3v2.4, over an ID3v1 tag that id3v2 wrote first, and alone.
    for n, audio_name in enumerate(["vbr-v5-22050-mono", "abr-24-12000-mono"]):
        path = maker.add("mid3v2-%d" % n, "mid3v2", audio_name)

        def v24(p=path, n=n):
            if n == 0:
                tag_with_id3v2(p, {"title": "Alt", "artist": "Vorher", "album": "", "year": "1999",
                                   "comment": "", "track": 1}, 8, "-1")
            tag_with_mid3v2(p, jpeg)
        jobs.append(v24)

    # ffmpeg's own tags, ID3v2.3 (UTF-16 where a text needs it) and ID3v2.4,
    # with a cover and its ID3v1 tag.
    for version in (3, 4):
        path = maker.claim("ffmpeg-v2.%d" % version, "ffmpeg", "ffmpeg-96-16000-joint")
        jobs.append(lambda p=path, v=version: tag_with_ffmpeg(maker, p, "ffmpeg-96-16000-joint", v, jpeg))

    # lame's own tags, in Latin-1 and in UTF-16, with a cover.
    for name, audio_name, utf16, cover in [("lame-latin1", "mpeg2-64-joint", False, gif),
                                           ("lame-utf16", "vbr-v0-44100-joint", True, png)]:
        path = maker.claim(name, "lame", audio_name)
        jobs.append(lambda p=path, a=audio_name, u=utf16, c=cover: tag_with_lame(maker, p, a, u, c))

    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        for done in [pool.submit(job) for job in jobs]:
            done.result()

    manifest = []
    for name, tool, audio_name in maker.made:
        entry = {"file": name + ".mp3", "tool": tool, "audio": audio_name}
        entry.update(mutagen_view(maker.path(name + ".mp3")))
        manifest.append(entry)
    shutil.rmtree(maker.work)
    with open(os.path.join(out, "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)


if __name__ == "__main__":
    made_once(sys.argv[1], __file__, make)
