"""The tags of MP3 files through the Tavrix control.

read() and read_many() report a file as one line of `tavrix read --json`
does; Tavrix is the control itself, with its members under their own names;
`python -m tavrix.scan ROOT` reads a whole library as a Dask bag.
"""
from __future__ import annotations

import os as _os
from typing import TYPE_CHECKING, Iterable, Iterator, Literal, Union

from . import _tavrix
from ._errors import TavrixError
from ._tavrix import (Picture, Report, ReportError, ReportFrame, ReportPicture, Tavrix, __version__, propEmphasis,
                      propHaveTag, propMode)

if TYPE_CHECKING:
    Path = Union[str, bytes, "_os.PathLike[str]", "_os.PathLike[bytes]"]
    Pictures = Literal["decode", "header", "none"]
    Errors = Literal["report", "raise"]

__all__ = ["DEMO_FILE", "Picture", "Report", "ReportError", "ReportFrame", "ReportPicture", "Tavrix", "TavrixError",
           "propEmphasis", "propHaveTag", "propMode", "read", "read_line", "read_many", "thread_limit"]

# The demo file that `tavrix read` reads when it is given none, shipped with
# the package.
DEMO_FILE = _os.path.join(_os.path.dirname(__file__), "demo.mp3")


def read(path: Path, trim: bool = True, picture_bytes: bool = False, errors: Errors = "raise", *,
         pictures: Pictures = "decode", picture_data: bool = False) -> Report:
    """Reads the file as `tavrix read --json` reads it and returns that
    line's object: the keys and values of one JSON line, in its order
    (Filename, HaveTag, Song ... Trim, the six frame lists, MCDI, Pictures,
    Messages, Events, and Stopped when the Read passed over the frames of an
    ID3v2 tag of another version or with unsynchronisation).
    Filename is the name as os.fsdecode gives it, so that a name that is no
    UTF-8 comes back as it was given.

    path is a str, bytes or a path object. trim is the control's Trim.
    A failed Read raises its TavrixError; errors="report" returns the report
    with the error under "Error" instead, as the line has it.

    pictures says how the tag's pictures are read: "decode" as the control
    does, "header" their type and size from the checks of their headers alone
    (no decoding; a header the checks refuse is error 481 as when decoding),
    "none" not at all (each slot keeps its description, with type and size 0).
    picture_data adds to each entry of Pictures the picture as the tag
    stores it, "MimeType" and "Data" (bytes). picture_bytes adds the decoded
    picture as a PNG image under "Png" (None for a slot without a picture).
    The GIL is released while the file is read."""
    return _tavrix._read(path, trim, pictures, picture_data, picture_bytes, errors)


def read_line(path: Path, trim: bool = True, errors: Errors = "report", *, pictures: Pictures = "decode",
              picture_data: bool = False) -> str:
    """The line that `tavrix read --json` prints for the file, without its
    line end, byte for byte as the command prints it: a failed Read is in
    the line, under "Error", unless errors="raise". A picture's Data is in
    base64 there, and a name that is no UTF-8 has its bytes under
    "FilenameBytes", in base64."""
    return _tavrix._read_line(path, trim, pictures, picture_data, errors)


def read_many(paths: Iterable[Path], threads: int = 1, trim: bool = True, picture_bytes: bool = False,
              errors: Errors = "report", as_json: bool = False, *, pictures: Pictures = "decode",
              picture_data: bool = False) -> Iterator[Union[Report, str]]:
    """Reads the files as read() does and yields one result per path, in the
    order of paths, which may be any iterable (it is consumed as the reading
    goes). A failed Read is reported under "Error" unless errors="raise",
    which raises its TavrixError when its result is due.

    threads controls (one for each thread) read ahead of the results with the
    GIL released; with 1, each file is read when its result is asked for.
    threads beyond thread_limit() (four for each of the machine's cores) is a
    ValueError, and a thread that the system cannot start is a RuntimeError,
    with none of the others left running. as_json yields each file's line as
    read_line() gives it in place of the object. The iterator may be shared by
    Python threads: their turns are taken one after the other."""
    return _tavrix._read_many(paths, threads, trim, pictures, picture_data, picture_bytes, errors, as_json)


def thread_limit() -> int:
    """The most threads that read_many() takes: four for each of the
    machine's cores (os.cpu_count())."""
    return _tavrix._thread_limit()
