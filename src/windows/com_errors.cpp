/*
 * Maps a failed HRESULT to a runtime error number, first by unpacking a code that carries its own
 * number, then by a table in which several failures may share one error.
 */
#include "windows/com_errors.h"

#include <windows.h>
#include <oleauto.h>

#include "base/runtime_error.h"

namespace tavrix::windows_platform {

int errorNumberOfHresult(long hresult) {
    const auto code = static_cast<unsigned long>(hresult);
    // The low word is the number itself: 0x800A01E1 gives 0x01E1, which is 481.
    if ((code & 0xFFFF0000u) == 0x800A0000u) return static_cast<int>(code & 0xFFFFu);
    switch (hresult) {
        case DISP_E_OVERFLOW: return err::Overflow;
        case DISP_E_TYPEMISMATCH:
        case DISP_E_BADVARTYPE: return err::TypeMismatch;
        case DISP_E_UNKNOWNNAME:
        case DISP_E_MEMBERNOTFOUND: return err::NoSuchMember;
        case DISP_E_BADPARAMCOUNT:
        case DISP_E_PARAMNOTOPTIONAL: return err::WrongArgumentCount;
        case E_OUTOFMEMORY: return err::OutOfMemory;
        case REGDB_E_CLASSNOTREG:
        case CO_E_CLASSSTRING:
        case REGDB_E_IIDNOTREG: return err::CannotCreateObject;
        default: return err::InvalidProcedureCall;
    }
}

}  // namespace tavrix::windows_platform
