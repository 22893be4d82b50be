# Runs tavrix.exe (under Wine) and the Linux host on the same files, each in a
# folder of its own with the same names, and fails on any difference in what
# they print or write, aside from what belongs to the platform: the texts of
# errors, the bytes of PNG images (their pixels are compared).
#   cmake -DWINDOWS_HOST=tavrix.exe -DEMULATOR=wine-run -DLINUX_HOST=tavrix
#         -DFILES=folder -DWORK=folder [-DGM=gm] -P compare_hosts.cmake
cmake_minimum_required(VERSION 3.21)

if(NOT LINUX_HOST OR NOT EXISTS "${LINUX_HOST}")
  message("skipped: no Linux host to compare with (TAVRIX_LINUX_HOST)")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
file(GLOB made "${FILES}/*.mp3")
foreach(side win lin)
  file(MAKE_DIRECTORY "${WORK}/${side}")
  file(COPY ${made} DESTINATION "${WORK}/${side}")
  # A name beyond ASCII, which reaches tavrix.exe as UTF-16.
  file(COPY_FILE "${FILES}/v1.mp3" "${WORK}/${side}/ü ☃.mp3")
  file(COPY_FILE "${FILES}/full.mp3" "${WORK}/${side}/saved.mp3")
  file(WRITE "${WORK}/${side}/requests.txt"
    "put Filename \"full.mp3\"\ncall Read\ncall TextFrameNum\ncall DecodeTCON \"(17)(RX)\"\n"
    "put PictureID 4\nget Picture\nget PictureDescription\nsave-form form.json\nload-form form.json\n"
    "get Filename\nput Song 12\n")
endforeach()

set(failures 0)

# Runs one command on both sides; sets <name>_win_out, <name>_lin_out and the
# same for err and status.
function(on_both name)
  cmake_parse_arguments(arg "" "INPUT" "" ${ARGN})
  set(input /dev/null)
  foreach(side win lin)
    if(arg_INPUT)
      set(input "${WORK}/${side}/${arg_INPUT}")
    endif()
    if(side STREQUAL win)
      set(program ${EMULATOR} ${WINDOWS_HOST})
    else()
      set(program ${LINUX_HOST})
    endif()
    # Into files, not pipes: the Wine server that the first program starts
    # inherits them and outlives it by seconds.
    execute_process(COMMAND ${program} ${arg_UNPARSED_ARGUMENTS}
      WORKING_DIRECTORY "${WORK}/${side}" INPUT_FILE "${input}"
      OUTPUT_FILE "${WORK}/${side}.out" ERROR_FILE "${WORK}/${side}.err" RESULT_VARIABLE status)
    file(READ "${WORK}/${side}.out" out)
    file(READ "${WORK}/${side}.err" err)
    # file(READ) drops the CR of a CR LF; the bytes show it.
    foreach(stream out err)
      file(READ "${WORK}/${side}.${stream}" bytes HEX)
      if(bytes MATCHES "^(..)*0d0a")
        message(SEND_ERROR "${name}: ${side} ends its lines on standard ${stream} with CR LF")
      endif()
    endforeach()
    set(${name}_${side}_out "${out}" PARENT_SCOPE)
    set(${name}_${side}_err "${err}" PARENT_SCOPE)
    set(${name}_${side}_status "${status}" PARENT_SCOPE)
  endforeach()
endfunction()

function(expect_same what win lin)
  if(NOT win STREQUAL lin)
    message(SEND_ERROR "${what} differs\n--- tavrix.exe:\n${win}\n--- Linux host:\n${lin}")
  endif()
endfunction()

function(expect_same_run name)
  expect_same("${name}: exit status" "${${name}_win_status}" "${${name}_lin_status}")
  expect_same("${name}: standard output" "${${name}_win_out}" "${${name}_lin_out}")
endfunction()

# The part of a JSON Lines object of read that is the platform's own: an
# error's text is the system's (its number and detail are kept).
function(platform_neutral line out)
  string(JSON error ERROR_VARIABLE none GET "${line}" Error)
  if(NOT none)
    string(JSON line REMOVE "${line}" Error Description)
  endif()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# What a host prints on standard error about the files it was given: the
# lines that start with a file's name, each error's text aside.
function(file_lines text out)
  json_lines("${text}" lines)
  set(kept)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[^:/\\\\]+\\.mp3: ")
      string(REGEX REPLACE "Error ([0-9]+): .*" "Error \\1" line "${line}")
      list(APPEND kept "${line}")
    endif()
  endforeach()
  set(${out} "${kept}" PARENT_SCOPE)
