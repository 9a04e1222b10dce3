# Read by cpack when it runs (CPACK_PROJECT_CONFIG_FILE). The package's times are those of the
# last commit unless SOURCE_DATE_EPOCH says otherwise, so that the same commit gives the same
# package, byte for byte, wherever and whenever it is built.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C "${CPACK_PAXLY_SOURCE_DIR}" log -1 --format=%ct
                  OUTPUT_VARIABLE paxly_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE paxly_git_status ERROR_QUIET)
  if(paxly_git_status EQUAL 0 AND paxly_commit_time MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${paxly_commit_time}")
  endif()
endif()
