# Fails when one of the CHECKED archives or programs defines or uses anything of the
# DEVICE_LIBRARIES (the protocol, the device model, the simulated device).
#   cmake -DDEVICE_LIBRARIES=<archive>;... -DCHECKED=<archive or program>;... -P CheckNoDeviceCode.cmake
#
# The device side is known by the names its libraries implement: the class, namespace, function or
# variable that begins each symbol they define strongly (the framework's and the standard library's
# excepted). A checked file holds device code when one of those names appears in any symbol it
# defines or uses, which also catches inline code, templates over device types and calls through
# function objects that return one.

cmake_minimum_required (VERSION 3.22)

find_program (NM nm REQUIRED)

# The symbols that nm lists for a file, demangled, one per line, without address and type.
function (read_symbols file types options result)
    execute_process (COMMAND "${NM}" -g -C ${options} "${file}"
                     OUTPUT_VARIABLE listing
                     RESULT_VARIABLE status
                     ERROR_QUIET)

    if (NOT status EQUAL 0)
        message (FATAL_ERROR "Cannot read the symbols of ${file}")
    endif()

    string (REGEX MATCHALL "(^|\n) *[0-9a-f]* [${types}] [^\n]+" lines "${listing}")
    list (TRANSFORM lines REPLACE "^\n? *[0-9a-f]* . " "")
    set (${result} "${lines}" PARENT_SCOPE)
endfunction()

set (device_names)

foreach (library IN LISTS DEVICE_LIBRARIES)
    read_symbols ("${library}" "TDBR" --defined-only symbols)
    list (TRANSFORM symbols REPLACE "^((non-|covariant return )?(virtual )?thunk to |typeinfo (name )?for |vtable for |VTT for |guard variable for )" "")
    list (TRANSFORM symbols REPLACE "^([A-Za-z_][A-Za-z0-9_]*).*$" "\\1")
    list (FILTER symbols INCLUDE REGEX "^[A-Za-z_][A-Za-z0-9_]*$")

    if (NOT symbols)
        message (FATAL_ERROR "${library} defines no symbol; its symbols were not read")
    endif()

    list (APPEND device_names ${symbols})
endforeach()

list (REMOVE_DUPLICATES device_names)
list (REMOVE_ITEM device_names juce std __gnu_cxx operator)
# Names the sanitizers generate for every instrumented global are not the device's.
list (FILTER device_names EXCLUDE REGEX "^__(odr_asan|asan|tsan|ubsan|sanitizer|sancov)")
list (LENGTH device_names device_count)

foreach (file IN LISTS CHECKED)
    read_symbols ("${file}" "A-Za-z" "" symbols)
    list (LENGTH symbols symbol_count)

    if (symbol_count EQUAL 0)
        message (FATAL_ERROR "${file} lists no symbol; its symbols were not read")
    endif()

    string (REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" names "${symbols}")
    list (REMOVE_DUPLICATES names)
    list (LENGTH names name_count)

    # The two sets share a name exactly when their union is smaller than both together.
    set (union ${names} ${device_names})
    list (REMOVE_DUPLICATES union)
    list (LENGTH union union_count)
    math (EXPR separate_count "${name_count} + ${device_count}")

    if (NOT union_count EQUAL separate_count)
        foreach (name IN LISTS names)
            if (name IN_LIST device_names)
                list (FILTER symbols INCLUDE REGEX "(^|[^A-Za-z0-9_])${name}([^A-Za-z0-9_]|$)")
                list (GET symbols 0 example)
                # The verdict goes on a line of its own: an error message is wrapped at the
                # terminal's width, which would split a long path.
                message (NOTICE "${file} holds device code: ${name}, in ${example}")
                message (FATAL_ERROR "Device code found")
            endif()
        endforeach()
    endif()

    message (STATUS "${file}: no device code (${symbol_count} symbols checked)")
endforeach()
