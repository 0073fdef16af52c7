#include "EffectEditorContent.h"

#include "EffectEditorHost.h"
#include "controls/DropDownCtrl.h"
#include "controls/GlobalBlockCtrl.h"
#include "device/KR5DeviceManager.h"
#include "effects/ControlManager.h"
#include "effects/EffectCatalogue.h"
#include "effects/ShuntIds.h"
#include "shell/Ded3GlobalConfiguration.h"
#include "skin/ImageDepot.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
/** The block types whose type drop-down marks its items in the picker. */
bool marksTypeItems (int blockType)
{
    return blockType == 10 || blockType == 12 || blockType == 25;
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
    setVisibleIfPresent (labelBlockArrow.get(), connected);

    if (blockName != nullptr)
    {
        juce::String name;

        if (isShuntId (blockId))
            name = "Shunt";
        else if (blockId != 0)
            getEffectName (blockId, name);

        blockName->setText (name, juce::dontSendNotification);
        blockName->setVisible (blockId != 0);
    }

    showBlockIcon (blockId);

    const auto channels = blockId != 0 && hasChannels (blockId, deviceVersion.model);
    setVisibleIfPresent (labelChannel.get(), channels);
    setVisibleIfPresent (labelChannelArrow.get(), channels);

    updateTypeDropDown();

    // The poll shows the link again once it has read the block's record.
    if (dropdownGlobalBlock != nullptr)
    {
        dropdownGlobalBlock->setBlock (blockId);
        dropdownGlobalBlock->setVisible (false);
    }

    updateLibraryWidgets();

    const auto overview = blockId == 0 && connected;

    for (auto* label : { labelInstructions.get(), labelPresetNumber.get(), labelPresetName.get() })
        setVisibleIfPresent (label, overview);

    for (int i = 0; i < numScenes; ++i)
    {
        setVisibleIfPresent (labelSceneNumber[(size_t) i].get(), overview);
        setVisibleIfPresent (labelSceneName[(size_t) i].get(), overview);
    }
}

void EffectEditorContent::showBlockIcon (juce::uint16 blockId)
{
    if (blockIcon == nullptr)
        return;

    const auto* images = imageDepot != nullptr && blockId != 0 ? imageDepot->findEffectImage (blockId) : nullptr;

    blockIcon->removeAllChildren();
    blockIconDrawable.reset();

    if (images == nullptr)
    {
        blockIcon->setVisible (false);
        return;
    }

    blockIcon->setImage (images->bgNormal);
    blockIcon->setVisible (true);

    if (images->svgNormal != nullptr)
    {
        blockIconDrawable = images->svgNormal->createCopy();
        blockIconDrawable->setTransformToFit (blockIconDrawableArea.toFloat(), juce::RectanglePlacement::centred);
        blockIcon->addAndMakeVisible (*blockIconDrawable);
    }
}

void EffectEditorContent::updateTypeDropDown()
{
    if (dropdownType == nullptr)
        return;

    if (typeSelectorParamId != noParam && controlManager != nullptr)
    {
        Ded3ControlManager::OptionList list;

        if (controlManager->getOptionList (currentBlockId, typeSelectorParamId, list))
        {
            dropdownType->closePicker();
            dropdownType->attachPickerWithLists (host != nullptr ? host->getPickerWindow() : nullptr, list.texts,
                                                 list.names, list.ids, list.flags, 0);
        }

        dropdownType->setPickerMarkMode (marksTypeItems (currentBlockType) ? 1 : 0, currentBlockType);
    }

    dropdownType->valueRequest.pending = false;
    dropdownType->setVisible (typeSelectorParamId != noParam);
    dropdownType->setEffectId (currentBlockId);
    dropdownType->setParamId (typeSelectorParamId);
}

void EffectEditorContent::updateLibraryWidgets()
{
    // The pages decide whether they offer the block library; no page is built here, so the
    // library widgets stay hidden until one asks for them.
    setVisibleIfPresent (dropdownBlockLib.get(), false);
    setVisibleIfPresent (labelBlockLibArrow.get(), false);
}

//==============================================================================
void EffectEditorContent::createChannelButtons (const QELPaintedButtonStyle& style)
{
    if (! style.valid)
        return;

    for (int i = 0; i < numChannels; ++i)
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
        btnChannel[(size_t) i] = std::move (button);
    }

    updateChannelButtons();
}

void EffectEditorContent::updateChannelButtons()
{
    GridBlockRecord record;

    if (deviceManager == nullptr || ! deviceManager->getRecords().getGridBlock (currentBlockId, record) || currentBlockId == 0)
    {
        for (auto& button : btnChannel)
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
    const auto w = btnChannel[0] != nullptr ? btnChannel[0]->getWidth() : 0;
    const auto y = btnChannel[0] != nullptr ? btnChannel[0]->getY() : 0;
    const auto& field = fieldChannels.bounds;
    const auto x0 = n != 0 ? (int) field.getX() + (int) (field.getWidth() * 0.5 - w * n * 0.5) : 0;

    for (int i = 0; i < numChannels; ++i)
    {
        auto* button = btnChannel[(size_t) i].get();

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

    if (label == labelPresetName.get())
    {
        deviceManager->getPresets().startSetPresetName (text);
        return;
    }

    for (int i = 0; i < numScenes; ++i)
    {
        if (label == labelSceneName[(size_t) i].get())
        {
            deviceManager->getPresets().startSetSceneName (i, text);
            return;
        }
    }
}

void EffectEditorContent::closeSceneNameEdits()
{
    for (auto& label : labelSceneName)
        if (label != nullptr)
            label->hideEditor (true);
}

void EffectEditorContent::updatePresetLabels()
{
    const auto offset = settings != nullptr ? (int) settings->getPresetNumberOffset() : 0;

    const auto setText = [] (QELLabelComponent* label, const juce::String& text)
    {
        if (label != nullptr && ! label->isBeingEdited())
            label->setText (text, juce::dontSendNotification);
    };

    if (presetStatusValid)
    {
        setText (labelPresetNumber.get(), juce::String::formatted ("Preset %0.3d:", presetStatus.getPresetNumber() + offset));
        setText (labelPresetName.get(), overviewText (presetStatus.getPresetName()));

        for (int i = 0; i < numScenes; ++i)
        {
            setText (labelSceneNumber[(size_t) i].get(), juce::String::formatted ("Scene %d:", i + 1));
            setText (labelSceneName[(size_t) i].get(), overviewText (presetStatus.getSceneName (i)));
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

    setText (labelPresetNumber.get(), {});
    clear (labelPresetName.get(), "");

    for (int i = 0; i < numScenes; ++i)
    {
        setText (labelSceneNumber[(size_t) i].get(), {});
        clear (labelSceneName[(size_t) i].get(), " ");
    }
}
