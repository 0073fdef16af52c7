#include "ExclusivePortLock.h"

ExclusivePortLock::~ExclusivePortLock()
{
    release();
}

juce::String ExclusivePortLock::makeLockName (juce::uint16 model, const juce::String& inName, const juce::String& outName)
{
    auto portPart = [] (const juce::String& name) { return name.trim().replaceCharacter (' ', '-'); };
    return "QEL." + juce::String::toHexString ((int) model).toUpperCase() + "." + portPart (inName) + "."
           + portPart (outName);
}

juce::String ExclusivePortLock::makeFileSafeName (const juce::String& lockName)
{
    juce::String safe;

    for (auto c : lockName)
        safe << ((juce::CharacterFunctions::isLetterOrDigit (c) && c < 128) || c == '.' || c == '_' || c == '-'
                     ? c
                     : (juce::juce_wchar) '_');

    if (safe.containsOnly ("."))
        safe << "_";

    return safe;
}

bool ExclusivePortLock::acquire (juce::uint16 model, const juce::String& inName, const juce::String& outName,
                                 bool postNotice)
{
    release();

    lock = std::make_unique<juce::InterProcessLock> (makeFileSafeName (makeLockName (model, inName, outName)));

    if (lock->enter (0))
        return true;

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
