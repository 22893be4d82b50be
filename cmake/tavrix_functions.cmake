# Functions of the build that more than one folder of the tree calls.

# Where a program finds a file of the installation: build_macro names the
# file's place in this build (empty in a relocatable build, whose programs
# never look there), from_bindir_macro the installed file's place relative
# to the folder of the installed program.
#   tavrix_file_places(target build_macro build_path from_bindir_macro installed_path)
function(tavrix_file_places target build_macro build_path from_bindir_macro installed_path)
  file(RELATIVE_PATH from_bindir ${CMAKE_INSTALL_FULL_BINDIR} ${installed_path})
  target_compile_definitions(${target} PRIVATE
    ${build_macro}="$<$<NOT:$<BOOL:${TAVRIX_RELOCATABLE}>>:${build_path}>"
    ${from_bindir_macro}="${from_bindir}")
endfunction()

# A Windows program's application manifest as its resource: NAME.manifest.in
# and NAME.rc.in of the current source folder, configured into the current
# binary folder. The manifest names the processor of this build as
# @TAVRIX_MANIFEST_ARCHITECTURE@, the .rc file names the configured manifest
# as @manifest_variable@; out is the .rc file, built again when the manifest
# changes.
#   tavrix_manifest_resource(out name manifest_variable)
function(tavrix_manifest_resource out name manifest_variable)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(TAVRIX_MANIFEST_ARCHITECTURE amd64)
  else()
    set(TAVRIX_MANIFEST_ARCHITECTURE x86)
  endif()
  set(${manifest_variable} ${CMAKE_CURRENT_BINARY_DIR}/${name}.manifest)
  set(resource ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
  configure_file(${name}.manifest.in ${${manifest_variable}} @ONLY)
  configure_file(${name}.rc.in ${resource} @ONLY)
  set_source_files_properties(${resource} PROPERTIES OBJECT_DEPENDS ${${manifest_variable}})
  set(${out} ${resource} PARENT_SCOPE)
endfunction()
