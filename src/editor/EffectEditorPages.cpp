/*
 * Fills the block editor's page buttons and builds the controls of the page they select.
 * rebuildPages() picks the variant for the current block, updatePageButtons() gives each slot its
 * first fitting page, and showPage() turns the selected slot into currentPage. The controls are
 * then rebuilt only when currentPage differs from pageState, the page they were last built for;
 * openPage() rebuilds them regardless. createPageButtons() has to run first, because slots without
 * a button are skipped everywhere. Slot numbers, not rows on screen, are what rememberedPage keeps
 * for each block type.
 */
#include "EffectEditorPages.h"

#include "EffectEditorContent.h"
#include "EffectEditorEventRouter.h"
#include "EffectEditorControlMouse.h"
#include "EffectEditorDispatch.h"

#include "EffectEditorHost.h"
#include "EffectEditorPoll.h"
#include "controls/CabNameLabel.h"
#include "controls/DropDownCtrl.h"
#include "controls/GlobalBlockCtrl.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3PaintedButton.h"
#include "controls/Z3RotaryKnob.h"
#include "controls/Z3ToggleCtrl.h"
#include "device/Ded3DeviceManager.h"
#include "effects/EffectLayoutManager.h"
#include "effects/EffectManager.h"
#include "controls/factory/ControlManager.h"
#include "protocol/ShuntIds.h"
#include "skin/SkinValues.h"
#include "settings/Ded3GlobalConfiguration.h"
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
// Blocks that get no block-library widgets; updateLibraryVisibility() checks these ids and,
// separately, the shunts.
constexpr int noLibraryBlocks[] = { 0, 1, 199, 200 };

/** Moves a shape's top edge to y, keeping its size. */
void moveShapeTo (FieldProperties& shape, float y)
{
    shape.bounds.setPosition (shape.bounds.getX(), y);
}
} // namespace

//==============================================================================
void EffectEditorPages::createPageButtons()
{
    const auto* style = owner.controlManager != nullptr && owner.skinManager != nullptr ? owner.controlManager->findLabelStyle ("labelPage")
                                                                            : nullptr;

    // Without the style no buttons exist, and the other methods treat every slot as empty.
    if (style == nullptr)
        return;

    // Kept as the origin from which stackShownPageButtons() later places the visible buttons.
    firstPageButtonBounds = { style->x, style->y, style->width, style->height };

    for (int i = 0; i < numPageButtons; ++i)
    {
        auto label = QELLabelComponent::createFromProps (*style);
        const auto y = style->y + i * style->height;
        label->setUnscaledBounds (style->x, y, style->width, style->height);
        label->setBounds (style->x, y, style->width, style->height);
        label->setText ("Page " + juce::String (i + 1), juce::dontSendNotification);
        label->addChangeListener (owner.router.get());
        label->setNotifyOnClick (true); // a press opens the page
        // A button starts disabled and, through addChildComponent(), hidden; updatePageButtons()
        // turns it on once its slot has a page.
        label->setEnabled (false);
        owner.addChildComponent (*label);
        pageButtons[(size_t) i].button = std::move (label);
    }
}

EffectEditorPages::EffectEditorPages (EffectEditorContent& panel) : owner (panel)
{
}

EffectEditorPages::~EffectEditorPages() = default;

QELLabelComponent* EffectEditorPages::getPageButton (int slot) const
{
    // Gives nullptr for a slot out of range as well as for one whose button was never made, so
    // callers need a single check.
    return juce::isPositiveAndBelow (slot, numPageButtons) ? pageButtons[(size_t) slot].button.get() : nullptr;
}

EffectPage* EffectEditorPages::getPageOfSlot (int slot) const
{
    return juce::isPositiveAndBelow (slot, numPageButtons) ? pageButtons[(size_t) slot].page : nullptr;
}

int EffectEditorPages::getRememberedPage (int blockType) const
{
    // A block type outside the table counts as slot 0, which keeps stepPage() and selectPage()
    // usable without a known type.
    return juce::isPositiveAndBelow (blockType, numBlockTypes) ? rememberedPage[(size_t) blockType] : 0;
}

