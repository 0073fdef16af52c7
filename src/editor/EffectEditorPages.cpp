#include "EffectEditorContent.h"

#include "EffectEditorHost.h"
#include "controls/CabNameLabel.h"
#include "controls/DropDownCtrl.h"
#include "controls/GlobalBlockCtrl.h"
#include "controls/Z3PaintedButton.h"
#include "controls/Z3ToggleCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "effects/ControlManager.h"
#include "effects/EffectLayoutManager.h"
#include "effects/EffectManager.h"
#include "effects/ShuntIds.h"
#include "skin/SkinValues.h"
#include "tools/MidiRemotePanel.h"
#include "tools/PickerWindow.h"
#include "tools/SequencerDialog.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/QELSliderComponent.h"

#include <set>
#include <typeinfo>

namespace
{
constexpr juce::uint16 controlBlockId = 2, globalBlockId = 1;
constexpr int noLibraryBlocks[] = { 0, 1, 199, 200 };

/** Moves a shape's top edge to y, keeping its size. */
void moveShapeTo (FieldProperties& shape, float y)
{
    shape.bounds.setPosition (shape.bounds.getX(), y);
}
} // namespace

//==============================================================================
void EffectEditorContent::createPageButtons()
{
    const auto* style = controlManager != nullptr && skinManager != nullptr ? controlManager->findLabelStyle ("labelPage")
                                                                            : nullptr;

    if (style == nullptr)
        return;

    for (int i = 0; i < numPageButtons; ++i)
    {
        auto label = QELLabelComponent::createFromProps (*style);
        const auto y = style->y + i * style->height;
        label->setUnscaledBounds (style->x, y, style->width, style->height);
        label->setBounds (style->x, y, style->width, style->height);
        label->setText ("Page " + juce::String (i + 1), juce::dontSendNotification);
        label->addChangeListener (this);
        label->setEnabled (false);
        addChildComponent (*label);
        pageButtons[(size_t) i].button = std::move (label);
    }
}

QELLabelComponent* EffectEditorContent::getPageButton (int slot) const
{
    return juce::isPositiveAndBelow (slot, numPageButtons) ? pageButtons[(size_t) slot].button.get() : nullptr;
}

EffectPage* EffectEditorContent::getPageOfSlot (int slot) const
{
    return juce::isPositiveAndBelow (slot, numPageButtons) ? pageButtons[(size_t) slot].page : nullptr;
}

int EffectEditorContent::getRememberedPage (int blockType) const
{
    return juce::isPositiveAndBelow (blockType, numBlockTypes) ? rememberedPage[(size_t) blockType] : 0;
}

juce::String EffectEditorContent::getPageTitle (const EffectPage& page)
{
    return page.name;
}

//==============================================================================
void EffectEditorContent::getFirmware (int& major, int& minor) const
{
    DeviceVersionInfo version;

    if (deviceManager != nullptr)
        deviceManager->getIdentity().getVersionInfo (version, true);

    major = version.major; // without the beta flag, which never counts in a comparison
    minor = version.minor;
}

int EffectEditorContent::getBlockChannelOrZero (juce::uint16 blockId) const
{
    int channel = 0;

    if (deviceManager == nullptr || ! deviceManager->getRecords().getBlockChannel (blockId, channel))
        return 0;

    return channel;
}

bool EffectEditorContent::pagePasses (const EffectPage& page, int major, int minor) const
{
    if (page.selectorParameterId.has_value())
    {
        auto* effects = getServices().effects;
        ParamInfo info;

        if (effects == nullptr
            || ! effects->getParamInfo (currentBlockId, *page.selectorParameterId, getBlockChannelOrZero (currentBlockId), info)
            || ! page.appliesToType (info.intValue))
            return false;
    }

    return page.appliesToFirmware (major, minor);
}

void EffectEditorContent::rebuildPages()
{
    int major = 0, minor = 0;
    getFirmware (major, minor);

    int selectorValue = 0;

    if (typeVariantParamId != noParam)
    {
        ParamInfo info;

        if (auto* effects = getServices().effects;
            effects != nullptr
            && effects->getParamInfo (currentBlockId, typeVariantParamId, getBlockChannelOrZero (currentBlockId), info))
            selectorValue = info.intValue;
    }

    auto* controls = layoutManager != nullptr ? layoutManager->getEditorControls (layoutManager->getBlockType (currentBlockId))
                                              : nullptr;
    currentVariant = controls != nullptr ? controls->selectVariant (selectorValue, major, minor) : nullptr;

    updatePageButtons();

    if (currentPage == pageState)
        return; // the same page keeps its controls

    pageState = currentPage;
    updateLibraryVisibility (currentBlockId);
    buildPageControls();
    resetWatchList();
    pageShown = true;
    repaint();
}