endfunction()

function(json_lines text out)
  string(REPLACE ";" "\\;" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# save first, so that read shows what each side wrote.
on_both(save save --song "Sóng ☃" --artist "Café" --genre Rock --track 12 saved.mp3)
expect_same_run(save)
file_lines("${save_win_err}" win_warnings)
file_lines("${save_lin_err}" lin_warnings)
expect_same("save: warnings" "${win_warnings}" "${lin_warnings}")
file(SHA256 "${WORK}/win/saved.mp3" win_saved)
file(SHA256 "${WORK}/lin/saved.mp3" lin_saved)
expect_same("save: the file written" "${win_saved}" "${lin_saved}")

set(read_files full.mp3 covers.mp3 v1.mp3 v24.mp3 unsync.mp3 short.mp3 missing.mp3 "ü ☃.mp3" saved.mp3)
on_both(read read --json --pictures pictures ${read_files})
expect_same("read: exit status" "${read_win_status}" "${read_lin_status}")
file_lines("${read_win_err}" win_errors)
file_lines("${read_lin_err}" lin_errors)
expect_same("read: errors and stop reasons" "${win_errors}" "${lin_errors}")
json_lines("${read_win_out}" win_lines)
json_lines("${read_lin_out}" lin_lines)
list(LENGTH read_files files_count)
list(LENGTH win_lines win_count)
list(LENGTH lin_lines lin_count)
expect_same("read: the number of JSON lines" "${win_count}" "${files_count}")
expect_same("read: the number of JSON lines" "${lin_count}" "${files_count}")
if(win_count EQUAL files_count AND lin_count EQUAL files_count)
  math(EXPR last "${files_count} - 1")
  foreach(i RANGE ${last})
    list(GET win_lines ${i} win_line)
    list(GET lin_lines ${i} lin_line)
    list(GET read_files ${i} file)
    platform_neutral("${win_line}" win_line)
    platform_neutral("${lin_line}" lin_line)
    expect_same("read --json ${file}" "${win_line}" "${lin_line}")
  endforeach()
endif()

# The pictures each side wrote: the same names, the same pixels. Slot 0 (of
# full.mp3 and saved.mp3) and slot 10 of covers.mp3 hold JPEG pictures,
# whose decoders may round differently; their sizes are in the JSON lines.
file(GLOB win_pictures RELATIVE "${WORK}/win/pictures" "${WORK}/win/pictures/*.png")
file(GLOB lin_pictures RELATIVE "${WORK}/lin/pictures" "${WORK}/lin/pictures/*.png")
expect_same("read --pictures: the files written" "${win_pictures}" "${lin_pictures}")
if(NOT lin_pictures)
  message(SEND_ERROR "read --pictures wrote no picture")
endif()
if(GM)
  foreach(picture IN LISTS lin_pictures)
    if(picture MATCHES "slot-00|covers-slot-10")
      continue()
    endif()
    foreach(side win lin)
      execute_process(COMMAND ${GM} convert "${WORK}/${side}/pictures/${picture}" "rgba:${WORK}/${side}/pixels"
        RESULT_VARIABLE status)
      file(SHA256 "${WORK}/${side}/pixels" ${side}_pixels)
    endforeach()
    expect_same("read --pictures: the pixels of ${picture}" "${win_pixels}" "${lin_pixels}")
  endforeach()
endif()

# The listing for a person and the batch host's totals.
on_both(listing read ${read_files})
expect_same_run(listing)
on_both(summary read --summary ${read_files})
expect_same_run(summary)

on_both(dispatch dispatch INPUT requests.txt)
expect_same_run(dispatch)
# The form files, their pictures' PNG bytes aside.
foreach(side win lin)
  file(READ "${WORK}/${side}/form.json" form)
  string(REGEX REPLACE "\"Png\": \"[^\"]*\"" "\"Png\": PNG" ${side}_form "${form}")
endforeach()
expect_same("dispatch: the form file" "${win_form}" "${lin_form}")

on_both(version --version)
expect_same_run(version)
on_both(tcon tcon "(17)(RX)(255)Café ☃")
expect_same_run(tcon)
on_both(typelib typelib)
expect_same_run(typelib)
on_both(about about)
expect_same_run(about)
on_both(usage read --no-such-option)
expect_same_run(usage)
expect_same("usage: message" "${usage_win_err}" "${usage_lin_err}")
