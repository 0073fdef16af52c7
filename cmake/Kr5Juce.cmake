# Compiles the JUCE modules once into the static library kr5_juce. Everything of ours links
# against it instead of compiling the module sources again.

find_package (PkgConfig REQUIRED)
pkg_check_modules (KR5_JUCE_SYSTEM_LIBS REQUIRED IMPORTED_TARGET libcurl flac vorbis vorbisenc vorbisfile ogg libpng libjpeg)

add_library (kr5_juce STATIC)

target_link_libraries (kr5_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_devices
        juce::juce_audio_formats
    PUBLIC
        juce::juce_recommended_config_flags
        PkgConfig::KR5_JUCE_SYSTEM_LIBS)

target_compile_definitions (kr5_juce
    PUBLIC
        JUCE_STANDALONE_APPLICATION=1
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_APPLICATION_NAME_STRING="KR5-Edit"
        JUCE_APPLICATION_VERSION_STRING="${PROJECT_VERSION}"
    INTERFACE
        $<TARGET_PROPERTY:kr5_juce,COMPILE_DEFINITIONS>)

target_include_directories (kr5_juce
    INTERFACE
        $<TARGET_PROPERTY:kr5_juce,INCLUDE_DIRECTORIES>)

set_target_properties (kr5_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)

# JUCE's own sources are not ours to warn about.
target_compile_options (kr5_juce PRIVATE -w)
