#include "protocol/ExclusivePortLock.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

#if KR5_TEST_PREPARES_DISPLAY
 #include "desktop/X11Atoms.h"

/** Keeps X errors from ending the test program; defined at the end of this file, away from
    Xlib's macros. */
void ignoreX11Errors();
#endif

namespace
{
/** Points HOME and the runtime folder at a fresh folder, so that no test reads or writes the
    user's own settings, documents or sockets. */
juce::File isolateUserFolders()
{
    auto home = juce::File::createTempFile ("kr5-test-home");
    home.createDirectory();
    home.getChildFile ("run").createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_RUNTIME_DIR", home.getChildFile ("run").getFullPathName().toRawUTF8(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");
    ::unsetenv ("XDG_DOCUMENTS_DIR");
    return home;
}

constexpr auto inheritedLockFolderVariable = "KR5_TEST_PORT_LOCK_FOLDER";

/** The port-lock folder of the test process that started this one, if one did: a test process
    started by a test (to hold or try a lock from another process) shares its parent's folder. */
const juce::String inheritedLockFolder = juce::SystemStats::getEnvironmentVariable (inheritedLockFolderVariable, {});

/** Points the port lock at a folder of the given home, so that test runs started at the same time
    and a running program never take each other's locks; a process started by a test keeps its
    parent's folder. */
void isolatePortLocks (const juce::File& home)
{
    auto folder = inheritedLockFolder;

    if (folder.isEmpty())
        folder = home.getChildFile ("port-locks").getFullPathName();

    ::setenv (inheritedLockFolderVariable, folder.toRawUTF8(), 1);
    ::setenv (ExclusivePortLock::lockFolderVariable, folder.toRawUTF8(), 1);
}

/** Gives every test a home, runtime and port-lock folder of its own, made before it starts and
    deleted when it ends, so that the tests of one process find no settings, documents or locks
    that an earlier test left. Between tests (and for the test environments) the process's own
    folders are in place. */
class FoldersOfEachTest final : public ::testing::EmptyTestEventListener
{
public:
    explicit FoldersOfEachTest (juce::File processHomeToRestore) : processHome (std::move (processHomeToRestore)) {}

    void OnTestStart (const ::testing::TestInfo&) override
    {
        testHome = isolateUserFolders();
        isolatePortLocks (testHome);
    }

    void OnTestEnd (const ::testing::TestInfo&) override
    {
        testHome.deleteRecursively();
        pointAt (processHome);
    }

    /** Points the variables back at a home made earlier. */
    static void pointAt (const juce::File& home)
    {
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv ("XDG_RUNTIME_DIR", home.getChildFile ("run").getFullPathName().toRawUTF8(), 1);
        isolatePortLocks (home);
    }

private:
    juce::File processHome, testHome;
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const auto home = isolateUserFolders();
    isolatePortLocks (home);
    ::testing::UnitTest::GetInstance()->listeners().Append (new FoldersOfEachTest (home));
   #if KR5_TEST_PREPARES_DISPLAY
    prepareX11WindowManagerAtoms();
    ignoreX11Errors();
   #endif
    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    home.deleteRecursively();
    return result;
}

#if KR5_TEST_PREPARES_DISPLAY
 #include <X11/Xlib.h>

// JUCE installs a handler that ignores X errors only in a program with a JUCEApplication. Without
// one, Xlib's default handler ends the process, and the tests share a display with other test
// programs whose windows can vanish while this one walks the window tree (BadWindow).
void ignoreX11Errors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}
#endif
