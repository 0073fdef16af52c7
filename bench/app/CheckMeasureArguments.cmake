# Runs a measurement program with a command line it does not take and fails unless the program
# ends with the usage exit code, prints its usage and writes nothing into its working folder.
#   cmake -DPROGRAM=<program> -DARGUMENTS=<arg>;... -DWORK=<empty folder> -P CheckMeasureArguments.cmake

cmake_minimum_required (VERSION 3.22)

file (REMOVE_RECURSE "${WORK}")
file (MAKE_DIRECTORY "${WORK}")

execute_process (COMMAND "${PROGRAM}" ${ARGUMENTS}
                 WORKING_DIRECTORY "${WORK}"
                 RESULT_VARIABLE status
                 OUTPUT_VARIABLE output
                 ERROR_VARIABLE errors
                 TIMEOUT 60)

file (GLOB written "${WORK}/*")
file (REMOVE_RECURSE "${WORK}")

if (NOT status STREQUAL "2")
    message (FATAL_ERROR "${PROGRAM} ${ARGUMENTS} ended with \"${status}\", not the usage exit code 2\n${output}${errors}")
endif()

if (NOT errors MATCHES "usage: ")
    message (FATAL_ERROR "${PROGRAM} ${ARGUMENTS} printed no usage:\n${output}${errors}")
endif()

if (written)
    message (FATAL_ERROR "${PROGRAM} ${ARGUMENTS} wrote ${written}")
endif()
