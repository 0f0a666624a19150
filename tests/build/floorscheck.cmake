# Runs the floor check of src/forms (cmake/FormsFloors.cmake) on the probe
# tree tests/build/floors, laid out as src/forms, and fails unless it refuses
# the tree naming exactly the files and includes that break the floors:
#   cmake -DCHECK=<FormsFloors.cmake> -DFORMS=<probe tree> -P floorscheck.cmake
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/probecheck.cmake)

execute_process(COMMAND ${CMAKE_COMMAND} -DMEDL_FORMS_DIR=${FORMS} -P ${CHECK}
                RESULT_VARIABLE rc ERROR_VARIABLE told OUTPUT_VARIABLE told_out)
string(APPEND told "${told_out}")

set(expected
  "print/angled.h: #include \"forms/qt/qttext.h\": print stands below qt"
  "print/climbs.cpp: #include \"../main/emainform.h\" climbs out of its folder"
  "print/reachesup.h: #include \"forms/main/emainform.h\": print stands below main"
  "labels/nowhere.h: #include \"forms/nowhere/x.h\": nowhere is not in MEDL_FORMS_FLOORS"
  "spare/: a folder that is not in MEDL_FORMS_FLOORS")

# bases/below.h includes only its own folder and lower ones.
medl_expect_refusal("breaks the floors" "${rc}" "${told}" "${expected}" "bases/below.h" "keeps to the floors")
if(probe_faults)
  message(FATAL_ERROR "The floor check of src/forms:${probe_faults}\nIt said:\n${told}")
endif()
