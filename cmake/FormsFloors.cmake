# The floors of src/forms: its folders from the bottom up. A source of a
# folder includes headers of its own folder and of the folders below it,
# never of a folder above (src/forms/README.md says why each stands where it
# does). A new folder goes into this list at its place.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.22)
endif()
set(MEDL_FORMS_FLOORS ixport print qt bases dialogs settings labels grid main)

# Fails, naming every file and include that breaks the order, when a source
# or header under forms_dir (a folder laid out as src/forms) includes a
# header of a higher folder ("forms/<folder>/..."), climbs out of its folder
# by a relative path ("../"), or lies in a folder that is not in the list.
function(medl_check_forms_floors forms_dir)
  file(GLOB entries LIST_DIRECTORIES true "${forms_dir}/*")
  set(faults "")
  foreach(entry IN LISTS entries)
    get_filename_component(folder "${entry}" NAME)
    if(IS_DIRECTORY "${entry}" AND NOT folder IN_LIST MEDL_FORMS_FLOORS)
      string(APPEND faults "\n  ${folder}/: a folder that is not in MEDL_FORMS_FLOORS (cmake/FormsFloors.cmake)")
    endif()
  endforeach()
  file(GLOB_RECURSE sources RELATIVE "${forms_dir}" "${forms_dir}/*.h" "${forms_dir}/*.cpp")
  list(SORT sources)
  foreach(source IN LISTS sources)
    string(REGEX MATCH "^[^/]+" folder "${source}")
    list(FIND MEDL_FORMS_FLOORS "${folder}" floor)
    if(floor EQUAL -1)
      continue()  # its folder is told above
    endif()
    file(STRINGS "${forms_dir}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*).*$" "\\1" header "${line}")
      if(header MATCHES "(^|/)\\.\\./")
        string(APPEND faults "\n  ${source}: #include \"${header}\" climbs out of its folder; name the header from src (\"forms/<folder>/...\")")
      elseif(header MATCHES "^forms/([^/]+)/")
        set(target "${CMAKE_MATCH_1}")
        list(FIND MEDL_FORMS_FLOORS "${target}" target_floor)
        if(target_floor GREATER floor)
          string(APPEND faults "\n  ${source}: #include \"${header}\": ${folder} stands below ${target}")
        elseif(target_floor EQUAL -1)
          string(APPEND faults "\n  ${source}: #include \"${header}\": ${target} is not in MEDL_FORMS_FLOORS")
        endif()
      endif()
    endforeach()
  endforeach()
  if(faults)
    string(REPLACE ";" " " order "${MEDL_FORMS_FLOORS}")
    message(FATAL_ERROR "A folder of src/forms includes a higher one (the floors from the bottom up: ${order}):${faults}")
  endif()
endfunction()

# As a script: cmake -DMEDL_FORMS_DIR=<folder> -P cmake/FormsFloors.cmake
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT MEDL_FORMS_DIR)
    message(FATAL_ERROR "Give the folder to check: -DMEDL_FORMS_DIR=<folder>")
  endif()
  medl_check_forms_floors("${MEDL_FORMS_DIR}")
endif()
