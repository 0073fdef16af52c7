#pragma once

#include "effects/EditorControls.h"
#include "effects/PageLayout.h"

#include <functional>
#include <memory>
#include <vector>

/**
    The editor pages of every block type, read from the layout documents built into the program,
    and the page geometries that the block editor takes from the skin.

    Before any document is read the application fills three vocabularies with the names the
    documents use for block types, effect ids and page layouts. Once the documents and the skin
    are read the model does not change; it is built and read on the message thread only.

    The product layer supplies the block type of an effect id, the parameter id of a parameter
    name within a block type, and the reader of one "EditorControl" element.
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

    /** The id of the parameter that the name stands for within the block type, or -1. */
    virtual int getParameterId (int blockType, const juce::String& name) const = 0;

    /** Reads an "EditorControl" element whose parameter names belong to the block type; null when
        the control is dropped. */
    virtual std::unique_ptr<EditorControl> readEditorControl (int blockType, const juce::XmlElement& element) const = 0;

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
    /** Reads the "EffectLayouts" and "ModifierAssignment" sections of a layout document (root
        CONFIG, already checked by the caller) into the model. A later document adds to the
        records of the block types an earlier one described.

        Nothing is reported and nothing stops the reading: what does not resolve (a block type,
        a parameter, a page layout, a control type) is left out where it stands, and what follows
        is still read. So there is no outcome to return, and the result is always false.
    */
    bool loadLayouts (const juce::XmlElement& root);

    /** Leaves the reading of the layout documents for later: the reader runs once, at the first
        lookup or change of the editor records or modifier assignments, or at
        readPendingDocuments(), whichever comes first. So what needs them finds them read. */
    void deferDocuments (std::function<void()> reader);

    /** Runs the reader that deferDocuments() left, if one waits. Returns true when one ran. */
    bool readPendingDocuments() const;

    /** Whether a reader left by deferDocuments() still waits. */
    bool hasPendingDocuments() const noexcept { return pendingReader != nullptr; }

protected:
    EffectLayoutManager() = default;

    /** The parameter that the element's attribute names within the block type, if it resolves;
        an absent or empty attribute resolves to nothing. */
    std::optional<juce::uint16> findParameter (int type, const juce::XmlElement& element, const char* attributeName) const;

    /** Reads an item's "controllingParamName" within the block type and, only when it resolves,
        the "controllingParamValue" integers and "controllingParamStrValue" texts. */
    void readControlling (int type, const juce::XmlElement& element, ControllingParameter& controlling) const;

private:
    void readVariants (EditorControls& record, const juce::XmlElement& element);
    std::unique_ptr<EffectVariant> readVariant (int type, const juce::XmlElement& element) const;
    std::unique_ptr<EffectPage> readPage (int type, const juce::XmlElement& element, int index) const;
    void readControlRow (int type, int row, const juce::XmlElement& element,
                         juce::OwnedArray<EditorControl>& controls) const;
    std::unique_ptr<ControlTable> readTable (int type, const juce::XmlElement& element) const;
    void readImages (int type, const juce::XmlElement& element, juce::OwnedArray<EditorImage>& images) const;
    void readFields (int type, const juce::XmlElement& element, juce::OwnedArray<EditorField>& fields) const;
    void readModifierAssignment (const juce::XmlElement& element);

    /** The effect named by the element's "effectName" in the effect-id names, if it resolves. */
    std::optional<juce::uint16> findEffect (const juce::XmlElement& element) const;

    struct ModifierAssignable
    {
        int blockType;
        juce::uint16 parameterId;
    };

    NameList blockTypeNames, effectIdNames, pageLayoutNames;
    std::vector<ModifierAssignable> modifierAssignables;
    juce::OwnedArray<EditorControls> editorControls;
    juce::OwnedArray<PageLayout> pageLayouts;
    mutable std::function<void()> pendingReader; // run by the first need, behind const lookups too

    JUCE_DECLARE_NON_COPYABLE (EffectLayoutManager)
};
