#include "EffectLayoutManager.h"

#include "effects/EffectCatalogue.h"

EffectLayoutManager::~EffectLayoutManager()
{
    // The page layouts go first, then the editors with everything they hold.
    clearPageLayouts();
    clearEditorControls();
}

int EffectLayoutManager::lookupNameId (const NameList& list, const juce::String& name)
{
    for (auto& entry : list)
        if (entry.name == name)
            return entry.number;

    return -1;
}

juce::String EffectLayoutManager::lookupIdName (int blockType) const
{
    for (auto& entry : blockTypeNames)
        if (entry.number == blockType)
            return entry.name;

    return {};
}

//==============================================================================
EditorControls* EffectLayoutManager::getEditorControls (int blockType) const
{
    for (auto* record : editorControls)
        if (record->getType() == blockType)
            return record;

    const auto name = lookupIdName (blockType);

    if (name.isEmpty())
        return nullptr;

    for (auto* record : editorControls)
        if (record->getName() == name)
            return record;

    return nullptr;
}

bool EffectLayoutManager::addEditorControls (std::unique_ptr<EditorControls>& record)
{
    if (record == nullptr)
        return false;

    for (auto* held : editorControls)
        if (held->getType() == record->getType())
            return false;

    editorControls.add (record.release());
    return true;
}

void EffectLayoutManager::clearEditorControls()
{
    editorControls.clear();
}

EffectVariant* EffectLayoutManager::selectVariantForEffect (juce::uint16 effectId, int value, int firmwareMajor,
                                                            int firmwareMinor) const
{
    auto* record = getEditorControls (getBlockType (effectId));
    return record != nullptr ? record->selectVariant (value, firmwareMajor, firmwareMinor) : nullptr;
}

EffectVariant* EffectLayoutManager::findVariantForEffectByValue (juce::uint16 effectId, int value) const
{
    auto* record = getEditorControls (getBlockType (effectId));
    return record != nullptr ? record->findVariantByValue (value) : nullptr;
}

EffectVariant* EffectLayoutManager::findVariantForEffectByName (juce::uint16 effectId,
                                                                const juce::String& variantName) const
{
    auto* record = getEditorControls (getBlockType (effectId));

    if (record == nullptr)
        return nullptr;

    if (auto* variant = record->findVariant (variantName))
        return variant;

    return record->findVariant ({});
}

//==============================================================================
PageLayout* EffectLayoutManager::findPageLayout (int id) const
{
    for (auto* layout : pageLayouts)
        if (layout->id == id)
            return layout;

    return nullptr;
}

bool EffectLayoutManager::addPageLayout (std::unique_ptr<PageLayout>& layout)
{
    if (layout == nullptr || findPageLayout (layout->id) != nullptr)
        return false;

    pageLayouts.add (layout.release());
    return true;
}

void EffectLayoutManager::clearPageLayouts()
{
    pageLayouts.clear();
}

//==============================================================================
bool EffectLayoutManager::isModifierAssignable (int blockType, juce::uint16 parameterId) const
{
    for (auto& entry : modifierAssignables)
        if (entry.blockType == blockType && entry.parameterId == parameterId)
            return true;

    return false;
}

void EffectLayoutManager::addModifierAssignable (int blockType, juce::uint16 parameterId)
{
    if (! isModifierAssignable (blockType, parameterId))
        modifierAssignables.push_back ({ blockType, parameterId });
}

//==============================================================================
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

//==============================================================================
int KR5EffectLayoutManager::getBlockType (juce::uint16 effectId) const
{
    return getEffectType (effectId);
}