void EffectEditorContent::updatePageButtons()
{
    int major = 0, minor = 0;
    getFirmware (major, minor);
    int filled = 0;

    for (int i = 0; i < numPageButtons; ++i)
    {
        auto& slot = pageButtons[(size_t) i];
        slot.page = nullptr;

        if (slot.button == nullptr)
            continue;

        slot.button->setEnabled (false);
        slot.button->setVisible (false);

        if (currentVariant == nullptr)
            continue;

        juce::Array<EffectPage*> candidates;
        currentVariant->getPagesByNumber (i, candidates);

        for (auto* page : candidates)
        {
            if (! pagePasses (*page, major, minor))
                continue;

            auto text = getPageTitle (*page);

            if (text.isEmpty())
                text = "Page " + juce::String (filled + 1);

            slot.button->setText (text, juce::dontSendNotification);
            slot.button->setAccessibilityLabel ("Page: " + text);
            slot.button->setTitle ("Page: " + text);
            slot.button->setEnabled (true);
            slot.button->setVisible (true);
            slot.page = page;
            ++filled;
            break;
        }
    }

    if (! juce::isPositiveAndBelow (currentBlockType, numBlockTypes))
        return;

    auto& remembered = rememberedPage[(size_t) currentBlockType];

    if (remembered >= filled || remembered < 0)
        remembered = 0;

    // A remembered slot can be an empty one below the filled count (pages 0, 1, 3 and slot 2):
    // the first filled slot stands in for it.
    if (pageButtons[(size_t) remembered].page == nullptr)
    {
        for (int i = 0; i < numPageButtons; ++i)
        {
            if (pageButtons[(size_t) i].page != nullptr)
            {
                remembered = i;
                break;
            }
        }
    }

    showPage (pageButtons[(size_t) remembered].button.get());
}

void EffectEditorContent::showPage (QELLabelComponent* label)
{
    int selected = -1;

    for (int i = 0; i < numPageButtons; ++i)
    {
        auto* button = pageButtons[(size_t) i].button.get();

        if (button == nullptr)
            continue;

        if (button == label)
        {
            selected = i;
            button->setSelected (true);
            button->updateStateColours();
            moveShapeTo (paramPageStroke, (float) button->getY());
            moveShapeTo (paramPageFill, (float) button->getY() + 1.0f);
        }
        else
        {
            button->setSelected (false);
            button->updateStateColours();
        }
    }

    if (selected < 0)
        return;

    if (juce::isPositiveAndBelow (currentBlockType, numBlockTypes) && rememberedPage[(size_t) currentBlockType] != selected)
    {
        rememberedPage[(size_t) currentBlockType] = selected;
        repaint();
    }

    if (auto* page = pageButtons[(size_t) selected].page)
        currentPage = page;
}

void EffectEditorContent::openPage (QELLabelComponent* label)
{
    showPage (label);
    updateLibraryVisibility (currentBlockId);
    pageState = currentPage;
    buildPageControls();
    resetWatchList();
    pageShown = true;
    repaint();
}

bool EffectEditorContent::selectPage (int index)
{
    juce::Array<int> shown;

    for (int i = 0; i < numPageButtons; ++i)
        if (auto* button = pageButtons[(size_t) i].button.get(); button != nullptr && button->isVisible())
            shown.add (i);

    if (shown.isEmpty() || (host != nullptr && host->getVisiblePanel() != nullptr))
        return false;

    // Steps go from filled slot to filled slot: past either end they wrap, and an empty slot
    // between filled ones gives way to the next filled one in the step's direction.
    int slot = index;

    if (index < 0)
        slot = shown.getLast();
    else if (index > shown.getLast())
        slot = shown.getFirst();
    else if (! shown.contains (index))
    {
        const auto forwards = index > getRememberedPage (currentBlockType);
        slot = forwards ? shown.getLast() : shown.getFirst();

        for (auto filled : shown)
        {
            if (forwards && filled > index)
            {
                slot = filled;
                break;
            }

            if (! forwards && filled < index)
                slot = filled;
        }
    }

    auto* button = getPageButton (slot);

    if (button == nullptr)
        return false;

    openPage (button);
    return true;
}

