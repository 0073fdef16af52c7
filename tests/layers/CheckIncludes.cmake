# Fails when the floors of a top-level folder do not form one band of the table, when a source file
# includes a header of a top-level folder whose band lies higher than its own, of a higher floor
# than its own, or of a folder that its folder's limit leaves out (cmake/Kr5Floors.cmake:
# KR5_FLOORS, KR5_FLOOR_LIMITS).
#   cmake -DFLOORS=<Kr5Floors.cmake> -DSOURCE_ROOT=<src folder> -P CheckIncludes.cmake
#
# A file belongs to the deepest folder of the table that holds it. An include names its header
# beside the including file or from the source root; a header outside every folder of the table
# (a generated one) is not checked. Each split band and wrong-way include is printed on a line of
# its own.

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

# Each floor's index, and each top-level folder's band: the floors of one top-level folder follow
# each other in the table, so the tree of src/ reads as the table does.
set (index 0)
set (band_count 0)
set (previous_top "")
set (wrong_count 0)

foreach (folder IN LISTS KR5_FLOORS)
    string (MAKE_C_IDENTIFIER "${folder}" folder_id)
    set (floor_${folder_id} ${index})
    math (EXPR index "${index} + 1")

    string (REGEX REPLACE "/.*$" "" top "${folder}")
    string (MAKE_C_IDENTIFIER "${top}" top_id)

    if (NOT top STREQUAL previous_top)
        if (DEFINED band_${top_id})
            message (NOTICE "Split band: ${folder} is apart from the other floors of ${top}/ in ${FLOORS}")
            math (EXPR wrong_count "${wrong_count} + 1")
        else()
            set (band_${top_id} ${band_count})
            math (EXPR band_count "${band_count} + 1")
        endif()

        set (previous_top "${top}")
    endif()

    set (band_of_${folder_id} ${band_${top_id}})
endforeach()

file (GLOB_RECURSE files RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/*.h" "${SOURCE_ROOT}/*.cpp")

if (NOT files)
    message (FATAL_ERROR "No source file under ${SOURCE_ROOT}")
endif()

list (SORT files)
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

        if (band_of_${header_id} GREATER band_of_${folder_id})
            string (REGEX REPLACE "/.*$" "" header_top "${header_folder}")
            string (REGEX REPLACE "/.*$" "" top "${folder}")
            message (NOTICE "Wrong-way include: ${file} (${folder}) includes ${header} (${header_top}/, a folder above ${top}/)")
            math (EXPR wrong_count "${wrong_count} + 1")
        elseif (floor_${header_id} GREATER floor_${folder_id})
            message (NOTICE "Wrong-way include: ${file} (${folder}) includes ${header} (${header_folder}, a higher floor)")
            math (EXPR wrong_count "${wrong_count} + 1")
        elseif (limited_${folder_id} AND NOT header_folder IN_LIST limit_${folder_id})
            message (NOTICE "Wrong-way include: ${file} (${folder}) includes ${header} (${header_folder}, which ${folder} may not use)")
            math (EXPR wrong_count "${wrong_count} + 1")
        endif()
    endforeach()
endforeach()

if (wrong_count GREATER 0)
    message (FATAL_ERROR "${wrong_count} split bands and wrong-way includes")
endif()

list (LENGTH files file_count)
message (STATUS "${file_count} files, ${checked_count} includes between folders, every one down the floors")
