#!/usr/bin/python3
"""Reads each file with mutagen as a tagging program would: the tag facts,
every ID3v2 frame, the audio properties. Prints how many files it read."""
import sys

from mutagen.mp3 import MP3


def text(tags, frame_id):
    frame = tags.get(frame_id)
    return str(frame) if frame is not None else ""


def main():
    read_ok = failed = chars = 0
    for path in sys.argv[1:]:
        try:
            audio = MP3(path)
            tags = audio.tags
            if tags is not None:
                for frame_id in ("TIT2", "TPE1", "TALB", "TYER", "TRCK", "TCON"):
                    chars += len(text(tags, frame_id))
                chars += sum(len(str(c)) for c in tags.getall("COMM"))
                for frame in tags.values():
                    chars += len(frame.FrameID) + len(frame.pprint())
            info = audio.info
            chars += info.bitrate + info.sample_rate + int(info.length)
            read_ok += 1
        except Exception as e:  # a reader of many files goes on after one fails
            print("%s: %s" % (path, e), file=sys.stderr)
            failed += 1
    print("%d files read, %d failed (%d)" % (read_ok, failed, chars & 1))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
