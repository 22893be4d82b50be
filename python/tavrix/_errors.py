"""The control's runtime errors as Python exceptions."""
import errno

__all__ = ["TavrixError"]


class TavrixError(Exception):
    """A runtime error of the control: number (e.g. 53), description, the
    platform's standard text for it ("File not found"), and detail, where in
    the file it arose ("" when the error tells no more than its number).
    Errors of file access are OSErrors as well: FileNotFoundError for 53,
    PermissionError for 70, and an OSError for the others (61, 75 ...), with
    the file's name as filename."""

    number: int
    description: str
    detail: str

    def __str__(self):
        text = "Error %d: %s" % (self.number, self.description)
        if self.detail:
            text += " (%s)" % self.detail
        return text


class TavrixFileError(TavrixError, OSError):
    """A runtime error of file access."""


class TavrixFileNotFoundError(TavrixFileError, FileNotFoundError):
    """File not found (53) or path not found (76)."""


class TavrixPermissionError(TavrixFileError, PermissionError):
    """Permission denied (70)."""


class TavrixFileExistsError(TavrixFileError, FileExistsError):
    """File already exists (58)."""


# The file errors of the automation runtime, with the system's error number
# where one stands for it. 62 (input past end of file) and 63 (bad record
# number) are left out: they say that the file's content is shorter than
# what it declares, not that the file could not be used.
_FILE_ERRORS = {
    52: (None, TavrixFileError),  # bad file name or number
    53: (errno.ENOENT, TavrixFileNotFoundError),
    54: (None, TavrixFileError),  # bad file mode
    55: (None, TavrixFileError),  # file already open
    57: (errno.EIO, TavrixFileError),  # device I/O error
    58: (errno.EEXIST, TavrixFileExistsError),
    61: (errno.ENOSPC, TavrixFileError),  # disk full
    67: (errno.EMFILE, TavrixFileError),  # too many files
    68: (errno.ENODEV, TavrixFileError),  # device unavailable
    70: (errno.EACCES, TavrixPermissionError),
    71: (None, TavrixFileError),  # disk not ready
    74: (errno.EXDEV, TavrixFileError),  # can't rename with different drive
    75: (None, TavrixFileError),  # path/file access error
    76: (errno.ENOENT, TavrixFileNotFoundError),  # path not found
}


def is_file_error(number):
    """Whether a runtime error of that number is raised as an OSError too."""
    return number in _FILE_ERRORS


def make_error(number, description, detail="", filename=None):
    """The exception of a runtime error; the extension module raises these."""
    if number in _FILE_ERRORS:
        code, cls = _FILE_ERRORS[number]
        error = cls(code, description, filename)
    else:
        error = TavrixError(number, description)
    error.number = number
    error.description = description
    error.detail = detail
    return error
