#include "EffectEditorContent.h"
#include "EffectEditorLibrary.h"
#include "EffectEditorPages.h"

#include "EffectEditorHost.h"
#include "controls/DropDownCtrl.h"
#include "controls/GlobalBlockCtrl.h"
#include "device/KR5DeviceManager.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/ControlManager.h"
#include "protocol/BlockTypes.h"
#include "protocol/ShuntIds.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/ImageDepot.h"
#include "tools/PickerWindow.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
/** The block types whose type drop-down marks its items in the picker. */
bool marksTypeItems (int blockType)
{
    return blockType == BlockType::amplifier || blockType == BlockType::reverb || blockType == BlockType::drive;
}

/** A name as the overview shows it: empty unless its first character is printable ASCII,
    else trimmed. */
juce::String overviewText (const juce::String& name)
{
    const auto first = name[0];
    return first >= 0x20 && first <= 0x7e ? name.trim() : juce::String();
}

void setVisibleIfPresent (juce::Component* component, bool visible)
{
    if (component != nullptr)
        component->setVisible (visible);
}
} // namespace

//==============================================================================
void EffectEditorContent::setCurrentBlock (juce::uint16 blockId)
{
    setVisibleIfPresent (widgets.labelBlockArrow.get(), connected);

    if (widgets.blockName != nullptr)
    {
        juce::String name;

        if (isShuntId (blockId))
            name = "Shunt";
        else if (blockId != 0)
            getEffectName (blockId, name);

        widgets.blockName->setText (name, juce::dontSendNotification);
        widgets.blockName->setVisible (blockId != 0);
    }

    blockBypassShown = isBlockBypassed (blockId);
    showBlockIcon (blockId);

    const auto channels = blockId != 0 && hasChannels (blockId, deviceVersion.model);
    setVisibleIfPresent (widgets.labelChannel.get(), channels);
    setVisibleIfPresent (widgets.labelChannelArrow.get(), channels);

    updateTypeDropDown();

    // The poll shows the link again once it has read the block's record.
    if (widgets.dropdownGlobalBlock != nullptr)
    {
        widgets.dropdownGlobalBlock->setBlock (blockId);
        widgets.dropdownGlobalBlock->setVisible (false);
    }

    updateLibraryWidgets();

    const auto overview = blockId == 0 && connected;

    for (auto* label : { widgets.labelInstructions.get(), widgets.labelPresetNumber.get(), widgets.labelPresetName.get() })
        setVisibleIfPresent (label, overview);

    for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
    {
        setVisibleIfPresent (widgets.labelSceneNumber[(size_t) i].get(), overview);
        setVisibleIfPresent (widgets.labelSceneName[(size_t) i].get(), overview);
    }
}

void EffectEditorContent::showBlockIcon (juce::uint16 blockId)
{
    if (widgets.blockIcon == nullptr)
        return;

    const auto* images = imageDepot != nullptr && blockId != 0 ? imageDepot->findEffectImage (blockId) : nullptr;

    widgets.blockIcon->removeAllChildren();
    blockIconDrawable.reset();

    if (images == nullptr)
    {
        widgets.blockIcon->setVisible (false);
        return;
    }

    // A bypassed block shows the bypassed art, as its grid cell does.
    const auto bypassed = blockBypassShown && images->svgBypassed != nullptr;
    widgets.blockIcon->setImage (bypassed && images->bgBypassed.isValid() ? images->bgBypassed : images->bgNormal);
    widgets.blockIcon->setTitle (blockBypassShown ? "Bypassed" : "Engaged");
    widgets.blockIcon->setVisible (true);

    if (auto* icon = bypassed ? images->svgBypassed : images->svgNormal)
    {
        blockIconDrawable = icon->createCopy();
        blockIconDrawable->setTransformToFit (blockIconDrawableArea.toFloat(), juce::RectanglePlacement::centred);
        widgets.blockIcon->addAndMakeVisible (*blockIconDrawable);
    }
}

bool EffectEditorContent::isBlockBypassed (juce::uint16 blockId) const
{
    GridBlockRecord record;
    return blockId != 0 && deviceManager != nullptr && deviceManager->getRecords().getGridBlock (blockId, record)
           && record.isBypassed();
}

void EffectEditorContent::updateBypassLook()
{
    if (const auto bypassed = isBlockBypassed (currentBlockId); bypassed != blockBypassShown)
    {
        blockBypassShown = bypassed;
        showBlockIcon (currentBlockId);
    }
}

void EffectEditorContent::updateTypeDropDown()
{
    if (widgets.dropdownType == nullptr)
        return;

    if (typeSelectorParamId != noParam && controlManager != nullptr)
    {
        Ded3ControlManager::OptionList list;

        if (controlManager->getOptionList (currentBlockId, typeSelectorParamId, list))
        {
            widgets.dropdownType->closePicker();
            widgets.dropdownType->attachPickerWithLists (host != nullptr ? host->getPickerWindow() : nullptr, list.texts,
                                                 list.names, list.ids, list.flags, 0);
        }

        widgets.dropdownType->setPickerMarkMode (marksTypeItems (currentBlockType) ? 1 : 0, currentBlockType);
    }

    widgets.dropdownType->valueRequest.pending = false;
    widgets.dropdownType->setVisible (typeSelectorParamId != noParam);
    widgets.dropdownType->setEffectId (currentBlockId);
    widgets.dropdownType->setParamId (typeSelectorParamId);
}

