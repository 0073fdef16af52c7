/*
 * Brings the editor's header and preset overview into line with the owner's current block, the
 * device's grid block records and the preset status. setCurrentBlock refreshes most of the header
 * when the block changes, while the update methods bring single parts up to date and can be called
 * repeatedly; the channel buttons and the shown global link are left to those. The bypass look and
 * the preset labels remember what they last showed, so a call without a change does no work. Texts
 * and toggles are set without notification, which keeps a refresh from being taken for a user's
 * edit; real label edits reach the device through labelTextChanged.
 */
#include "EffectEditorHeader.h"

#include "EffectEditorContent.h"
#include "EffectEditorEventRouter.h"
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
    // Reading index 0 of an empty juce::String gives 0, so an empty name ends up empty as well. A
    // space counts as printable: "  Lead " is shown as "Lead". Characters after the first are not
    // tested.
    const auto first = name[0];
    return first >= 0x20 && first <= 0x7e ? name.trim() : juce::String();
}

void setVisibleIfPresent (juce::Component* component, bool visible)
{
    if (component != nullptr)
        component->setVisible (visible);
}
constexpr int lastLinkableBlock = 205, firstGridBlock = 37, presetBlock = 2;
} // namespace

//==============================================================================
void EffectEditorHeader::setCurrentBlock (juce::uint16 blockId)
{
    // The arrow depends on the connection alone, so it stays visible in the overview, where no
    // block is selected.
    setVisibleIfPresent (owner.widgets.labelBlockArrow.get(), owner.connected);

    if (owner.widgets.blockName != nullptr)
    {
        juce::String name;

        // Shunts get a fixed name here and skip the name lookup. For block 0 the text is emptied
        // and the label hidden.
        if (isShuntId (blockId))
            name = "Shunt";
        else if (blockId != 0)
            getEffectName (blockId, name);

        owner.widgets.blockName->setText (name, juce::dontSendNotification);
        owner.widgets.blockName->setVisible (blockId != 0);
    }

    // Must come before showBlockIcon, which picks the art from this flag. It is also what
    // updateBypassLook compares against later.
    blockBypassShown = isBlockBypassed (blockId);
    showBlockIcon (blockId);

    const auto channels = blockId != 0 && hasChannels (blockId, owner.deviceVersion.model);
    setVisibleIfPresent (owner.widgets.labelChannel.get(), channels);
    setVisibleIfPresent (owner.widgets.labelChannelArrow.get(), channels);

    // This step and the library refresh read the owner's current block, not blockId. The owner's
    // block, block type and type selector must therefore be set before this method is called, or
    // the header mixes two blocks.
    updateTypeDropDown();

    // The poll shows the link again once it has read the block's record.
    if (owner.widgets.dropdownGlobalBlock != nullptr)
    {
        owner.widgets.dropdownGlobalBlock->setBlock (blockId);
        owner.widgets.dropdownGlobalBlock->setVisible (false);
    }

    owner.pages->updateLibraryVisibility (owner.currentBlockId);
    owner.libraryView->refreshDropDown();

    // The overview takes the place of a block, so its labels need both: no block selected and a
    // connected device.
    const auto overview = blockId == 0 && owner.connected;

    for (auto* label : { owner.widgets.labelInstructions.get(), owner.widgets.labelPresetNumber.get(), owner.widgets.labelPresetName.get() })
        setVisibleIfPresent (label, overview);

    for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
    {
        setVisibleIfPresent (owner.widgets.labelSceneNumber[(size_t) i].get(), overview);
        setVisibleIfPresent (owner.widgets.labelSceneName[(size_t) i].get(), overview);
    }
}