QELLabelComponent* EffectEditorPages::findPageButton (const juce::ChangeBroadcaster* source) const
{
    // The comparison is made on the ChangeBroadcaster base, the form in which a change callback
    // delivers its source. A source that is no page button gives nullptr.
    for (auto& slot : pageButtons)
        if (slot.button != nullptr && source == static_cast<const juce::ChangeBroadcaster*> (slot.button.get()))
            return slot.button.get();

    return nullptr;
}

void EffectEditorPages::forgetPage() noexcept
{
    // Clearing pageState together with currentPage makes the next rebuildPages() see a different
    // page as soon as one is selected, so it builds the controls again. The buttons and the
    // remembered slots are left alone.
    pageShown = false;
    currentVariant = nullptr;
    currentPage = pageState = nullptr;
}

//==============================================================================
bool EffectEditorPages::pagePasses (const EffectPage& page, int major, int minor) const
{
    // A page tied to a selector parameter needs that parameter's present value. If the value
    // cannot be read, the page is refused rather than shown on a guess; a page without a selector
    // depends on the firmware alone.
    if (page.selectorParameterId.has_value())
    {
        auto* effects = owner.getServices().effects;
        ParamInfo info;

        if (effects == nullptr
            || ! effects->getParamInfo (owner.currentBlockId, *page.selectorParameterId, owner.getBlockChannelOrZero (owner.currentBlockId), info)
            || ! page.appliesToType (info.intValue))
            return false;
    }

    return page.appliesToFirmware (major, minor);
}

void EffectEditorPages::rebuildPages()
{
    int major = 0, minor = 0;
    owner.getFirmware (major, minor);

    // Stays 0 when the block has no type parameter or its value is not available, so the variant
    // is then chosen as for type 0.
    int selectorValue = 0;

    if (owner.typeVariantParamId != EffectEditorContent::noParam)
    {
        ParamInfo info;

        if (auto* effects = owner.getServices().effects;
            effects != nullptr
            && effects->getParamInfo (owner.currentBlockId, owner.typeVariantParamId, owner.getBlockChannelOrZero (owner.currentBlockId), info))
            selectorValue = info.intValue;
    }

    auto* controls = owner.layoutManager != nullptr ? owner.layoutManager->getEditorControls (owner.layoutManager->getBlockType (owner.currentBlockId))
                                              : nullptr;
    currentVariant = controls != nullptr ? controls->selectVariant (selectorValue, major, minor) : nullptr;

    // Ends in showPage(), which may change currentPage; the comparison below depends on that
    // having happened.
    updatePageButtons();

    if (currentPage == pageState)
        return; // the same page keeps its controls

    // Recorded before the controls are built, so that a later rebuild that lands on the same page
    // returns early instead of deleting and recreating them.
    pageState = currentPage;
    updateLibraryVisibility (owner.currentBlockId);
    buildPageControls();
    owner.poll->resetWatchList();
    pageShown = true;
    owner.repaint();
}

