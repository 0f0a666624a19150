# Runs the floor check of src/forms (cmake/FormsFloors.cmake) on the probe
# tree tests/build/floors, laid out as src/forms, and fails unless it refuses
# the tree naming exactly the files and includes that break the floors:
#   cmake -DCHECK=<FormsFloors.cmake> -DFORMS=<probe tree> -P floorscheck.cmake
cmake_minimum_required(VERSION 3.22)

execute_process(COMMAND ${CMAKE_COMMAND} -DMEDL_FORMS_DIR=${FORMS} -P ${CHECK}
                RESULT_VARIABLE rc ERROR_VARIABLE told OUTPUT_VARIABLE told_out)
string(APPEND told "${told_out}")

set(expected
  "print/angled.h: #include \"forms/qt/qttext.h\": print stands below qt"
  "print/climbs.cpp: #include \"../main/emainform.h\" climbs out of its folder"
  "print/reachesup.h: #include \"forms/main/emainform.h\": print stands below main"
  "labels/nowhere.h: #include \"forms/nowhere/x.h\": nowhere is not in MEDL_FORMS_FLOORS"
  "spare/: a folder that is not in MEDL_FORMS_FLOORS")

set(faults "")
if(rc EQUAL 0)
  string(APPEND faults "\n  the check passed a tree that breaks the floors")
endif()
foreach(line IN LISTS expected)
  string(FIND "${told}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND faults "\n  not told: ${line}")
  endif()
endforeach()
# bases/below.h includes only its own folder and lower ones.
if(told MATCHES "bases/below.h")
  string(APPEND faults "\n  told bases/below.h, which keeps to the floors")
endif()
string(REGEX MATCHALL "\n    [a-z]+/[^ \n]*: " lines "${told}")
list(LENGTH lines count)
list(LENGTH expected wanted)
if(NOT count EQUAL wanted)
  string(APPEND faults "\n  told ${count} faults where the probe tree has ${wanted}")
endif()
if(faults)
  message(FATAL_ERROR "The floor check of src/forms:${faults}\nIt said:\n${told}")
endif()
