"""The control's runtime errors as Python exceptions."""
import errno

__all__ = ["TavrixError"]


class TavrixError(Exception):
    """A runtime error of the control: number (e.g. 53), description, the
    platform's standard text for it ("File not found"), and detail, where in
    the file it arose ("" when the error tells no more than its number).

    Each error is also the standard exception that a Python program catches
    for it: IndexError for 9 (subscript out of range), TypeError for 13
    (type mismatch), OverflowError for 6, AttributeError for 382 and 393 (a
    property that cannot be set at design time, or at all), and an OSError
    for the errors of file access, FileNotFoundError for 53 and 76 and
    PermissionError for 70, with the file's name as filename."""

    number: int
    description: str
    detail: str

    def __str__(self):
        text = "Error %d: %s" % (self.number, self.description)
        if self.detail:
            text += " (%s)" % self.detail
        return text


class TavrixIndexError(TavrixError, IndexError):
    """Subscript out of range (9): a frame number outside the list, or a
    genre number outside 0 to 255."""


class TavrixTypeError(TavrixError, TypeError):
    """Type mismatch (13)."""


class TavrixOverflowError(TavrixError, OverflowError):
    """Overflow (6): a number beyond the width of its value."""


class TavrixAttributeError(TavrixError, AttributeError):
    """A property that cannot be set: at design time (382), or at all, as a
    read-only one at run time (393)."""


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

# The other errors that a standard class stands for.
_STANDARD_ERRORS = {
    6: TavrixOverflowError,
    9: TavrixIndexError,
    13: TavrixTypeError,
    382: TavrixAttributeError,
    393: TavrixAttributeError,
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
        error = _STANDARD_ERRORS.get(number, TavrixError)(number, description)
    error.number = number
    error.description = description
    error.detail = detail
    return error
