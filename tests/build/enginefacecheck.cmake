# Runs the check of the engine's face (cmake/EngineFace.cmake) on the probe
# tree tests/build/engineface, laid out as src, and fails unless it refuses
# the tree naming exactly the files and includes that reach inside:
#   cmake -DCHECK=<EngineFace.cmake> -DSRC=<probe tree> -P enginefacecheck.cmake
cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND ${CMAKE_COMMAND} -DMEDL_SRC_DIR=${SRC} -P ${CHECK}
                RESULT_VARIABLE rc ERROR_VARIABLE told OUTPUT_VARIABLE told_out)
string(APPEND told "${told_out}")

set(expected
  "model/inside.h: #include \"isam/filer.h\": the engine's inside"
  "reports/climbs.cpp: #include \"../isam/btree.h\": the engine's inside"
  "windows/angled.cpp: #include \"isam/pagecache.h\": the engine's inside")

set(faults "")
if(rc EQUAL 0)
  string(APPEND faults "\n  the check passed a tree that reaches inside the engine")
endif()
foreach(line IN LISTS expected)
  string(FIND "${told}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND faults "\n  not told: ${line}")
  endif()
endforeach()
# forms/labels/face.h includes only the face; the engine's own files may
# include anything of it.
foreach(kept "forms/labels/face.h" "isam/inner.cpp")
  if(told MATCHES "${kept}")
    string(APPEND faults "\n  told ${kept}, which keeps to the face")
  endif()
endforeach()
string(REGEX MATCHALL "\n    [a-z]+/[^ \n]*: " lines "${told}")
list(LENGTH lines count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  string(APPEND faults "\n  told ${count} faults where the probe tree has ${wanted}")
endif()
if(faults)
  message(FATAL_ERROR "The check of the engine's face:${faults}\nIt said:\n${told}")
endif()
