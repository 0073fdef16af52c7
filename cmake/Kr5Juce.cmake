# Compiles the JUCE modules once into four static libraries, so that the build keeps the layers
# apart. Everything of ours links one of them instead of compiling the module sources again.
#   kr5_juce_core:          core, events, data structures, audio basics and audio devices; all
#                           that the layers below the user interface may use.
#   kr5_juce_audio_formats: the audio file readers and writers (the IR converter reads WAV files
#                           with them); it links kr5_juce_core and holds no user-interface code,
#                           so the layers below the user interface may link it too.
#   kr5_juce_gui:           graphics, GUI basics and extras; it links kr5_juce_audio_formats.
#   kr5_juce_crypto:        cryptography, for the update downloads; it links kr5_juce_core.
# All are compiled with the same JUCE settings. Code that links only kr5_juce_core finds only the
# core modules' headers (through a folder that holds just those modules) and only their symbols, so
# a user-interface include fails to compile there and a user-interface call fails to link.

find_package (PkgConfig REQUIRED)
pkg_check_modules (KR5_JUCE_CORE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules (KR5_JUCE_AUDIO_FORMATS_SYSTEM_LIBS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
pkg_check_modules (KR5_JUCE_GUI_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libpng libjpeg)

set (KR5_JUCE_CORE_MODULES juce_core juce_events juce_data_structures juce_audio_basics juce_audio_devices)
set (KR5_JUCE_AUDIO_FORMATS_MODULES juce_audio_formats)
set (KR5_JUCE_GUI_MODULES juce_graphics juce_gui_basics juce_gui_extra)

# The JUCE settings of every module source and of everything that includes a module header.
add_library (kr5_juce_settings INTERFACE)

target_compile_definitions (kr5_juce_settings
    INTERFACE
        JUCE_STANDALONE_APPLICATION=1
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_APPLICATION_NAME_STRING="KR5-Edit"
        JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}")

target_link_libraries (kr5_juce_settings INTERFACE juce::juce_recommended_config_flags)

# kr5_add_juce_library (<name> <modules>...)
# Compiles the modules' sources into the static library <name>. The modules' own definitions
# (including JUCE_MODULE_AVAILABLE_<module>) and system libraries reach everything that links it;
# their dependencies on other modules are left to the caller, so that no module is compiled twice.
function (kr5_add_juce_library name)
    set (all_modules ${KR5_JUCE_CORE_MODULES} ${KR5_JUCE_AUDIO_FORMATS_MODULES} ${KR5_JUCE_GUI_MODULES})
    add_library (${name} STATIC)

    foreach (module IN LISTS ARGN)
        get_target_property (sources juce::${module} INTERFACE_SOURCES)
        get_target_property (definitions juce::${module} INTERFACE_COMPILE_DEFINITIONS)
        get_target_property (libraries juce::${module} INTERFACE_LINK_LIBRARIES)
        get_target_property (modules_folder juce::${module} INTERFACE_JUCE_MODULE_PATH)
        list (REMOVE_ITEM libraries ${all_modules})

        target_sources (${name} PRIVATE ${sources})
        target_compile_definitions (${name} PUBLIC ${definitions})
        target_include_directories (${name} PRIVATE "${modules_folder}")

        if (libraries)
            target_link_libraries (${name} PUBLIC ${libraries})
        endif()
    endforeach()

    target_link_libraries (${name} PUBLIC kr5_juce_settings)
    set_target_properties (${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)

    # JUCE's own sources are not ours to warn about.
    target_compile_options (${name} PRIVATE -w)
endfunction()

kr5_add_juce_library (kr5_juce_core ${KR5_JUCE_CORE_MODULES})
target_link_libraries (kr5_juce_core PUBLIC PkgConfig::KR5_JUCE_CORE_SYSTEM_LIBS)

# The folder through which users of kr5_juce_core find the core modules, and only those.
set (KR5_JUCE_CORE_HEADERS "${PROJECT_BINARY_DIR}/juce_core_modules")
file (MAKE_DIRECTORY "${KR5_JUCE_CORE_HEADERS}")

foreach (module IN LISTS KR5_JUCE_CORE_MODULES)
    get_target_property (modules_folder juce::${module} INTERFACE_JUCE_MODULE_PATH)
    file (CREATE_LINK "${modules_folder}/${module}" "${KR5_JUCE_CORE_HEADERS}/${module}" SYMBOLIC)
endforeach()

target_include_directories (kr5_juce_core INTERFACE "${KR5_JUCE_CORE_HEADERS}")

# The same for the audio formats: their users find that module's headers beside the core ones.
kr5_add_juce_library (kr5_juce_audio_formats ${KR5_JUCE_AUDIO_FORMATS_MODULES})
target_link_libraries (kr5_juce_audio_formats PUBLIC kr5_juce_core PkgConfig::KR5_JUCE_AUDIO_FORMATS_SYSTEM_LIBS)

set (KR5_JUCE_AUDIO_FORMATS_HEADERS "${PROJECT_BINARY_DIR}/juce_audio_formats_modules")
file (MAKE_DIRECTORY "${KR5_JUCE_AUDIO_FORMATS_HEADERS}")

foreach (module IN LISTS KR5_JUCE_AUDIO_FORMATS_MODULES)
    get_target_property (modules_folder juce::${module} INTERFACE_JUCE_MODULE_PATH)
    file (CREATE_LINK "${modules_folder}/${module}" "${KR5_JUCE_AUDIO_FORMATS_HEADERS}/${module}" SYMBOLIC)
endforeach()

target_include_directories (kr5_juce_audio_formats INTERFACE "${KR5_JUCE_AUDIO_FORMATS_HEADERS}")

kr5_add_juce_library (kr5_juce_gui ${KR5_JUCE_GUI_MODULES})
get_target_property (modules_folder juce::juce_gui_basics INTERFACE_JUCE_MODULE_PATH)
target_include_directories (kr5_juce_gui INTERFACE "${modules_folder}")
target_link_libraries (kr5_juce_gui PUBLIC kr5_juce_audio_formats PkgConfig::KR5_JUCE_GUI_SYSTEM_LIBS)

# The cryptography module (RSA keys, SHA-256) on its own, for the update downloads: only what links
# kr5_juce_crypto sees its header and its module definition.
kr5_add_juce_library (kr5_juce_crypto juce_cryptography)
get_target_property (modules_folder juce::juce_cryptography INTERFACE_JUCE_MODULE_PATH)
target_include_directories (kr5_juce_crypto INTERFACE "${modules_folder}")
target_link_libraries (kr5_juce_crypto PUBLIC kr5_juce_core)

# The test programs, benchmarks and developer programs carry line tables only in the default build
# (RelWithDebInfo): a backtrace or a breakpoint still finds their functions, files and lines, and
# each of their source files compiles in about three quarters of the processor time. KR5-Edit itself, with every
# library of src/, keeps full debug information, and so does every other build type (the
# sanitizer builds, Debug).
if (CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    set (KR5_LINE_TABLES_FLAGS -g1)
else()
    set (KR5_LINE_TABLES_FLAGS)
endif()

# Precompiled JUCE headers, made once per kind and reused by every library and program of that
# kind: kr5_juce_core_headers holds the core modules (what links kr5_juce_core), and
# kr5_juce_gui_headers adds the audio formats and the user-interface modules (what links
# kr5_juce_gui). Code below the user interface never sees a user-interface header through them.
# A precompiled header serves only compiles with its own debug information, so when the test
# programs carry line tables only, both kinds are made a second time for them
# (kr5_juce_core_headers_line_tables, kr5_juce_gui_headers_line_tables).
# Every source file parses the modules' headers first, so they need no include of their own.
# With ccache, the compile of a precompiled header is cached like any other, so a build folder
# that makes the same headers gets the same file and the cached objects that use it; ccache needs
# the sloppiness set in the top-level CMakeLists.txt for that. KR5_PRECOMPILE_HEADERS switches
# them off.
if (KR5_PRECOMPILE_HEADERS)
    set (KR5_PRECOMPILED_CORE_HEADERS
         <juce_core/juce_core.h> <juce_events/juce_events.h> <juce_data_structures/juce_data_structures.h>
         <juce_audio_basics/juce_audio_basics.h> <juce_audio_devices/juce_audio_devices.h>)
    set (KR5_PRECOMPILED_GUI_HEADERS ${KR5_PRECOMPILED_CORE_HEADERS}
         <juce_audio_formats/juce_audio_formats.h> <juce_graphics/juce_graphics.h>
         <juce_gui_basics/juce_gui_basics.h> <juce_gui_extra/juce_gui_extra.h>)

    set (host_source "${PROJECT_BINARY_DIR}/precompiled_headers/Host.cpp")
    file (WRITE "${host_source}.in" "// The translation unit that makes a target's precompiled headers.\n")
    configure_file ("${host_source}.in" "${host_source}" COPYONLY)

    # Makes the precompiled headers <name> of the given JUCE library's headers, compiled with the
    # given extra options.
    function (kr5_add_precompiled_juce name juce_library headers)
        add_library (${name} STATIC "${host_source}")
        target_link_libraries (${name} PRIVATE ${juce_library})
        target_compile_options (${name} PRIVATE ${ARGN})
        target_precompile_headers (${name} PRIVATE ${headers})
    endfunction()

    kr5_add_precompiled_juce (kr5_juce_core_headers kr5_juce_core "${KR5_PRECOMPILED_CORE_HEADERS}")
    kr5_add_precompiled_juce (kr5_juce_gui_headers kr5_juce_gui "${KR5_PRECOMPILED_GUI_HEADERS}")

    if (KR5_LINE_TABLES_FLAGS)
        kr5_add_precompiled_juce (kr5_juce_core_headers_line_tables kr5_juce_core
                                  "${KR5_PRECOMPILED_CORE_HEADERS}" ${KR5_LINE_TABLES_FLAGS})
        kr5_add_precompiled_juce (kr5_juce_gui_headers_line_tables kr5_juce_gui
                                  "${KR5_PRECOMPILED_GUI_HEADERS}" ${KR5_LINE_TABLES_FLAGS})
    endif()
endif()

# kr5_use_precompiled_juce (<target> CORE|GUI [LINE_TABLES])
# Gives the target the precompiled JUCE headers of its kind, when they are made. LINE_TABLES marks
# a test program, benchmark or developer program: it gets the line-tables-only debug information
# (KR5_LINE_TABLES_FLAGS) and the precompiled headers made with it.
function (kr5_use_precompiled_juce target kind)
    cmake_parse_arguments (ARG "LINE_TABLES" "" "" ${ARGN})
    set (suffix "")

    if (ARG_LINE_TABLES AND KR5_LINE_TABLES_FLAGS)
        target_compile_options (${target} PRIVATE ${KR5_LINE_TABLES_FLAGS})
        set (suffix _line_tables)
    endif()

    if (NOT KR5_PRECOMPILE_HEADERS)
        return()
    endif()

    if (kind STREQUAL "GUI")
        target_precompile_headers (${target} REUSE_FROM kr5_juce_gui_headers${suffix})
    else()
        target_precompile_headers (${target} REUSE_FROM kr5_juce_core_headers${suffix})
    endif()
endfunction()
