# Unity build: the sources of a target compile in batches of eight, each
# batch as one translation unit, so the Qt and GoogleTest headers they share
# are read and their templates compiled once a batch rather than once a file.
# The sources of one batch share one translation unit: names in their
# anonymous namespaces must differ (on a clash the compiler names both
# definitions). -DMEDL_UNITY_BUILD=OFF compiles every source on its own.
option(MEDL_UNITY_BUILD "Compile the tests and the Qt views in batches of eight sources" ON)

function(medl_unity target)
  if(MEDL_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()
