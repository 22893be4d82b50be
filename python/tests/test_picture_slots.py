"""read() reports the pictures of the first and the last slot (0 and 20) as
it reports any other, in a file tagged by a peer (mutagen) with pictures
drawn by another (GraphicsMagick's gm)."""
import subprocess

import tavrix


def png(width, height):
    return subprocess.run(["gm", "convert", "-size", "%dx%d" % (width, height), "xc:blue", "png:-"],
                          stdout=subprocess.PIPE, check=True).stdout


def test_the_first_and_the_last_slot_are_read(tmp_path):
    from mutagen.id3 import APIC, ID3
    path = tmp_path / "slots.mp3"
    path.write_bytes(b"\0" * 1000)
    tag = ID3()
    tag.add(APIC(encoding=0, mime="image/png", type=20, desc="Publisher", data=png(9, 2)))
    tag.add(APIC(encoding=0, mime="image/png", type=0, desc="Other", data=png(4, 5)))
    tag.save(path, v2_version=3)
    report = tavrix.read(path, picture_bytes=True)
    pictures = [{k: v for k, v in p.items() if k != "Png"} for p in report["Pictures"]]
    assert pictures == [
        {"PictureID": 0, "Description": "Other", "Type": 1, "Width": 4, "Height": 5},
        {"PictureID": 20, "Description": "Publisher", "Type": 1, "Width": 9, "Height": 2}]
    assert all(p["Png"].startswith(b"\x89PNG") for p in report["Pictures"])
