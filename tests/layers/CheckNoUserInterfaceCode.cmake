# Fails when one of the PROGRAMS defines a symbol of JUCE's user-interface classes.
# Each program must define symbols of the core modules, which shows that its symbols were read.
#   cmake -DPROGRAMS=<program>;<program>... -P CheckNoUserInterfaceCode.cmake

find_program (NM nm REQUIRED)

foreach (program IN LISTS PROGRAMS)
    execute_process (COMMAND "${NM}" -C --defined-only "${program}"
                     OUTPUT_VARIABLE symbols
                     RESULT_VARIABLE result)

    if (NOT result EQUAL 0)
        message (FATAL_ERROR "Cannot read the symbols of ${program}")
    endif()

    if (NOT symbols MATCHES "juce::String::")
        message (FATAL_ERROR "${program} defines no symbol of the core modules; its symbols were not read")
    endif()

    string (REGEX MATCH "juce::(Component|Graphics|Desktop|LookAndFeel|Font|Image|TopLevelWindow)::[A-Za-z_~]+" found "${symbols}")

    if (found)
        message (FATAL_ERROR "${program} holds user-interface code: ${found}")
    endif()

    message (STATUS "${program}: no user-interface code")
endforeach()
