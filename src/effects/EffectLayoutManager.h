#pragma once

#include "effects/EditorControls.h"
#include "effects/PageLayout.h"
#include "platform/SingletonHolder.h"

#include <memory>
#include <vector>

/**
    The editor pages of every block type, read from the layout documents built into the program,
    and the page geometries that the block editor takes from the skin.

    Before any document is read the application fills three vocabularies with the names the
    documents use for block types, effect ids and page layouts. Once the documents and the skin
    are read the model does not change; it is built and read on the message thread only.

    The product layer supplies the block type of an effect id.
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

    /** A vocabulary, in the order its names were added. */
    using NameList = std::vector<NamedNumber>;

    virtual ~EffectLayoutManager();

    //==============================================================================
    /** Appends a block-type name. */
    void addBlockTypeName (const juce::String& name, int number) { blockTypeNames.push_back ({ name, number }); }

    /** Appends an effect-id name. */
    void addEffectIdName (const juce::String& name, int number) { effectIdNames.push_back ({ name, number }); }

    /** Appends a page-layout name. */
    void addPageLayoutName (const juce::String& name, int number) { pageLayoutNames.push_back ({ name, number }); }

    const NameList& getBlockTypeNames() const noexcept { return blockTypeNames; }
    const NameList& getEffectIdNames() const noexcept { return effectIdNames; }
    const NameList& getPageLayoutNames() const noexcept { return pageLayoutNames; }

    /** The number of the first entry whose name equals the text exactly (case included); -1 when
        none does. */
    static int lookupNameId (const NameList& list, const juce::String& name);

    /** The name of the first block-type entry with that number; empty when there is none. */
    juce::String lookupIdName (int blockType) const;

    //==============================================================================
    /** The block type of an effect id. */
    virtual int getBlockType (juce::uint16 effectId) const = 0;

    //==============================================================================
    /** The editor of a block type: the record of that type, else the first record bearing the
        type's name (every input after the first is named "Input" and shares the first one's
        record); null when there is none. */
    EditorControls* getEditorControls (int blockType) const;

    /** Takes the record out of the pointer and appends it, unless one of its block type is held:
        then returns false and leaves the record with the caller. A null pointer is refused. */
    bool addEditorControls (std::unique_ptr<EditorControls>& record);

    /** Deletes every editor record with its variants, pages and controls. */
    void clearEditorControls();

    /** The variant to show for the effect while its selector holds the value on the given
        firmware (EditorControls::selectVariant); null when its block type has no editor. */
    EffectVariant* selectVariantForEffect (juce::uint16 effectId, int value, int firmwareMajor,
                                           int firmwareMinor) const;

    /** The effect's variant for the value whatever the firmware (EditorControls::findVariantByValue). */
    EffectVariant* findVariantForEffectByValue (juce::uint16 effectId, int value) const;

    /** The effect's variant of that name (ignoring case), else its first variant. */
    EffectVariant* findVariantForEffectByName (juce::uint16 effectId, const juce::String& variantName) const;

    //==============================================================================
    /** The first page layout with that id, or null. */
    PageLayout* findPageLayout (int id) const;

    /** Takes the layout out of the pointer and appends it, unless one of its id is held: then
        returns false and leaves the layout with the caller. A null pointer is refused. */
    bool addPageLayout (std::unique_ptr<PageLayout>& layout);

    /** Deletes every page layout. */
    void clearPageLayouts();

    //==============================================================================
    /** Whether a modifier may be assigned to the parameter of the block type. */
    bool isModifierAssignable (int blockType, juce::uint16 parameterId) const;

    /** Lets modifiers be assigned to the parameter of the block type; a pair held already is not
        added again. */
    void addModifierAssignable (int blockType, juce::uint16 parameterId);

    //==============================================================================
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
    struct ModifierAssignable
    {
        int blockType;
        juce::uint16 parameterId;
    };

    NameList blockTypeNames, effectIdNames, pageLayoutNames;
    std::vector<ModifierAssignable> modifierAssignables;
    juce::OwnedArray<EditorControls> editorControls;
    juce::OwnedArray<PageLayout> pageLayouts;
    juce::OwnedArray<juce::XmlElement> layoutElements;
    int numDocuments = 0;

    JUCE_DECLARE_NON_COPYABLE (EffectLayoutManager)
};

/** The KR5's layout manager, which the service container builds. */
class KR5EffectLayoutManager final : public EffectLayoutManager
{
public:
    KR5EffectLayoutManager() = default;

    /** The catalogue's block type of the effect id. */
    int getBlockType (juce::uint16 effectId) const override;

    KR5_DECLARE_SINGLETON (KR5EffectLayoutManager)
};
