"""The tags of MP3 files through the Tavrix control.

read() and read_many() report a file as one line of `tavrix read --json`
does; Tavrix is the control itself, with its members under their own names;
`python -m tavrix.scan ROOT` reads a whole library as a Dask bag.
"""
import os as _os

from ._errors import TavrixError
from ._tavrix import (Picture, Tavrix, __version__, propEmphasis, propHaveTag, propMode, read, read_line,
                      read_many)

__all__ = ["DEMO_FILE", "Picture", "Tavrix", "TavrixError", "propEmphasis", "propHaveTag", "propMode", "read",
           "read_line", "read_many"]

# The demo file that `tavrix read` reads when it is given none, shipped with
# the package.
DEMO_FILE = _os.path.join(_os.path.dirname(__file__), "demo.mp3")