void EffectEditorPages::updatePageButtons()
{
    int major = 0, minor = 0;
    owner.getFirmware (major, minor);
    int filled = 0;

    for (int i = 0; i < numPageButtons; ++i)
    {
        auto& slot = pageButtons[(size_t) i];
        // Each slot is emptied and its button hidden before the search, so a page that no longer
        // passes cannot linger from the previous variant or type.
        slot.page = nullptr;

        if (slot.button == nullptr)
            continue;

        slot.button->setEnabled (false);
        slot.button->setVisible (false);

        if (currentVariant == nullptr)
            continue;

        juce::Array<EffectPage*> candidates;
        currentVariant->getPagesByNumber (i, candidates);

        // Several pages can share a page number, for instance for different types or firmware. The
        // first that passes takes the slot and the rest are ignored, so their order in the variant
        // matters.
        for (auto* page : candidates)
        {
            if (! pagePasses (*page, major, minor))
                continue;

            auto text = owner.getPageTitle (page);

            // The fallback counts filled slots, not slot numbers: with slots 0, 1 and 3 filled and
            // no titles, slot 3 reads "Page 3", matching its row on screen.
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

    // Must come before showPage() below, which places the page highlight at the selected button's
    // current y.
    stackShownPageButtons();

    // The type indexes rememberedPage next, so an unknown one stops here, with the buttons set up
    // but no page selected.
    if (! juce::isPositiveAndBelow (owner.currentBlockType, numBlockTypes))
        return;

    auto& remembered = rememberedPage[(size_t) owner.currentBlockType];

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

void EffectEditorPages::stackShownPageButtons()
{
    // A page left out by its condition (the Spring page of a reverb of another type) leaves no
    // gap: the buttons shown stand one below the other from the first button's place.
    int row = 0;

    for (auto& slot : pageButtons)
    {
        if (slot.button == nullptr || slot.page == nullptr)
            continue;

        // The row advances only for slots that are shown. With the first button at y 100 and a
        // height of 30, slots 0, 1 and 3 land at 100, 130 and 160.
        const auto bounds = firstPageButtonBounds.translated (0, row++ * firstPageButtonBounds.getHeight());
        slot.button->setUnscaledBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
        slot.button->setBounds (bounds);
    }
}

// Selects the button, moves the highlight to it, remembers its slot and sets currentPage, but
// builds no controls: that is left to rebuildPages() and openPage(). A label that is no page
// button, or nullptr, deselects all buttons and leaves currentPage as it was.
void EffectEditorPages::showPage (QELLabelComponent* label)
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
            // The fill starts one unit below the top of the stroke, so both shapes have to move
            // together.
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

    // The slot is stored per block type, so returning to a block of the same type starts from it.
    // The repaint is needed only when the slot changes, since the highlight has then moved.
    if (juce::isPositiveAndBelow (owner.currentBlockType, numBlockTypes) && rememberedPage[(size_t) owner.currentBlockType] != selected)
    {
        rememberedPage[(size_t) owner.currentBlockType] = selected;
        owner.repaint();
    }

    // An empty slot does not clear currentPage; the previous page stays current.
    if (auto* page = pageButtons[(size_t) selected].page)
        currentPage = page;
}

void EffectEditorPages::openPage (QELLabelComponent* label)
{
    // Comes first because the library visibility and the controls below are both derived from
    // currentPage. Unlike rebuildPages(), there is no early return, so pressing the button of the
    // open page builds its controls afresh.
    showPage (label);
    updateLibraryVisibility (owner.currentBlockId);
    pageState = currentPage;
    buildPageControls();
    owner.poll->resetWatchList();
    pageShown = true;
    owner.repaint();
}

bool EffectEditorPages::selectPage (int index)
{
    juce::Array<int> shown;

    // Visibility marks a filled slot here, so after hidePages() the list is empty and no page can
    // be selected.
    for (int i = 0; i < numPageButtons; ++i)
        if (auto* button = pageButtons[(size_t) i].button.get(); button != nullptr && button->isVisible())
            shown.add (i);

    // While the host shows one of its panels, the pages are left as they are and the caller learns
    // it from the false result.
    if (shown.isEmpty() || (owner.host != nullptr && owner.host->getVisiblePanel() != nullptr))
        return false;

    // Steps go from filled slot to filled slot: past either end they wrap, and an empty slot
    // between filled ones gives way to the next filled one in the step's direction.
    int slot = index;

    // With slots 0, 1 and 3 shown, index -1 goes to 3 and index 4 goes to 0.
    if (index < 0)
        slot = shown.getLast();
    else if (index > shown.getLast())
        slot = shown.getFirst();
    else if (! shown.contains (index))
    {
        // The direction is judged against the remembered slot. With 0, 1 and 3 shown, index 2
        // coming from slot 1 goes forwards to 3, and coming from slot 3 goes backwards to 1.
        const auto forwards = index > getRememberedPage (owner.currentBlockType);
        slot = forwards ? shown.getLast() : shown.getFirst();

        for (auto filled : shown)
        {
            if (forwards && filled > index)
            {
                slot = filled;
                break;
            }

            // No break here: the slots are in ascending order, so the last one assigned is the
            // nearest below the index.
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

bool EffectEditorPages::stepPage (int step)
{
    return selectPage (getRememberedPage (owner.currentBlockType) + step);
}

void EffectEditorPages::hidePages()
{
    // Only the buttons are hidden. The slots keep their pages, and currentPage and the page
    // controls are not touched.
    for (auto& slot : pageButtons)
    {
        if (slot.button != nullptr)
        {
            slot.button->setEnabled (false);
            slot.button->setVisible (false);
        }
    }

    pageShown = false;
    owner.repaint();
}

//==============================================================================
void EffectEditorPages::buildPageControls()
{
    // The old page's controls go first, since everything below adds to the panel's lists. This
    // also happens when no layout is found, which leaves the page without layout controls.
    owner.clearControls();

    const PageLayout* layout = nullptr;

    if (currentPage != nullptr && owner.layoutManager != nullptr)
        layout = owner.layoutManager->findPageLayout (currentPage->layoutId);

    if (layout != nullptr)
    {
        // The Control block's sequencer is edited in its own dialog over the window.
        if (owner.currentBlockId == controlBlockId && currentPage->name == "Sequencer")
        {
            if (auto* sequencer = owner.host != nullptr ? owner.host->getSequencerDialog() : nullptr)
                sequencer->open (controlBlockId, currentPage, layout);
        }
        else
        {
            addLayoutControls (*layout, currentPage->pageControls, false);
            addLayoutControls (*layout, currentPage->parameterRowControls, false);
            // Only the mixer row passes true, which createControl() receives along with the
            // layout.
            addLayoutControls (*layout, currentPage->mixerRowControls, true);

            if (owner.currentBlockId == globalBlockId && currentPage->name == "MIDI/Remote")
            {
                // The panel is made on the first visit to this page and reused afterwards; later
                // visits only set its bounds and add it to the editor again.
                if (embeddedPanel == nullptr)
                {
                    auto* picker = owner.host != nullptr ? owner.host->getPickerWindow() : nullptr;
                    embeddedPanel = std::make_unique<MidiRemotePanel> (picker, owner.router.get(),
                                                                        MidiRemotePanel::Services { owner.controlManager,
                                                                                                    owner.deviceManager });
                    embeddedPanel->addListener (owner.router.get());
                }

                embeddedPanel->setBounds (getRemotePanelArea (*layout));
                owner.addAndMakeVisible (*embeddedPanel);
            }
        }

        // A mixer x of 0 means that the layout has no mixer column and so no divider; otherwise
        // the divider is shifted by that x.
        hasMixerDivider = layout->mixerX != 0;

        if (hasMixerDivider)
            mixerDivider.bounds.setX ((float) (mixerDividerX + layout->mixerX));
    }

    // Keyboard focus: the controls in their order, then the shown page buttons.
    int order = 0;

    // Numbering starts at 1 because JUCE reads 0 as no explicit order. With three controls and two
    // shown buttons, the controls get 1 to 3 and the buttons 4 and 5.
    for (auto* control : owner.pageControls)
        if (auto* component = KR5ControlManager::asComponent (control))
            component->setExplicitFocusOrder (++order);

    for (auto& slot : pageButtons)
        if (slot.button != nullptr && slot.button->isVisible())
            slot.button->setExplicitFocusOrder (++order);

    // The order matters: the watchers are added only for parameters the page's controls do not
    // cover, and pushInitialValues() then fills both kinds.
    addWatcherLabels();
    requestForeignBlocks();
    pushInitialValues();
}

juce::Rectangle<int> EffectEditorPages::getRemotePanelArea (const PageLayout& layout) const
{
    const juce::Point<int> origin (layout.parametersX, layout.parametersY);
    const auto frame = owner.paramFieldStroke.bounds;

    // Without a frame around the layout's origin there is nothing to fit into, so the panel takes
    // its own fixed size.
    if (frame.isEmpty() || ! frame.contains (origin.toFloat()))
        return { origin.x, origin.y, MidiRemotePanel::panelWidth, MidiRemotePanel::panelHeight };

    // The gap above the panel is repeated at the right and the bottom. A frame at (100, 50) of 600
    // by 400 with the origin at (110, 60) gives a margin of 10, a far corner of (690, 440) and so
    // an area of 580 by 380.
    const auto margin = (float) origin.y - frame.getY();
    const auto farCorner = frame.getBottomRight() - juce::Point<float> (margin, margin);
    return juce::Rectangle<int>::leftTopRightBottom (origin.x, origin.y, juce::roundToInt (farCorner.x), juce::roundToInt (farCorner.y));
}

void EffectEditorPages::addLayoutControls (const PageLayout& layout, const juce::OwnedArray<EditorControl>& items,
                                             bool mixer)
{
    if (owner.controlManager == nullptr)
        return;

    int major = 0, minor = 0;
    owner.getFirmware (major, minor);

    for (auto* item : items)
    {
        if (! item->appliesToFirmware (major, minor))
            continue;

        auto control = owner.controlManager->createControl (owner.currentBlockId, *item, &layout, mixer,
                                                      owner.host != nullptr ? owner.host->getPickerWindow() : nullptr);

        // An item for which no control could be made is left out, and the rest of the row is still
        // built.
        if (control == nullptr)
            continue;

        control->addChangeListener (owner.router.get());

        // A cab name reads the names and starts the cab transfers of the device this panel edits.
        if (auto* cabName = dynamic_cast<CabNameLabel*> (control.get()); cabName != nullptr && owner.deviceManager != nullptr)
            cabName->setDeviceManager (owner.deviceManager);

        if (auto* resizable = dynamic_cast<QELResizableComponent*> (control.get()))
        {
            resizable->setScale (owner.getScale(), true);
        }

        // Taken before release(), while the unique_ptr still holds the control; from the next line
        // on the panel's list owns it. A control that is no component stays in that list but is
        // not added to the panel.
        auto* component = KR5ControlManager::asComponent (control.get());
        auto* added = owner.pageControls.add (control.release());

        if (component == nullptr)
            continue;

        // An item governed by another parameter is added without being made visible; the others
        // show at once.
        if (item->controlling.parameterId.has_value())
            owner.addChildComponent (*component);
        else
            owner.addAndMakeVisible (*component);

        // Only controls that can go to a performance slot report their mouse events to
        // controlMouse. The true includes events of their child components, so a drag that begins
        // on an inner part counts too.
        if (getPerformKind (added) != 0)
            component->addMouseListener (owner.controlMouse.get(), true);
    }
}

void EffectEditorPages::addWatcherLabels()
{
    auto* controls = owner.layoutManager != nullptr ? owner.layoutManager->getEditorControls (owner.layoutManager->getBlockType (owner.currentBlockId))
                                              : nullptr;

    if (controls == nullptr || owner.currentBlockId == 0)
        return;

    // The selector parameters need a receiver for their values even when the open page has no
    // control for them. A bare label carrying the block and parameter ids serves as one; it is
    // never added to the panel.
    for (auto parameterId : controls->getSelectorParameters())
    {
        if (parameterId == EffectEditorContent::noParam || owner.dispatch->findControl (owner.currentBlockId, parameterId) != nullptr)
            continue;

        auto watcher = std::make_unique<QELLabelComponent>();
        watcher->setEffectId (owner.currentBlockId);
        watcher->setParamId (parameterId);
        owner.watcherControls.add (watcher.release());
    }
}

void EffectEditorPages::requestForeignBlocks()
{
    if (owner.deviceManager == nullptr)
        return;

    std::set<juce::uint16> requested;

    for (auto* control : owner.pageControls)
    {
        const auto effectId = control->getEffectId();

        // The set limits this to one query per block: controls of blocks 0, 50, 50 and 60 on a
        // page of block 60 send a single query, for 50. Id 0 stands for the current block.
        if (effectId != 0 && effectId != owner.currentBlockId && requested.insert (effectId).second)
            owner.deviceManager->getCapabilities().sendBlockQuery (effectId);
    }
}

void EffectEditorPages::pushInitialValues()
{
    auto* effects = owner.getServices().effects;

    if (effects == nullptr)
        return;

    const auto channel = owner.getBlockChannelOrZero (owner.currentBlockId);

    // The watchers take their values too, so that what they stand for (a cab's name) shows at once.
    juce::Array<QELEffectParam*> controls;

    for (auto* control : owner.pageControls)
        controls.add (control);

    for (auto* control : owner.watcherControls)
        controls.add (control);

    for (auto* control : controls)
    {
        if (control->getParamId() == EffectEditorContent::noParam)
            continue;

        // A control without a block of its own belongs to the current block.
        const auto effectId = control->getEffectId() != 0 ? control->getEffectId() : owner.currentBlockId;
        // If the effect manager has no value for the parameter, nothing is dispatched and the
        // control stays as it was created.
        ParamInfo info;

        // The effect manager fills an empty text from the value names under their lock.
        if (effects->getParamInfo (effectId, control->getParamId(), channel, info))
            owner.dispatch->dispatchParamValue (control, info);
    }
}

//==============================================================================
void EffectEditorPages::updateLibraryVisibility (juce::uint16 blockId)
{
    // With no current page the page's own flag cannot forbid the library, so the block id alone
    // decides. Since the flag is read from currentPage, showPage() has to run before this.
    auto shown = currentPage == nullptr || currentPage->showBlockLibrary;

    for (auto id : noLibraryBlocks)
        shown = shown && blockId != id;

    shown = shown && ! isShuntId (blockId);

    // The two widgets are cast to Component because a braced list in a range-for needs one common
    // element type.
    for (auto* widget : { static_cast<juce::Component*> (owner.widgets.dropdownBlockLib.get()),
                          static_cast<juce::Component*> (owner.widgets.labelBlockLibArrow.get()) })
        if (widget != nullptr)
            widget->setVisible (shown);
}

int EffectEditorPages::getPerformKind (QELEffectParam* control)
{
    // The result is a kind number, with 0 for a control that cannot be assigned to a performance
    // slot. A null control also gives 0, since each dynamic_cast then yields null.
    if (dynamic_cast<QELRotaryKnob*> (control) != nullptr || dynamic_cast<QELSliderComponent*> (control) != nullptr)
        return 1;

    if (dynamic_cast<Z3DropDownCtrl*> (control) != nullptr)
        return 2;

    if (dynamic_cast<Z3ToggleCtrl*> (control) != nullptr || dynamic_cast<Z3PaintedButton*> (control) != nullptr)
        return 7;

    return 0;
}

//==============================================================================
void EffectEditorPages::applyMouseScrolling()
{
    if (owner.settings == nullptr)
        return;

    // 1 is normal wheel direction, 2 reversed and 3 no wheel at all; any other value leaves the
    // controls unchanged. Only the controls of the page now built are reached.
    const auto mode = owner.settings->get (Setting::mouseScrolling);

    for (auto* control : owner.pageControls)
    {
        switch (mode)
        {
            case 1:
                control->setWheelReversed (false);
                control->setWheelEnabled (true);
                break;
            case 2:
                control->setWheelReversed (true);
                control->setWheelEnabled (true);
                break;
            case 3:
                control->setWheelEnabled (false);
                break;
            default:
                break;
        }
    }
}

void EffectEditorPages::applyKnobContrast()
{
    const auto setting = owner.settings != nullptr ? owner.settings->get (Setting::knobContrast) : 0;
    // Setting 1 gives half opacity, 2 three quarters, and anything else, including missing
    // settings, full opacity.
    const auto contrast = setting == 1 ? 0.5f : (setting == 2 ? 0.75f : 1.0f);

    for (auto* control : owner.pageControls)
    {
        // The exact float comparison works because the values set here, 0.5, 0.75 and 1, are
        // represented exactly; it spares a knob that already has the wanted opacity. Meters are
        // set each time.
        if (auto* knob = dynamic_cast<Z3RotaryKnob*> (control); knob != nullptr && knob->getArcOpacity() != contrast)
            knob->setArcOpacity (contrast);
        else if (auto* meter = dynamic_cast<Z3MeterCtrl*> (control))
            meter->setOpacity (contrast);
    }
}
