# The Qt build boundary: the controller libraries link no Qt at all, so a
# controller source that includes a Qt header does not build. Only the view
# libraries (medl_forms_qt, medl_windows_qt), the program and the tests and
# benchmarks that drive views link Qt.

# The controller libraries, from the bottom layer up.
set(MEDL_CONTROLLER_LIBRARIES medl_base medl_isam medl_model medl_forms medl_reports medl_exchange medl_windows)

# Sets out to the first Qt library that target links, directly or through
# the link interface of a library it links ("a -> b -> Qt6::Widgets"), or
# to "" when it links none.
function(medl_qt_link_path target path out)
  get_property(seen GLOBAL PROPERTY MEDL_QT_BOUNDARY_SEEN)
  if(target IN_LIST seen)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY MEDL_QT_BOUNDARY_SEEN ${target})
  get_target_property(type ${target} TYPE)
  set(links "")
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  foreach(link IN LISTS links)
    # $<LINK_ONLY:x> and the like name x.
    string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
    if(link MATCHES "^Qt[0-9]*::" OR link MATCHES "(^|/)libQt[0-9]")
      set(${out} "${path} -> ${link}" PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${link})
      medl_qt_link_path(${link} "${path} -> ${link}" found)
      if(found)
        set(${out} "${found}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Fails the configuration when a controller library links Qt.
function(medl_check_qt_boundary)
  foreach(library IN LISTS MEDL_CONTROLLER_LIBRARIES)
    set_property(GLOBAL PROPERTY MEDL_QT_BOUNDARY_SEEN "")
    medl_qt_link_path(${library} ${library} found)
    if(found)
      message(FATAL_ERROR "The controller library ${library} links Qt (${found}): "
                          "Qt belongs in medl_forms_qt, medl_windows_qt and the program only.")
    endif()
  endforeach()
endfunction()