void EffectEditorHeader::showBlockIcon (juce::uint16 blockId)
{
    if (owner.widgets.blockIcon == nullptr)
        return;

    const auto* images = owner.imageDepot != nullptr && blockId != 0 ? owner.imageDepot->findEffectImage (blockId) : nullptr;

    // Done before the early return, so that a block without images does not keep the previous
    // block's art in the hidden icon.
    clearBlockIcon();

    if (images == nullptr)
    {
        owner.widgets.blockIcon->setVisible (false);
        return;
    }

    // A bypassed block shows the bypassed art, as its grid cell does.
    const auto bypassed = blockBypassShown && images->svgBypassed != nullptr;
    // The art follows the images available, the title the real state: a bypassed block without
    // bypassed art looks normal but is still titled "Bypassed". If just the bypassed background is
    // missing, the normal one stands behind the bypassed drawing.
    owner.widgets.blockIcon->setImage (bypassed && images->bgBypassed.isValid() ? images->bgBypassed : images->bgNormal);
    owner.widgets.blockIcon->setTitle (blockBypassShown ? "Bypassed" : "Engaged");
    owner.widgets.blockIcon->setVisible (true);

    if (auto* icon = bypassed ? images->svgBypassed : images->svgNormal)
    {
        // A copy is needed because a drawable is a component, with one parent and one transform;
        // the depot's own instance must stay unchanged for its other users.
        blockIconDrawable = icon->createCopy();
        blockIconDrawable->setTransformToFit (owner.blockIconDrawableArea.toFloat(), juce::RectanglePlacement::centred);
        owner.widgets.blockIcon->addAndMakeVisible (*blockIconDrawable);
    }
}

void EffectEditorHeader::clearBlockIcon()
{
    // removeAllChildren detaches the drawing without deleting it. blockIconDrawable owns it and
    // frees it in the reset below, which also runs when the icon widget is gone.
    if (owner.widgets.blockIcon != nullptr)
        owner.widgets.blockIcon->removeAllChildren();

    blockIconDrawable.reset();
}

bool EffectEditorHeader::isBlockBypassed (juce::uint16 blockId) const
{
    // No block, no device manager or no record all count as not bypassed.
    GridBlockRecord record;
    return blockId != 0 && owner.deviceManager != nullptr && owner.deviceManager->getRecords().getGridBlock (blockId, record)
           && record.isBypassed();
}

void EffectEditorHeader::updateBypassLook()
{
    // Compares with the state last shown, so the drawing is copied again only on a real change of
    // bypass.
    if (const auto bypassed = isBlockBypassed (owner.currentBlockId); bypassed != blockBypassShown)
    {
        blockBypassShown = bypassed;
        showBlockIcon (owner.currentBlockId);
    }
}

void EffectEditorHeader::updateTypeDropDown()
{
    if (owner.widgets.dropdownType == nullptr)
        return;

    // Without a type selector the picker keeps its earlier lists, which does no harm as the
    // drop-down is hidden further down.
    if (owner.typeSelectorParamId != EffectEditorContent::noParam && owner.controlManager != nullptr)
    {
        Ded3ControlManager::OptionList list;

        if (owner.controlManager->getOptionList (owner.currentBlockId, owner.typeSelectorParamId, list))
        {
            // An open picker would still offer the previous lists, so it is closed before the new
            // ones are attached.
            owner.widgets.dropdownType->closePicker();
            owner.widgets.dropdownType->attachPickerWithLists (owner.host != nullptr ? owner.host->getPickerWindow() : nullptr, list.texts,
                                                 list.names, list.ids, list.flags, 0);
        }

        owner.widgets.dropdownType->setPickerMarkMode (marksTypeItems (owner.currentBlockType) ? 1 : 0, owner.currentBlockType);
    }

    // A request may still be waiting for the previous parameter. Dropping it lets the value of the
    // new one be asked for.
    owner.widgets.dropdownType->valueRequest.pending = false;
    owner.widgets.dropdownType->setVisible (owner.typeSelectorParamId != EffectEditorContent::noParam);
    owner.widgets.dropdownType->setEffectId (owner.currentBlockId);
    owner.widgets.dropdownType->setParamId (owner.typeSelectorParamId);
}

//==============================================================================
void EffectEditorHeader::createChannelButtons (const QELPaintedButtonStyle& style)
{
    // An invalid style makes no buttons. The array entries then stay null, which is why
    // updateChannelButtons tests each one.
    if (! style.valid)
        return;

    for (int i = 0; i < EffectEditorWidgets::numChannels; ++i)
    {
        const auto& bounds = style.bounds;
        // The style's bounds describe the first button and the rest follow edge to edge: at x =
        // 100 and width 30, the third starts at 160. updateChannelButtons centres the row later.
        auto button = std::make_unique<QELPaintedButton> (bounds.getX() + i * bounds.getWidth(), bounds.getY(),
                                                          bounds.getWidth(), bounds.getHeight());
        button->setClickingTogglesState (true);
        button->applyProps (style);

        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + i));
        button->setParamName (letter);
        button->setAccessibilityLabel ("Channel " + letter);
        // The owner's router must exist before the buttons are made, since its pointer is taken
        // here.
        button->addChangeListener (owner.router.get());
        owner.addAndMakeVisible (*button);
        // The array takes ownership; the panel is merely the parent component. The move has to be
        // the last step, as button is null afterwards.
        owner.widgets.btnChannel[(size_t) i] = std::move (button);
    }

    updateChannelButtons();
}

