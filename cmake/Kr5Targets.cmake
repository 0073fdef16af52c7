# Helpers that give every folder the same shape: one static library per folder under src/ (the
# folders and their order are in Kr5Floors.cmake), one test executable per folder under tests/.
#
# Layers: a library or test program links only the core JUCE modules (kr5_juce_core, and
# kr5_juce_audio_formats where it names it) unless it is declared GUI. kr5_check_layers() then proves that none of those reaches the user-interface
# modules (kr5_juce_gui) through anything it links, and that no target declared device-free
# reaches the device side (the protocol, the device model or the simulator).

set (KR5_WARNING_FLAGS -Wall -Wextra -Wshadow -Wno-unused-parameter)

# kr5_add_library (<name> [GUI] [DEPS <targets>...])
# Builds every .cpp file of the calling folder, with its headers, into the static library <name>
# (one library per folder, named as cmake/Kr5Floors.cmake says).
function (kr5_add_library name)
    cmake_parse_arguments (ARG "GUI" "" "DEPS" ${ARGN})

    file (GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file (GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")

    add_library (${name} STATIC ${sources} ${headers})
    target_include_directories (${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_compile_options (${name} PRIVATE ${KR5_WARNING_FLAGS})

    if (ARG_GUI)
        target_link_libraries (${name} PUBLIC kr5_juce_gui ${ARG_DEPS})
        kr5_use_precompiled_juce (${name} GUI)
    else()
        target_link_libraries (${name} PUBLIC kr5_juce_core ${ARG_DEPS})
        kr5_use_precompiled_juce (${name} CORE)
        kr5_declare_core_only (${name})
    endif()
endfunction()

# kr5_add_tests (<name> [GUI [SHARDS <count>]] [LIBS <targets>...])
# Builds every .cpp in the calling folder into the GoogleTest executable <name>, with line tables
# only (KR5_LINE_TABLES_FLAGS, cmake/Kr5Juce.cmake), and registers its tests with CTest; every
# test gets home, runtime and port-lock folders of its own (tests/support/TestMain.cpp), so tests
# run in parallel with each other and beside the program.
# A program that links only the core JUCE modules registers each test apart, as a process of its
# own. A GUI test program gets the scripted prompt service and a display prepared for windows, and
# runs on a virtual X display of its own (scripts/own-display.sh): the program runs whole, one
# process and one display for all its tests, or split into <count> shards that CTest runs side by
# side (CTest names them <name>:<index>/<count>), each on its own display. One display per process
# matters: on a shared display each new window takes the keyboard focus from the others, and a
# text entry that loses the focus ends its edit.
function (kr5_add_tests name)
    cmake_parse_arguments (ARG "GUI" "SHARDS" "LIBS" ${ARGN})
    file (GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    add_executable (${name} ${sources})
    target_compile_options (${name} PRIVATE ${KR5_WARNING_FLAGS})

    if (ARG_GUI)
        target_link_libraries (${name} PRIVATE kr5_test_support_gui ${ARG_LIBS})
        kr5_use_precompiled_juce (${name} GUI LINE_TABLES)
        # CTest and test discovery start the program through this launcher.
        set_target_properties (${name} PROPERTIES CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/scripts/own-display.sh")
    else()
        target_link_libraries (${name} PRIVATE kr5_test_support ${ARG_LIBS})
        kr5_use_precompiled_juce (${name} CORE LINE_TABLES)
        kr5_declare_core_only (${name})
    endif()

    if (ARG_GUI)
        kr5_add_test_shards (${name} "${ARG_SHARDS}")
    else()
        # Disabled tests are helpers that other tests start in a child process; they are not listed.
        gtest_discover_tests (${name} TEST_FILTER "-*DISABLED_*" DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${KR5_TEST_TIMEOUT})
    endif()
endfunction()

# Registers a GoogleTest program as <count> CTest tests (1 when empty), each running one shard
# of its tests in one process; GoogleTest leaves the disabled ones out. A shard may take as long
# as KR5_TEST_PROGRAM_TIMEOUT.
function (kr5_add_test_shards name count)
    if (NOT count)
        set (count 1)
    endif()

    math (EXPR last "${count} - 1")

    foreach (index RANGE ${last})
        math (EXPR number "${index} + 1")
        set (test_name "${name}:${number}/${count}")
        add_test (NAME "${test_name}" COMMAND ${name} --gtest_color=no)
        set_tests_properties ("${test_name}" PROPERTIES
                              TIMEOUT ${KR5_TEST_PROGRAM_TIMEOUT}
                              ENVIRONMENT "GTEST_TOTAL_SHARDS=${count};GTEST_SHARD_INDEX=${index}")
    endforeach()
endfunction()

# Records a target that must never link the user-interface modules.
function (kr5_declare_core_only target)
    set_property (GLOBAL APPEND PROPERTY KR5_CORE_ONLY_TARGETS ${target})
endfunction()

# The targets a target links directly, aliases resolved; what is not a target is left out.
function (kr5_get_linked_targets target result)
    get_target_property (type ${target} TYPE)
    set (linked)

    if (NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property (direct ${target} LINK_LIBRARIES)

        if (direct)
            list (APPEND linked ${direct})
        endif()
    endif()

    get_target_property (interface ${target} INTERFACE_LINK_LIBRARIES)

    if (interface)
        list (APPEND linked ${interface})
    endif()

    set (targets)

    foreach (item IN LISTS linked)
        string (REGEX REPLACE "^\\$<LINK_ONLY:(.+)>$" "\\1" item "${item}")

        if (TARGET "${item}")
            get_target_property (aliased "${item}" ALIASED_TARGET)

            if (aliased)
                set (item "${aliased}")
            endif()

            list (APPEND targets "${item}")
        endif()
    endforeach()

    list (REMOVE_DUPLICATES targets)
    set (${result} ${targets} PARENT_SCOPE)
endfunction()

# kr5_links (<start> <wanted> <result>)
# Sets <result> to TRUE when the start target links the wanted target, directly or through
# anything it links, and to FALSE otherwise.
function (kr5_links start wanted result)
    set (queue ${start})
    set (seen ${start})

    while (queue)
        list (POP_FRONT queue current)
        kr5_get_linked_targets (${current} linked)

        foreach (next IN LISTS linked)
            if (next STREQUAL wanted)
                set (${result} TRUE PARENT_SCOPE)
                return()
            endif()

            if (NOT next IN_LIST seen)
                list (APPEND seen ${next})
                list (APPEND queue ${next})
            endif()
        endforeach()
    endwhile()

    set (${result} FALSE PARENT_SCOPE)
endfunction()

# kr5_use_precompiled_juce_below (<folder>)
# Gives every library and program of the folder and the folders below it (the benchmarks, the
# developer programs) line tables only and the precompiled JUCE headers of its kind: the
# user-interface kind when it links kr5_juce_gui, the core kind when it links only kr5_juce_core.
# Call it once the folder's targets exist.
function (kr5_use_precompiled_juce_below folder)
    get_property (targets DIRECTORY "${folder}" PROPERTY BUILDSYSTEM_TARGETS)

    foreach (target IN LISTS targets)
        get_target_property (type ${target} TYPE)

        if (type STREQUAL "EXECUTABLE" OR type STREQUAL "STATIC_LIBRARY")
            kr5_links (${target} kr5_juce_gui links_gui)
            kr5_links (${target} kr5_juce_core links_core)

            if (links_gui)
                kr5_use_precompiled_juce (${target} GUI LINE_TABLES)
            elseif (links_core)
                kr5_use_precompiled_juce (${target} CORE LINE_TABLES)
            endif()
        endif()
    endforeach()

    get_property (subfolders DIRECTORY "${folder}" PROPERTY SUBDIRECTORIES)

    foreach (subfolder IN LISTS subfolders)
        kr5_use_precompiled_juce_below ("${subfolder}")
    endforeach()
endfunction()

# The libraries that talk to the device or model it: the protocol, the device model and the
# simulated device. A target declared device-free links none of them.
set (KR5_DEVICE_TARGETS kr5_protocol kr5_device kr5_simulator)

# Records a target that must never link the device side (KR5_DEVICE_TARGETS): the parameter
# binding and the widget toolkit, which know no device.
function (kr5_declare_device_free target)
    set_property (GLOBAL APPEND PROPERTY KR5_DEVICE_FREE_TARGETS ${target})
endfunction()

# Stops the configuration when the start target links one of the forbidden targets, directly or
# through anything it links, and names the chain that leads there.
function (kr5_refuse_links start forbidden complaint)
    set (queue ${start})
    set (seen ${start})
    string (MAKE_C_IDENTIFIER "${start}" start_id)
    set (chain_${start_id} "${start}")

    while (queue)
        list (POP_FRONT queue current)
        string (MAKE_C_IDENTIFIER "${current}" current_id)

        if (current IN_LIST forbidden AND NOT current STREQUAL start)
            message (FATAL_ERROR "${start} ${complaint}: ${chain_${current_id}}")
        endif()

        kr5_get_linked_targets (${current} linked)

        foreach (next IN LISTS linked)
            if (NOT next IN_LIST seen)
                list (APPEND seen ${next})
                list (APPEND queue ${next})
                string (MAKE_C_IDENTIFIER "${next}" next_id)
                set (chain_${next_id} "${chain_${current_id}} -> ${next}")
            endif()
        endforeach()
    endwhile()
endfunction()

# Stops the configuration when a target declared core-only links kr5_juce_gui, or one declared
# device-free links the device side. Call it once every target exists.
function (kr5_check_layers)
    get_property (core_targets GLOBAL PROPERTY KR5_CORE_ONLY_TARGETS)

    foreach (start IN LISTS core_targets)
        kr5_refuse_links (${start} kr5_juce_gui "may use only the core JUCE modules, but it links the user interface")
    endforeach()

    get_property (device_free_targets GLOBAL PROPERTY KR5_DEVICE_FREE_TARGETS)

    foreach (start IN LISTS device_free_targets)
        kr5_refuse_links (${start} "${KR5_DEVICE_TARGETS}" "must know no device, but it links the device side")
    endforeach()
endfunction()
