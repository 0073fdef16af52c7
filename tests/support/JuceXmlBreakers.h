#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Small inputs on which JUCE 7.0.5's own XML parser fails badly; every reader of outside XML
    must refuse them. */
namespace JuceXmlBreakers
{
/** "<PROPERTIES>" and the byte 0xE7: JUCE's parser reads past the end of its buffer. */
inline juce::MemoryBlock overRead()
{
    return juce::MemoryBlock ("<PROPERTIES>\xe7", 13);
}

/** "<PROPERTIES><?p?>x</PROPERTIES>": a processing instruction followed by text sends JUCE's
    parser into an endless loop. */
inline juce::MemoryBlock endlessLoop()
{
    return juce::MemoryBlock ("<PROPERTIES><?p?>x</PROPERTIES>", 31);
}

/** Both inputs. */
inline std::vector<juce::MemoryBlock> all()
{
    return { overRead(), endlessLoop() };
}
} // namespace JuceXmlBreakers
