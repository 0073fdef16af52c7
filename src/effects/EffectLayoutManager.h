#pragma once

#include "platform/SingletonHolder.h"

#include <juce_core/juce_core.h>

/**
    The editor pages of every block type, read from the layout documents built into the program.

    Before any document is read the application fills three vocabularies with the names the
    documents use for block types, effect ids and layout kinds.
*/
class EffectLayoutManager
{
public:
    /** One name of a vocabulary with the number it stands for. */
    struct NamedNumber
    {
        juce::String name;
        int number = 0;
    };

    virtual ~EffectLayoutManager() = default;

    /** Appends a block-type name. */
    void addBlockTypeName (const juce::String& name, int number) { blockTypeNames.push_back ({ name, number }); }

    /** Appends an effect-id name. */
    void addEffectIdName (const juce::String& name, int number) { effectIdNames.push_back ({ name, number }); }

    /** Appends a layout-kind name. */
    void addLayoutKindName (const juce::String& name, int number) { layoutKindNames.push_back ({ name, number }); }

    const std::vector<NamedNumber>& getBlockTypeNames() const noexcept { return blockTypeNames; }
    const std::vector<NamedNumber>& getEffectIdNames() const noexcept { return effectIdNames; }
    const std::vector<NamedNumber>& getLayoutKindNames() const noexcept { return layoutKindNames; }

    /** Reads the effect layouts and modifier assignments of an accepted layout document (root
        CONFIG). Returns the number of layout elements taken. */
    int loadLayouts (const juce::XmlElement& document);

    /** The number of layout documents read so far. */
    int getNumLayoutDocuments() const noexcept { return numDocuments; }

    /** The layout elements read so far, in document order. */
    const juce::OwnedArray<juce::XmlElement>& getLayoutElements() const noexcept { return layoutElements; }

protected:
    EffectLayoutManager() = default;

private:
    std::vector<NamedNumber> blockTypeNames, effectIdNames, layoutKindNames;
    juce::OwnedArray<juce::XmlElement> layoutElements;
    int numDocuments = 0;

    JUCE_DECLARE_NON_COPYABLE (EffectLayoutManager)
};

/** The KR5's layout manager. */
class KR5EffectLayoutManager final : public EffectLayoutManager
{
public:
    KR5EffectLayoutManager() = default;

    KR5_DECLARE_SINGLETON (KR5EffectLayoutManager)
};
