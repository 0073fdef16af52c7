# Helpers that give every subsystem folder the same shape: one static library per folder
# under src/, one test executable per folder under tests/.

set (KR5_WARNING_FLAGS -Wall -Wextra -Wshadow -Wno-unused-parameter)

# kr5_add_library (<name> [DEPS <targets>...])
# Builds every .cpp in the calling folder into the static library <name>.
function (kr5_add_library name)
    cmake_parse_arguments (ARG "" "" "DEPS" ${ARGN})
    file (GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file (GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    add_library (${name} STATIC ${sources} ${headers})
    target_include_directories (${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries (${name} PUBLIC kr5_juce ${ARG_DEPS})
    target_compile_options (${name} PRIVATE ${KR5_WARNING_FLAGS})
endfunction()

# kr5_add_tests (<name> [LIBS <targets>...])
# Builds every .cpp in the calling folder into the GoogleTest executable <name> and
# registers each test with CTest. Every test process keeps its port locks in a folder of its own
# (tests/support/TestMain.cpp), so tests run in parallel with each other and beside the program.
function (kr5_add_tests name)
    cmake_parse_arguments (ARG "" "" "LIBS" ${ARGN})
    file (GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    add_executable (${name} ${sources})
    target_link_libraries (${name} PRIVATE kr5_test_support ${ARG_LIBS})
    target_compile_options (${name} PRIVATE ${KR5_WARNING_FLAGS})
    # Disabled tests are helpers that other tests start in a child process; they are not listed.
    gtest_discover_tests (${name} TEST_FILTER "-*DISABLED_*" DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()
