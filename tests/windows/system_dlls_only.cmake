# Fails unless each program imports only DLLs of the system: the compiler's
# run-time libraries are linked in, and nothing is shipped beside them.
#   cmake -DOBJDUMP=... -DPROGRAMS="a.exe;b.exe" -P system_dlls_only.cmake
cmake_minimum_required(VERSION 3.20)
set(system_dlls
  kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll shlwapi.dll ole32.dll oleaut32.dll
  comctl32.dll comdlg32.dll uuid.dll version.dll msvcrt.dll ucrtbase.dll)
foreach(program IN LISTS PROGRAMS)
  execute_process(COMMAND ${OBJDUMP} -p ${program} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(SEND_ERROR "${OBJDUMP} could not read ${program}")
    continue()
  endif()
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
  set(names "")
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" name "${import}")
    string(STRIP "${name}" name)
    string(TOLOWER "${name}" lower)
    list(APPEND names ${name})
    if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-")
      message(SEND_ERROR "${program} imports ${name}, which is no system DLL")
    endif()
  endforeach()
  if(NOT names)
    message(SEND_ERROR "no imports found in ${program}")
  endif()
  message(STATUS "${program}: ${names}")
endforeach()
