# Unity build: the sources of a target compile in batches of eight, each
# batch as one translation unit, so the Qt and GoogleTest headers they share
# are read and their templates compiled once a batch rather than once a file.
# The sources of one batch share one translation unit: names in their
# anonymous namespaces must differ (on a clash the compiler names both
# definitions). -DMEDL_UNITY_BUILD=OFF compiles every source on its own.
#
# Which sources share a batch follows from their order in the target's list,
# so a clash would show only when two sources happen to fall into one batch:
# adding a source in its natural place could break sources nobody touched.
# The unity check keeps that from happening: every target that medl_unity
# names and whose sources fill more than one batch also compiles all of its
# batched sources as one translation unit, for syntax only (target
# <target>.unitycheck, part of the build), so a name that two of its sources
# define fails the build whatever the batches (with MEDL_UNITY_BUILD=OFF,
# every target of more than one source is checked, so that the tree stays
# fit for the batches). It runs again when one of the sources or a header
# they include changes.
option(MEDL_UNITY_BUILD "Compile the tests and the Qt views in batches of eight sources" ON)
set(MEDL_UNITY_BATCH_SIZE 8)

function(medl_unity target)
  if(MEDL_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MEDL_UNITY_BATCH_SIZE})
  endif()
  # At the end of the directory, when the target has all its sources.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL medl_unity_check [[${target}]] ALL)")
endfunction()

# The sources of target that a unity build puts into its batches: the C++
# sources not marked SKIP_UNITY_BUILD_INCLUSION, as absolute paths, in the
# order of the target.
function(medl_unity_sources target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(batched "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cxx|cc)$")
      continue()
    endif()
    get_source_file_property(skip ${source} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
    list(APPEND batched ${path})
  endforeach()
  set(${out} ${batched} PARENT_SCOPE)
endfunction()

# Writes the translation unit that includes every batched source of target
# (as a batch of CMake's does) and sets out to the command that compiles it
# for syntax only with the target's include directories, definitions and
# options; sources_out gets the sources.
function(medl_unity_check_command target out sources_out)
  medl_unity_sources(${target} sources)
  set(tu ${CMAKE_CURRENT_BINARY_DIR}/${target}.unitycheck.cpp)
  set(content "/* Every batched source of ${target} in one translation unit (cmake/Unity.cmake). */\n")
  foreach(source IN LISTS sources)
    string(APPEND content "#include \"${source}\"\n")
  endforeach()
  file(GENERATE OUTPUT ${tu} CONTENT "${content}")

  # Without the compiler's own folders, as the build has them (an -I of one
  # would break the #include_next of the standard headers).
  set(implicit "")
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" dir "${dir}")
    list(APPEND implicit "${dir}")
  endforeach()
  list(JOIN implicit "|" implicit)
  set(includes "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>>")
  if(implicit)
    set(includes "$<FILTER:${includes},EXCLUDE,^(${implicit})$>")
  endif()
  set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  set(options "$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>")
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  # Errors only: the batches' own compiles give the warnings.
  set(${out}
      ${CMAKE_CXX_COMPILER} ${flags} ${CMAKE_CXX${CMAKE_CXX_STANDARD}_STANDARD_COMPILE_OPTION} -fPIC
      "$<$<BOOL:${includes}>:-I$<JOIN:${includes},$<SEMICOLON>-I>>"
      "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},$<SEMICOLON>-D>>"
      "$<$<BOOL:${options}>:${options}>"
      -w -fsyntax-only ${tu}
      PARENT_SCOPE)
  set(${sources_out} ${sources} PARENT_SCOPE)
endfunction()

# The unity check of target: a stamp that the build makes (with ALL, as part
# of every build) when all the target's batched sources compile as one. A
# target whose sources fit into one batch needs none while the batches are
# on: its one batch is that translation unit.
function(medl_unity_check target)
  medl_unity_sources(${target} sources)
  list(LENGTH sources count)
  if(count LESS_EQUAL 1 OR (MEDL_UNITY_BUILD AND count LESS_EQUAL ${MEDL_UNITY_BATCH_SIZE}))
    return()
  endif()
  medl_unity_check_command(${target} command sources)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.unitycheck.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${command} -MD -MF ${stamp}.d -MT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/${target}.unitycheck.cpp ${sources}
    DEPFILE ${stamp}.d
    COMMENT "Checking that no two sources of ${target} define one name (cmake/Unity.cmake)"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${target}.unitycheck ${ARGN} DEPENDS ${stamp})
endfunction()