void EffectEditorContent::hidePages()
{
    for (auto& slot : pageButtons)
    {
        if (slot.button != nullptr)
        {
            slot.button->setEnabled (false);
            slot.button->setVisible (false);
        }
    }

    pageShown = false;
    repaint();
}

//==============================================================================
void EffectEditorContent::buildPageControls()
{
    clearControls();

    const PageLayout* layout = nullptr;

    if (currentPage != nullptr && layoutManager != nullptr)
        layout = layoutManager->findPageLayout (currentPage->layoutId);

    if (layout != nullptr)
    {
        auto* sequencer = host != nullptr ? host->getSequencerDialog() : nullptr;

        if (currentBlockId == controlBlockId && currentPage->name == "Sequencer")
        {
            if (sequencer != nullptr)
            {
                int major = 0, minor = 0;
                getFirmware (major, minor);
                sequencer->setFirmware (major, minor);
                sequencer->setMode (SequencerDialog::embeddedMode);
                sequencer->setVisible (true);
                sequencer->toFront (false);
                sequencer->buildControls (currentPage, layout);
            }
        }
        else
        {
            addLayoutControls (*layout, currentPage->pageControls, false);
            addLayoutControls (*layout, currentPage->parameterRowControls, false);
            addLayoutControls (*layout, currentPage->mixerRowControls, true);

            if (currentBlockId == globalBlockId && currentPage->name == "MIDI/Remote")
            {
                if (embeddedPanel == nullptr)
                {
                    embeddedPanel = std::make_unique<MidiRemotePanel> (this);
                    embeddedPanel->addListener (this);
                }

                embeddedPanel->setTopLeftPosition (remotePanelX, remotePanelY);
                addAndMakeVisible (*embeddedPanel);
            }
        }

        hasMixerDivider = layout->mixerX != 0;

        if (hasMixerDivider)
            mixerDivider.bounds.setX ((float) (mixerDividerX + layout->mixerX));
    }

    // Keyboard focus: the controls in their order, then the shown page buttons.
    int order = 0;

    for (auto* control : pageControls)
        if (auto* component = KR5ControlManager::asComponent (control))
            component->setExplicitFocusOrder (++order);

    for (auto& slot : pageButtons)
        if (slot.button != nullptr && slot.button->isVisible())
            slot.button->setExplicitFocusOrder (++order);

    addWatcherLabels();
    requestForeignBlocks();
    pushInitialValues();
}

void EffectEditorContent::addLayoutControls (const PageLayout& layout, const juce::OwnedArray<EditorControl>& items,
                                             bool mixer)
{
    if (controlManager == nullptr)
        return;

    int major = 0, minor = 0;
    getFirmware (major, minor);

    for (auto* item : items)
    {
        if (! item->appliesToFirmware (major, minor))
            continue;

        auto control = controlManager->createControl (currentBlockId, *item, &layout, mixer,
                                                      host != nullptr ? host->getPickerWindow() : nullptr);

        if (control == nullptr)
            continue;

        control->addChangeListener (this);

        // A cab name reads the names and starts the cab transfers of the device this panel edits.
        if (auto* cabName = dynamic_cast<CabNameLabel*> (control.get()); cabName != nullptr && deviceManager != nullptr)
            cabName->setDeviceManager (deviceManager);

        if (auto* resizable = dynamic_cast<QELResizableComponent*> (control.get()))
        {
            resizable->setScale (getScale(), true);
        }

        auto* component = KR5ControlManager::asComponent (control.get());
        auto* added = pageControls.add (control.release());

        if (component == nullptr)
            continue;

        if (item->controlling.parameterId.has_value())
            addChildComponent (*component);
        else
            addAndMakeVisible (*component);

        if (getPerformKind (added) != 0)
            component->addMouseListener (this, true);
    }
}

void EffectEditorContent::addWatcherLabels()
{
    auto* controls = layoutManager != nullptr ? layoutManager->getEditorControls (layoutManager->getBlockType (currentBlockId))
                                              : nullptr;

    if (controls == nullptr || currentBlockId == 0)
        return;

    for (auto parameterId : controls->getSelectorParameters())
    {
        if (parameterId == noParam || findControl (currentBlockId, parameterId) != nullptr)
            continue;

        auto watcher = std::make_unique<QELLabelComponent>();
        watcher->setEffectId (currentBlockId);
        watcher->setParamId (parameterId);
        watcherControls.add (watcher.release());
    }
}