void EffectEditorHeader::updateChannelButtons()
{
    GridBlockRecord record;

    // Without a block or its record the buttons are released and hidden, and the owner's
    // currentChannel keeps its former value.
    if (owner.deviceManager == nullptr || ! owner.deviceManager->getRecords().getGridBlock (owner.currentBlockId, record) || owner.currentBlockId == 0)
    {
        for (auto& button : owner.widgets.btnChannel)
        {
            if (button != nullptr)
            {
                button->setToggleState (false, juce::dontSendNotification);
                button->setVisible (false);
            }
        }

        return;
    }

    // The device's record decides the channel: the owner's value is overwritten here, and the
    // toggles below follow it, whatever a click had set.
    owner.currentChannel = record.getChannel();
    const auto n = record.getChannelCount();
    // The first button supplies the width and the row for all; without it both fall back to 0.
    const auto w = owner.widgets.btnChannel[0] != nullptr ? owner.widgets.btnChannel[0]->getWidth() : 0;
    const auto y = owner.widgets.btnChannel[0] != nullptr ? owner.widgets.btnChannel[0]->getY() : 0;
    const auto& field = owner.widgets.fieldChannels.bounds;
    // Centres n buttons in the skin's field. With the field at 100, 300 wide, and four buttons of
    // 40, the row starts at 100 + (150 - 80) = 170.
    const auto x0 = n != 0 ? (int) field.getX() + (int) (field.getWidth() * 0.5 - w * n * 0.5) : 0;

    for (int i = 0; i < EffectEditorWidgets::numChannels; ++i)
    {
        auto* button = owner.widgets.btnChannel[(size_t) i].get();

        if (button == nullptr)
            continue;

        button->setToggleState (i == owner.currentChannel, juce::dontSendNotification);
        button->setEnabled (i < n);
        // A block with a single channel offers no choice, so even its one button is hidden. With
        // four channels, A to D show and the rest are disabled and hidden.
        button->setVisible (i < n && n != 1);
        button->setBounds (x0 + i * w, y, button->getWidth(), button->getHeight());
    }
}

//==============================================================================
void EffectEditorHeader::labelTextChanged (juce::Label* label)
{
    if (owner.deviceManager == nullptr || label == nullptr)
        return;

    // The starters drop a second start of an operation that runs already.
    const auto text = label->getText().trim();

    // The label is recognised by its address. One that is neither the preset name nor a scene name
    // starts nothing.
    if (label == owner.widgets.labelPresetName.get())
    {
        owner.deviceManager->getPresets().startSetPresetName (text);
        return;
    }

    for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
    {
        if (label == owner.widgets.labelSceneName[(size_t) i].get())
        {
            // The scene index sent counts from 0, although the caption beside the label counts
            // from 1.
            owner.deviceManager->getPresets().startSetSceneName (i, text);
            return;
        }
    }
}

void EffectEditorHeader::closeSceneNameEdits()
{
    // Passing true discards the typed text, so closing the editor this way starts no renaming.
    for (auto& label : owner.widgets.labelSceneName)
        if (label != nullptr)
            label->hideEditor (true);
}