void EffectEditorContent::updateLibraryWidgets()
{
    pages->updateLibraryVisibility (currentBlockId);
    libraryView->refreshDropDown();
}

//==============================================================================
void EffectEditorContent::createChannelButtons (const QELPaintedButtonStyle& style)
{
    if (! style.valid)
        return;

    for (int i = 0; i < EffectEditorWidgets::numChannels; ++i)
    {
        const auto& bounds = style.bounds;
        auto button = std::make_unique<QELPaintedButton> (bounds.getX() + i * bounds.getWidth(), bounds.getY(),
                                                          bounds.getWidth(), bounds.getHeight());
        button->setClickingTogglesState (true);
        button->applyProps (style);

        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + i));
        button->setParamName (letter);
        button->setAccessibilityLabel ("Channel " + letter);
        button->addChangeListener (this);
        addAndMakeVisible (*button);
        widgets.btnChannel[(size_t) i] = std::move (button);
    }

    updateChannelButtons();
}

void EffectEditorContent::updateChannelButtons()
{
    GridBlockRecord record;

    if (deviceManager == nullptr || ! deviceManager->getRecords().getGridBlock (currentBlockId, record) || currentBlockId == 0)
    {
        for (auto& button : widgets.btnChannel)
        {
            if (button != nullptr)
            {
                button->setToggleState (false, juce::dontSendNotification);
                button->setVisible (false);
            }
        }

        return;
    }

    currentChannel = record.getChannel();
    const auto n = record.getChannelCount();
    const auto w = widgets.btnChannel[0] != nullptr ? widgets.btnChannel[0]->getWidth() : 0;
    const auto y = widgets.btnChannel[0] != nullptr ? widgets.btnChannel[0]->getY() : 0;
    const auto& field = widgets.fieldChannels.bounds;
    const auto x0 = n != 0 ? (int) field.getX() + (int) (field.getWidth() * 0.5 - w * n * 0.5) : 0;

    for (int i = 0; i < EffectEditorWidgets::numChannels; ++i)
    {
        auto* button = widgets.btnChannel[(size_t) i].get();

        if (button == nullptr)
            continue;

        button->setToggleState (i == currentChannel, juce::dontSendNotification);
        button->setEnabled (i < n);
        button->setVisible (i < n && n != 1);
        button->setBounds (x0 + i * w, y, button->getWidth(), button->getHeight());
    }
}

//==============================================================================
void EffectEditorContent::labelTextChanged (juce::Label* label)
{
    if (deviceManager == nullptr || label == nullptr)
        return;

    // The starters drop a second start of an operation that runs already.
    const auto text = label->getText().trim();

    if (label == widgets.labelPresetName.get())
    {
        deviceManager->getPresets().startSetPresetName (text);
        return;
    }

    for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
    {
        if (label == widgets.labelSceneName[(size_t) i].get())
        {
            deviceManager->getPresets().startSetSceneName (i, text);
            return;
        }
    }
}

void EffectEditorContent::closeSceneNameEdits()
{
    for (auto& label : widgets.labelSceneName)
        if (label != nullptr)
            label->hideEditor (true);
}

void EffectEditorContent::updatePresetLabels()
{
    const auto offset = settings != nullptr ? (int) settings->getPresetNumberOffset() : 0;

    // The labels are made again only from a changed status (its load aside) or offset, or once a
    // label that was being edited, and so kept its text, is closed.
    auto labelEdited = widgets.labelPresetName != nullptr && widgets.labelPresetName->isBeingEdited();

    for (auto& label : widgets.labelSceneName)
        labelEdited = labelEdited || (label != nullptr && label->isBeingEdited());

    if (presetLabelsMade && presetStatusValid == labelledStatusValid && offset == labelledOffset
        && labelEdited == labelEditedThen && ! presetStatus.differsIgnoringVolatileField (labelledStatus))
        return;

    presetLabelsMade = true;
    labelledStatusValid = presetStatusValid;
    labelledOffset = offset;
    labelEditedThen = labelEdited;
    labelledStatus = presetStatus;

    const auto setText = [] (QELLabelComponent* label, const juce::String& text)
    {
        if (label != nullptr && ! label->isBeingEdited())
            label->setText (text, juce::dontSendNotification);
    };

    if (presetStatusValid)
    {
        setText (widgets.labelPresetNumber.get(), juce::String::formatted ("Preset %0.3d:", presetStatus.getPresetNumber() + offset));
        setText (widgets.labelPresetName.get(), overviewText (presetStatus.getPresetName()));

        for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
        {
            setText (widgets.labelSceneNumber[(size_t) i].get(), juce::String::formatted ("Scene %d:", i + 1));
            setText (widgets.labelSceneName[(size_t) i].get(), overviewText (presetStatus.getSceneName (i)));
        }

        return;
    }

    const auto clear = [] (QELLabelComponent* label, const char* text)
    {
        if (label == nullptr)
            return;

        label->hideEditor (true);
        label->setText (text, juce::dontSendNotification);
    };

    setText (widgets.labelPresetNumber.get(), {});
    clear (widgets.labelPresetName.get(), "");

    for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
    {
        setText (widgets.labelSceneNumber[(size_t) i].get(), {});
        clear (widgets.labelSceneName[(size_t) i].get(), " ");
    }
}
