#include "EffectLayoutManager.h"

int EffectLayoutManager::loadLayouts (const juce::XmlElement& document)
{
    ++numDocuments;
    int taken = 0;

    for (auto* section : document.getChildIterator())
    {
        if (! section->hasTagName ("EffectLayouts") && ! section->hasTagName ("EditorControls")
            && ! section->hasTagName ("ModifierAssignment"))
            continue;

        layoutElements.add (new juce::XmlElement (*section));
        ++taken;
    }

    return taken;
}
