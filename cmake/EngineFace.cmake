# The engine's face: the headers of src/isam that the layers above it
# include. Everything else in src/isam is the engine's inside, reached
# through the facade (src/isam/README.md says what each header holds and
# why these five face up). A header that faces up goes into this list.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.22)
endif()
set(MEDL_ENGINE_FACE efiler.h btfileio.h isamerrors.h btbase.h isamtool.h)

# Fails, naming every file and include that breaks it, when a source or
# header under src_dir (a folder laid out as src) outside src/isam includes
# a header of src/isam that is not in the list, by any path ("isam/...",
# "../isam/...", in quotes or angles).
function(medl_check_engine_face src_dir)
  file(GLOB_RECURSE sources RELATIVE "${src_dir}" "${src_dir}/*.h" "${src_dir}/*.cpp")
  list(SORT sources)
  set(faults "")
  foreach(source IN LISTS sources)
    if(source MATCHES "^isam/")
      continue()  # the engine itself
    endif()
    file(STRINGS "${src_dir}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*).*$" "\\1" header "${line}")
      if(header MATCHES "(^|/)isam/(.+)$")
        set(inner "${CMAKE_MATCH_2}")
        if(NOT inner IN_LIST MEDL_ENGINE_FACE)
          string(APPEND faults "\n  ${source}: #include \"${header}\": the engine's inside, reach it through isam/efiler.h")
        endif()
      endif()
    endforeach()
  endforeach()
  if(faults)
    string(REPLACE ";" " " face "${MEDL_ENGINE_FACE}")
    message(FATAL_ERROR "A layer above the engine includes a header of src/isam that is not its face (${face}):${faults}")
  endif()
endfunction()

# As a script: cmake -DMEDL_SRC_DIR=<folder> -P cmake/EngineFace.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT MEDL_SRC_DIR)
    message(FATAL_ERROR "Give the folder to check: -DMEDL_SRC_DIR=<folder>")
  endif()
  medl_check_engine_face("${MEDL_SRC_DIR}")
endif()
