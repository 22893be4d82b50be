# What GraphicsMagick reads from each picture of a folder, as the Linux
# platform's pictures hold it: NAME.rgba, its pixels as 8-bit RGBA rows from
# the top, and NAME.size, "WIDTH HEIGHT".
#   cmake -DGM=gm -DFOLDER=folder -P gm_pixels.cmake
cmake_minimum_required(VERSION 3.21)
file(GLOB pictures RELATIVE "${FOLDER}" "${FOLDER}/*.png" "${FOLDER}/*.tif")
foreach(picture IN LISTS pictures)
  execute_process(COMMAND ${GM} convert "${picture}" -depth 8 "rgba:${picture}.rgba"
    WORKING_DIRECTORY "${FOLDER}" RESULT_VARIABLE converted)
  execute_process(COMMAND ${GM} identify -format "%w %h" "${picture}"
    WORKING_DIRECTORY "${FOLDER}" OUTPUT_FILE "${FOLDER}/${picture}.size" RESULT_VARIABLE identified)
  if(NOT converted EQUAL 0 OR NOT identified EQUAL 0)
    message(FATAL_ERROR "GraphicsMagick cannot read ${picture}")
  endif()
endforeach()
file(TOUCH "${FOLDER}/pixels.stamp")
