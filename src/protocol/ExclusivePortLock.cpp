/*
 * Claims a port pair by entering an inter-process lock whose name is built from the model and both
 * port names. The name is made file-safe, then placed in the configured folder if there is one.
 * The lock pointer is the whole state: outside acquire() it is non-null exactly while the lock is
 * held.
 */
#include "ExclusivePortLock.h"

ExclusivePortLock::~ExclusivePortLock()
{
    release();
}

juce::String ExclusivePortLock::makeLockName (juce::uint16 model, const juce::String& inName, const juce::String& outName)
{
    // Model 18 with ports "KR5 In" and "KR5 Out" gives "QEL.12.KR5-In.KR5-Out".
    auto portPart = [] (const juce::String& name) { return name.trim().replaceCharacter (' ', '-'); };
    return "QEL." + juce::String::toHexString ((int) model).toUpperCase() + "." + portPart (inName) + "."
           + portPart (outName);
}

juce::String ExclusivePortLock::makeFileSafeName (const juce::String& lockName)
{
    juce::String safe;

    // The test against 128 is needed because isLetterOrDigit also accepts letters outside ASCII.
    for (auto c : lockName)
        safe << ((juce::CharacterFunctions::isLetterOrDigit (c) && c < 128) || c == '.' || c == '_' || c == '-'
                     ? c
                     : (juce::juce_wchar) '_');

    if (safe.containsOnly ("."))
        safe << "_";

    return safe;
}

juce::File ExclusivePortLock::getLockFolder()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable (lockFolderVariable, {});
    // An unset or relative value gives the empty File.
    return juce::File::isAbsolutePath (configured) ? juce::File (configured) : juce::File();
}

juce::String ExclusivePortLock::makeLockPath (const juce::String& lockName)
{
    const auto fileName = makeFileSafeName (lockName);
    const auto folder = getLockFolder();

    if (folder == juce::File())
        return fileName;

    // The framework places the lock file in its own folder, unless the name is an absolute path.
    folder.createDirectory();
    return folder.getChildFile (fileName).getFullPathName();
}

bool ExclusivePortLock::acquire (juce::uint16 model, const juce::String& inName, const juce::String& outName,
                                 bool postNotice)
{
    // The old claim goes first, so a failed attempt does not bring it back.
    release();

    lock = std::make_unique<juce::InterProcessLock> (makeLockPath (makeLockName (model, inName, outName)));

    if (lock->enter (0))
        return true;

    // An object that failed to enter must not stay, or isHeld() would report true.
    lock.reset();

    if (postNotice)
        NoticeBoard::get().post (inUseNotice());

    return false;
}

Notice ExclusivePortLock::inUseNotice()
{
    return { Notice::Icon::info, "KR5-Edit",
             "The device you selected is in use by another Vandrel Audio application.\n\n"
             "Please quit that application before continuing with KR5-Edit." };
}

void ExclusivePortLock::release()
{
    if (lock != nullptr)
        lock->exit();

    lock.reset();
}
