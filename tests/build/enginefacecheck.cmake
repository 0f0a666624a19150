# Runs the check of the engine's face (cmake/EngineFace.cmake) on the probe
# tree tests/build/engineface, laid out as src, and fails unless it refuses
# the tree naming exactly the files and includes that reach inside:
#   cmake -DCHECK=<EngineFace.cmake> -DSRC=<probe tree> -P enginefacecheck.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/probecheck.cmake)

execute_process(COMMAND ${CMAKE_COMMAND} -DMEDL_SRC_DIR=${SRC} -P ${CHECK}
                RESULT_VARIABLE rc ERROR_VARIABLE told OUTPUT_VARIABLE told_out)
string(APPEND told "${told_out}")

set(expected
  "model/inside.h: #include \"isam/filer.h\": the engine's inside"
  "reports/climbs.cpp: #include \"../isam/btree.h\": the engine's inside"
  "windows/angled.cpp: #include \"isam/pagecache.h\": the engine's inside")

# forms/labels/face.h includes only the face; the engine's own files may
# include anything of it.
medl_expect_refusal("reaches inside the engine" "${rc}" "${told}" "${expected}" "forms/labels/face.h;isam/inner.cpp" "keeps to the face")
if(probe_faults)
  message(FATAL_ERROR "The check of the engine's face:${probe_faults}\nIt said:\n${told}")
endif()