void EffectEditorHeader::updatePresetLabels()
{
    const auto offset = owner.settings != nullptr ? (int) owner.settings->getPresetNumberOffset() : 0;

    // The labels are made again only from a changed status (its load aside) or offset, or once a
    // label that was being edited, and so kept its text, is closed.
    auto labelEdited = owner.widgets.labelPresetName != nullptr && owner.widgets.labelPresetName->isBeingEdited();

    for (auto& label : owner.widgets.labelSceneName)
        labelEdited = labelEdited || (label != nullptr && label->isBeingEdited());

    // The edit state is part of the comparison for a reason. If the status changes while a name is
    // being edited, that label is skipped but the new status is already stored. When the editor
    // closes, labelEdited turns from true to false, the test fails, and the skipped label gets its
    // text.
    if (presetLabelsMade && owner.presetStatusValid == labelledStatusValid && offset == labelledOffset
        && labelEdited == labelEditedThen && ! owner.presetStatus.differsIgnoringVolatileField (labelledStatus))
        return;

    // The snapshot is taken ahead of both branches below, so an invalid status is also shown once
    // and then left alone.
    presetLabelsMade = true;
    labelledStatusValid = owner.presetStatusValid;
    labelledOffset = offset;
    labelEditedThen = labelEdited;
    labelledStatus = owner.presetStatus;

    // Leaves a label under edit alone, so a status that arrives meanwhile does not overwrite the
    // user's typing.
    const auto setText = [] (QELLabelComponent* label, const juce::String& text)
    {
        if (label != nullptr && ! label->isBeingEdited())
            label->setText (text, juce::dontSendNotification);
    };

    if (owner.presetStatusValid)
    {
        // The number is padded to at least three digits: preset 0 with an offset of 1 reads
        // "Preset 001:".
        setText (owner.widgets.labelPresetNumber.get(), juce::String::formatted ("Preset %0.3d:", owner.presetStatus.getPresetNumber() + offset));
        setText (owner.widgets.labelPresetName.get(), overviewText (owner.presetStatus.getPresetName()));

        for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
        {
            setText (owner.widgets.labelSceneNumber[(size_t) i].get(), juce::String::formatted ("Scene %d:", i + 1));
            setText (owner.widgets.labelSceneName[(size_t) i].get(), overviewText (owner.presetStatus.getSceneName (i)));
        }

        return;
    }

    // Unlike setText, this ends a running edit and drops its text: without a valid status there is
    // no name left to change.
    const auto clear = [] (QELLabelComponent* label, const char* text)
    {
        if (label == nullptr)
            return;

        label->hideEditor (true);
        label->setText (text, juce::dontSendNotification);
    };

    setText (owner.widgets.labelPresetNumber.get(), {});
    clear (owner.widgets.labelPresetName.get(), "");

    for (int i = 0; i < EffectEditorWidgets::numScenes; ++i)
    {
        setText (owner.widgets.labelSceneNumber[(size_t) i].get(), {});
        clear (owner.widgets.labelSceneName[(size_t) i].get(), " ");
    }
}

//==============================================================================
void EffectEditorHeader::updateGlobalBlockLink()
{
    if (owner.widgets.dropdownGlobalBlock == nullptr)
        return;

    // Both ends count: blocks 37 and 205 can be linked, 36 and 206 cannot. Block 2 is the one
    // exception outside the range, and block 0 falls out, which hides the link in the overview.
    const auto linkable = owner.currentBlockId == presetBlock
                          || (owner.currentBlockId >= firstGridBlock && owner.currentBlockId <= lastLinkableBlock);

    if (! linkable)
    {
        owner.widgets.dropdownGlobalBlock->setVisible (false);
        return;
    }

    // A block without a record reads as unlinked.
    GridBlockRecord record;

    if (owner.deviceManager == nullptr || ! owner.deviceManager->getRecords().getGridBlock (owner.currentBlockId, record))
        record = {};

    const auto g = record.getGlobalNumber();
    // A negative number means unlinked, while 0 is a valid global number.
    const auto shown = g >= 0;

    // Converted only once it is known not to be negative; as an unsigned 16-bit value, -1 would
    // turn into 65535.
    if (shown)
        owner.widgets.dropdownGlobalBlock->setGlobalNumber ((juce::uint16) g);

    owner.widgets.dropdownGlobalBlock->setVisible (shown);
}

void EffectEditorHeader::updatePerformLook()
{
    const auto performOpen = owner.host != nullptr && owner.host->isPerformPanelVisible();

    if (owner.widgets.labelBlockArrow != nullptr)
        owner.widgets.labelBlockArrow->setNormalTextColour (juce::Colour (performOpen ? owner.performTextColour : owner.normalTextColour));

    // While the performance panel is open, the page controls take edits only with Shift held. The
    // key is sampled at this moment, so the method must run again for a press or release to take
    // effect.
    const auto inputEnabled = ! performOpen || juce::ModifierKeys::currentModifiers.isShiftDown();

    for (auto* control : owner.pageControls)
        control->setEditEnabled (inputEnabled);

    // The warning ignores Shift: it stays up while the panel is open and a block is shown, even
    // when edits are let through.
    if (owner.widgets.labelPerformWarning != nullptr)
        owner.widgets.labelPerformWarning->setVisible (performOpen && owner.currentBlockId != 0);
}
