# Writes what `tavrix typelib` prints into OUTPUT:
#   cmake -DPROGRAM=tavrix.exe -DEMULATOR=wine-run -DOUTPUT=file.idl -P print_idl.cmake
execute_process(COMMAND ${EMULATOR} ${PROGRAM} typelib OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "${PROGRAM} typelib failed: ${result}")
endif()