void EffectEditorContent::requestForeignBlocks()
{
    if (deviceManager == nullptr)
        return;

    std::set<juce::uint16> requested;

    for (auto* control : pageControls)
    {
        const auto effectId = control->getEffectId();

        if (effectId != 0 && effectId != currentBlockId && requested.insert (effectId).second)
            deviceManager->getCapabilities().sendBlockQuery (effectId);
    }
}

void EffectEditorContent::pushInitialValues()
{
    auto* effects = getServices().effects;

    if (effects == nullptr)
        return;

    const auto channel = getBlockChannelOrZero (currentBlockId);

    // The watchers take their values too, so that what they stand for (a cab's name) shows at once.
    juce::Array<QELEffectParam*> controls;

    for (auto* control : pageControls)
        controls.add (control);

    for (auto* control : watcherControls)
        controls.add (control);

    for (auto* control : controls)
    {
        if (control->getParamId() == noParam)
            continue;

        const auto effectId = control->getEffectId() != 0 ? control->getEffectId() : currentBlockId;
        ParamInfo info;

        // The effect manager fills an empty text from the value names under their lock.
        if (effects->getParamInfo (effectId, control->getParamId(), channel, info))
            dispatchParamValue (control, info);
    }
}

//==============================================================================
void EffectEditorContent::updateLibraryVisibility (juce::uint16 blockId)
{
    auto shown = currentPage == nullptr || currentPage->showBlockLibrary;

    for (auto id : noLibraryBlocks)
        shown = shown && blockId != id;

    shown = shown && ! isShuntId (blockId);

    for (auto* widget : { static_cast<juce::Component*> (dropdownBlockLib.get()),
                          static_cast<juce::Component*> (labelBlockLibArrow.get()) })
        if (widget != nullptr)
            widget->setVisible (shown);
}

int EffectEditorContent::getPerformKind (QELEffectParam* control)
{
    if (dynamic_cast<QELRotaryKnob*> (control) != nullptr || dynamic_cast<QELSliderComponent*> (control) != nullptr)
        return 1;

    if (dynamic_cast<Z3DropDownCtrl*> (control) != nullptr)
        return 2;

    if (dynamic_cast<Z3ToggleCtrl*> (control) != nullptr || dynamic_cast<Z3PaintedButton*> (control) != nullptr)
        return 7;

    return 0;
}

//==============================================================================
void EffectEditorContent::setControlsEnabled (bool shouldBeEnabled)
{
    controlsEnabled = shouldBeEnabled;

    if (! shouldBeEnabled)
    {
        closeSceneNameEdits();

        if (labelPresetName != nullptr)
            labelPresetName->hideEditor (true);
    }

    const auto apply = [shouldBeEnabled] (juce::Component* component)
    {
        if (component != nullptr)
            component->setEnabled (shouldBeEnabled);
    };

    for (auto& button : btnChannel)
        apply (button.get());

    for (int i = 0; i < numScenes; ++i)
    {
        apply (labelSceneNumber[(size_t) i].get());
        apply (labelSceneName[(size_t) i].get());
    }

    apply (dropdownType.get());
    apply (dropdownBlockLib.get());
    apply (dropdownGlobalBlock.get());
    apply (labelPresetNumber.get());
    apply (labelPresetName.get());

    for (auto& slot : pageButtons)
        apply (slot.button.get());

    for (auto* control : pageControls)
    {
        auto* component = KR5ControlManager::asComponent (control);

        // Plain labels show texts only; labels that act (cab names) are subclasses.
        if (component != nullptr && typeid (*component) != typeid (QELLabelComponent))
            component->setEnabled (shouldBeEnabled);
    }
}

void EffectEditorContent::closeDropDownPickers (bool includeSharedPicker, bool includeHeader, bool keepState)
{
    auto* picker = host != nullptr ? host->getPickerWindow() : nullptr;

    const auto close = [picker] (Z3DropDownCtrl* dropDown)
    {
        if (dropDown == nullptr || ! dropDown->isPickerOpen())
            return;

        dropDown->closePicker();

        if (picker != nullptr)
            picker->hidePicker();
    };

    for (auto* control : pageControls)
        close (dynamic_cast<Z3DropDownCtrl*> (control));

    if (includeHeader)
    {
        close (dropdownType.get());
        close (dropdownBlockLib.get());
    }

    if (! includeSharedPicker || pickerParamId == noParam)
        return;

    if (picker != nullptr)
    {
        if (keepState)
        {
            pickerPinned = picker->isPinned();
            pickerText = picker->getSearchText();
        }

        picker->hidePicker();
    }

    pickerParamId = noParam;
}
