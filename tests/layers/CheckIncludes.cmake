# Fails when a source file includes a header of a higher floor than its own, or of a folder that
# its folder's limit leaves out (cmake/Kr5Floors.cmake: KR5_FLOORS, KR5_FLOOR_LIMITS).
#   cmake -DFLOORS=<Kr5Floors.cmake> -DSOURCE_ROOT=<src folder> -P CheckIncludes.cmake
#
# A file belongs to the deepest folder of the table that holds it. An include names its header
# beside the including file or from the source root; a header outside every folder of the table
# (a generated one) is not checked. Each wrong-way include is printed on a line of its own.

cmake_minimum_required (VERSION 3.22)

include ("${FLOORS}")

# The deepest folder of the table that holds the path (relative to the source root), or "".
function (find_floor_folder path result)
    set (found "")
    set (found_length 0)

    foreach (folder IN LISTS KR5_FLOORS)
        string (LENGTH "${folder}" length)

        if ((path STREQUAL folder OR path MATCHES "^${folder}/") AND length GREATER found_length)
            set (found "${folder}")
            set (found_length ${length})
        endif()
    endforeach()

    set (${result} "${found}" PARENT_SCOPE)
endfunction()

foreach (entry IN LISTS KR5_FLOOR_LIMITS)
    string (REGEX REPLACE "^([^:]+):.*$" "\\1" folder "${entry}")
    string (REGEX REPLACE "^[^:]+:[ ]*" "" allowed "${entry}")
    string (REGEX REPLACE "[ ]+" ";" allowed "${allowed}")
    string (MAKE_C_IDENTIFIER "${folder}" folder_id)
    set (limit_${folder_id} ${allowed})
    set (limited_${folder_id} TRUE)
endforeach()

set (index 0)

foreach (folder IN LISTS KR5_FLOORS)
    string (MAKE_C_IDENTIFIER "${folder}" folder_id)
    set (floor_${folder_id} ${index})
    math (EXPR index "${index} + 1")
endforeach()

file (GLOB_RECURSE files RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/*.h" "${SOURCE_ROOT}/*.cpp")

if (NOT files)
    message (FATAL_ERROR "No source file under ${SOURCE_ROOT}")
endif()

list (SORT files)
set (wrong_count 0)
set (checked_count 0)

foreach (file IN LISTS files)
    get_filename_component (directory "${file}" DIRECTORY)
    find_floor_folder ("${directory}" folder)

    if (folder STREQUAL "")
        message (NOTICE "Outside the floors: ${file} is in no folder of the table in ${FLOORS}")
        math (EXPR wrong_count "${wrong_count} + 1")
        continue()
    endif()

    string (MAKE_C_IDENTIFIER "${folder}" folder_id)
    file (STRINGS "${SOURCE_ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")

    foreach (line IN LISTS includes)
        string (REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")

        if (directory AND EXISTS "${SOURCE_ROOT}/${directory}/${header}")
            set (header_path "${directory}/${header}")
        else()
            set (header_path "${header}")
        endif()

        get_filename_component (header_directory "${header_path}" DIRECTORY)
        find_floor_folder ("${header_directory}" header_folder)

        if (header_folder STREQUAL "" OR header_folder STREQUAL folder)
            continue()
        endif()

        math (EXPR checked_count "${checked_count} + 1")
        string (MAKE_C_IDENTIFIER "${header_folder}" header_id)

        if (floor_${header_id} GREATER floor_${folder_id})
            message (NOTICE "Wrong-way include: ${file} (${folder}) includes ${header} (${header_folder}, a higher floor)")
            math (EXPR wrong_count "${wrong_count} + 1")
        elseif (limited_${folder_id} AND NOT header_folder IN_LIST limit_${folder_id})
            message (NOTICE "Wrong-way include: ${file} (${folder}) includes ${header} (${header_folder}, which ${folder} may not use)")
            math (EXPR wrong_count "${wrong_count} + 1")
        endif()
    endforeach()
endforeach()

if (wrong_count GREATER 0)
    message (FATAL_ERROR "${wrong_count} wrong-way includes")
endif()

list (LENGTH files file_count)
message (STATUS "${file_count} files, ${checked_count} includes between folders, every one down the floors")
