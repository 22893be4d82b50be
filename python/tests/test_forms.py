"""The saved form of a control whose PictureID names no picture slot: the
number may be set to anything (only a read of Picture needs a slot), so the
form is saved whole and gives the number back, here and in the command."""
import json
import os
import subprocess

import tavrix

# Past the last slot (20), before the first, and the ends of the 16-bit range.
PICTURE_IDS = [21, 25, -1, 32767, -32768]


def test_a_picture_id_past_the_slots_goes_back_and_forth():
    for picture_id in PICTURE_IDS:
        t = tavrix.Tavrix()
        t.Artist = "Kept"
        t.PictureID = picture_id
        form = t.save_form()
        saved = {row["Key"]: row for row in json.loads(form)["Properties"]}
        assert saved["PictureID"]["Value"] == picture_id
        u = tavrix.Tavrix.load_form(form)
        assert (u.PictureID, u.Artist) == (picture_id, "Kept"), picture_id


def test_the_command_loads_the_form_and_saves_it_again(tmp_path):
    cli = os.environ["TAVRIX_CLI"]
    for picture_id in PICTURE_IDS:
        t = tavrix.Tavrix()
        t.PictureID = picture_id
        path = tmp_path / "form.json"
        path.write_text(t.save_form())
        script = "load-form %s\nget PictureID\nsave-form %s\n" % (path, path)
        done = subprocess.run([cli, "dispatch"], input=script.encode(), stdout=subprocess.PIPE, check=True)
        replies = [json.loads(line) for line in done.stdout.decode().splitlines()]
        assert all("Ok" in r for r in replies), replies
        assert [r["Value"] for r in replies if "Value" in r] == [picture_id]
        assert tavrix.Tavrix.load_form(path.read_text()).PictureID == picture_id
