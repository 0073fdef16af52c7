/*
 * Builds a tabbed panel of scrolling pages whose drop-downs and sliders are bound to parameters of
 * the Global block. The constructor first makes the empty tabs and then fills them, because the
 * builders reach their page by its index in the shared list of views. Each builder describes a
 * control as a layout record and passes it to addControl, which may decline it, and otherwise has
 * it created, connects the owner, stores it and enlarges the page. The lookups read the same
 * per-tab lists, and the destructor empties those before it drops the tabs.
 */
#include "tools/MidiRemotePanel.h"

#include "device/Ded3DeviceManager.h"
#include "device/DeviceCapabilities.h"
#include "device/DeviceIdentity.h"
#include "device/PresetGridRecords.h"
#include "effects/EditorControl.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "controls/factory/ControlManager.h"

#include <algorithm>

namespace
{
const juce::Colour tabColour (0xff191919);
const juce::Colour scrollTrackColour (0xff000000);
const juce::Colour scrollThumbColour (0xff494949);

/** The margin kept right of and below the controls when a tab's content grows. */
constexpr int contentMargin = 10;

/** Rows of the tabs other than Mapping: x 10, from y 10, 26 pixels apart. */
constexpr int rowX = 10, firstRowY = 10, rowHeight = 26;

/** The Mapping tab: its drop-down and separator, then one row per program change. */
constexpr int mappingSeparatorY = 38, mappingSeparatorWidth = 405;
constexpr int firstProgramChangeY = 69, programChangeRowHeight = 28, programChangeLabelRaise = 3;
constexpr int toPresetX = 70, toSceneX = 234;
constexpr int pcMappingParam = 111;

/** The External tab: sixteen controllers, then their initial values under a second heading. */
constexpr int numExternalControls = 16, firstExternalParam = 1316, firstInitialValueParam = 1332;
// These places follow from the row height and must change with it: sixteen rows from 36 end at 36
// + 26 * 16 = 452, where the second heading goes, and its rows start 26 lower at 478. The
// parameters join up the same way, 1316 to 1331 and then 1332 to 1347.
constexpr int firstExternalY = 36, initialValueHeadingY = 452, firstInitialValueY = 478;

/** The drop-downs that also take a typed preset number. */
const char* const digits = "0123456789";

/** A row of the Looper and Other tabs: a heading (parameter -1) or a drop-down. */
struct RemoteRow
{
    const char* name;
    int parameterId;
};

constexpr RemoteRow looperRows[] { { "Record", 1300 }, { "Play", 1301 },    { "Undo", 1302 },           { "Once", 1303 },
                                   { "Reverse", 1304 }, { "Stop", 1305 }, { "Full/Half Speed", 1306 } };

constexpr int metronomeParam = 14908, presetStartParam = 131, presetEndParam = 132;

/** The Other tab's rows, in order, and the block each needs (0: none). */
struct OtherRow
{
    RemoteRow row;
    int neededBlock;
};

// The order here is the order on screen. A heading takes up a row like a drop-down does, and its
// -1 leaves the record without a parameter.
constexpr OtherRow otherRows[] {
    { { "Tempo Tap", 102 }, 0 },
    { { "Metronome", metronomeParam }, 0 },
    { { "Tuner", 103 }, 0 },
    { { "Tuner on Heel Down", 8306 }, 0 },
    { { "PRESET/SCENE", -1 }, 0 },
    { { "Preset Increment", 129 }, 0 },
    { { "Preset Decrement", 130 }, 0 },
    { { "Preset Inc/Dec Start", presetStartParam }, 0 },
    { { "Preset Inc/Dec End", presetEndParam }, 0 },
    { { "Scene Select", 104 }, 0 },
    { { "Scene Increment", 105 }, 0 },
    { { "Scene Decrement", 106 }, 0 },
    { { "I/O", -1 }, 0 },
    { { "Input 1 Volume", 94 }, 0 },
    { { "Input 2 Volume", 95 }, 0 },
    { { "Input 3 Volume", 96 }, 39 },
    { { "Input 4 Volume", 97 }, 40 },
    { { "Output 1 Volume", 98 }, 0 },
    { { "Output 2 Volume", 99 }, 0 },
    { { "Output 3 Volume", 100 }, 44 },
    { { "Output 4 Volume", 101 }, 45 },
    { { "Output 1 Volume Incr", 108 }, 0 },
    { { "Output 1 Volume Decr", 109 }, 0 },
    { { "Output 2 Volume Incr", 7127 }, 0 },
    { { "Output 2 Volume Decr", 7128 }, 0 },
};

/** A layout record of the type at an exact place, bound to a Global parameter (none for -1). */
Z3EditorControl makeRecord (const char* type, const juce::String& name, int parameterId, int x, int y)
{
    Z3EditorControl record;
    record.controlType = KR5EffectLayoutManager::findControlType (type);
    record.name = name;

    // The parameter stays unset for a label, and addControl then skips its test for a described
    // parameter.
    if (parameterId >= 0)
        record.parameterId = (juce::uint16) parameterId;

    record.exactPosition = LayoutPoint { x, y };
    return record;
}

/** Lets the drop-down take a typed preset number: at most four decimal digits. */
void acceptTypedNumbers (QELEffectParam* control)
{
    // The cast gives null for a null pointer and for another kind of control, so both are left
    // alone.
    if (auto* dropDown = dynamic_cast<QELPaintedDropDown*> (control))
    {
        dropDown->setDirectEntry (MidiRemotePanel::maxTypedDigits, digits);
        dropDown->setNumbered (true);
    }
}
} // namespace

const juce::StringArray& MidiRemotePanel::getTabNames()
{
    // The position of a name becomes the index of its tab and of its view, so this order has to
    // agree with the tab constants the builders use, such as bypassTab and mappingTab.
    static const juce::StringArray names { "Bypass", "Channel", "External", "Looper", "Other", "Mapping" };
    return names;
}

MidiRemotePanel::MidiRemotePanel (ListPicker* pickerToUse, juce::ChangeListener* ownerListener, const Services& servicesToUse)
    : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop), picker (pickerToUse), owner (ownerListener),
      services (servicesToUse)
{
    setTabBarDepth (tabDepth);

    // The views must exist before buildControls runs, since the builders index them without a
    // check.
    for (int i = 0; i < getTabNames().size(); ++i)
        addParamTab (i, getTabNames()[i]);

    setSize (panelWidth, panelHeight);
    buildControls();
}

MidiRemotePanel::~MidiRemotePanel()
{
    // Removing the tabs changes the current tab: no one hears of it any more.
    listeners.clear();

    // The controls go first, while the content components they sit in are still there.
    for (int tab = 0; tab < (int) views.size(); ++tab)
        clearControls (tab);

    // The tabs do not own their viewports, so they are dropped here, before the views that do own
    // them are destroyed with the members.
    clearTabs();
}

void MidiRemotePanel::addParamTab (int index, const juce::String& name)
{
    auto view = std::make_unique<ParamView>();
    view->content = std::make_unique<juce::Component> ("paramView");
    // This is the starting size; addControl enlarges it when a control does not fit.
    view->content->setBounds (0, 0, panelWidth, contentHeight);

    view->viewport = std::make_unique<juce::Viewport>();
    view->viewport->setScrollBarsShown (true, false);
    auto& bar = view->viewport->getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    bar.setColour (juce::ScrollBar::trackColourId, scrollTrackColour);
    bar.setColour (juce::ScrollBar::thumbColourId, scrollThumbColour);
    // The false leaves ownership of the content with the view, as the false passed to addTab does
    // for the viewport.
    view->viewport->setViewedComponent (view->content.get(), false);

    addTab (name, tabColour, view->viewport.get(), false, index);
    // Appending keeps views[i] in step with tab i, so tabs have to be added in index order.
    views.push_back (std::move (view));
}

//==============================================================================
void MidiRemotePanel::addSorted (std::vector<RemoteBlockEntry>& list, const RemoteBlockEntry& entry)
{
    // The list must already be sorted. Natural comparison puts "Delay 2" before "Delay 10", and
    // the upper bound places an entry after those of equal name, so duplicates keep the order they
    // were added in.
    const auto after = std::upper_bound (list.begin(), list.end(), entry,
                                         [] (const RemoteBlockEntry& a, const RemoteBlockEntry& b)
                                         { return a.name.compareNatural (b.name) < 0; });
    list.insert (after, entry);
}

bool MidiRemotePanel::isDefined (int parameterId) const
{
    // Without a control manager or an effect manager nothing counts as defined.
    auto* effects = services.controls != nullptr ? services.controls->getServices().effects : nullptr;
    return effects != nullptr && effects->getParamDefinition (globalBlockId, parameterId) != nullptr;
}

void MidiRemotePanel::addControl (const Z3EditorControl& record, ParamView& view)
{
    if (services.controls == nullptr)
        return;

    // A parameter the device has not described gets no control: its list and range are unknown.
    if (record.parameterId.has_value() && ! isDefined (*record.parameterId))
        return;

    auto control = services.controls->createControl (globalBlockId, record, nullptr, false, picker);
    auto* component = Ded3ControlManager::asComponent (control.get());

    // Returning here deletes the new control, as the local pointer still owns it.
    if (component == nullptr)
        return;

    if (owner != nullptr)
        control->addChangeListener (owner);

    component->setHasFocusOutline (true);
    // The content only displays the component; the view's control list takes ownership on the next
    // line.
    view.content->addAndMakeVisible (component);
    view.controls.add (control.release());

    // The content grows to hold the control, to the right or downwards.
    auto& content = *view.content;
    const auto bounds = component->getBounds();

    if (content.getLocalBounds().contains (bounds))
        return;

    // A control that ends at x 900 in a narrower content makes it 910 wide.
    if (bounds.getRight() > content.getWidth())
        content.setSize (bounds.getRight() + contentMargin, content.getHeight());
    else
        content.setSize (content.getWidth(), bounds.getBottom() + contentMargin);
}

//==============================================================================
void MidiRemotePanel::buildControls()
{
    buildBlockTabs();
    buildMappingTab();
    buildExternalTab();
    buildLooperTab();
    buildOtherTab();
}

void MidiRemotePanel::buildBlockTabs()
{
    blocks.clear();

    // Without a device manager the Bypass and Channel tabs stay empty.
    if (services.devices == nullptr)
        return;

    DeviceVersionInfo version;
    // The model in this version information takes part in deciding which blocks can be bypassed.
    services.devices->getIdentity().getVersionInfo (version, true);

    for (int id = firstRemoteBlockId; id <= lastRemoteBlockId; ++id)
    {
        if (! services.devices->getRecords().isBlockAvailable (id))
            continue;

        RemoteBlockEntry entry;
        getEffectName ((juce::uint16) id, entry.name);
        entry.blockId = id;
        entry.bypassable = isBypassable ((juce::uint16) id, version.model);
        entry.channelCount = getChannelCount (getEffectType ((juce::uint16) id));
        addSorted (blocks, entry);
    }

    // Each tab counts its own rows, so a block missing from one leaves no gap there: if the second
    // of three blocks cannot be bypassed, the third gets y 36 on the Bypass tab. The row is
    // counted when the record is made, so a control that addControl declines leaves its row empty.
    int bypassRow = 0, channelRow = 0;

    for (const auto& entry : blocks)
    {
        if (entry.bypassable)
            addControl (makeRecord ("dropdownExpert", entry.name, entry.blockId + bypassParamBase, rowX,
                                    firstRowY + rowHeight * bypassRow++),
                        *views[bypassTab]);

        // A block with a single channel offers nothing to choose.
        if (entry.channelCount > 1)
            addControl (makeRecord ("dropdownExpert", entry.name, entry.blockId + channelParamBase, rowX,
                                    firstRowY + rowHeight * channelRow++),
                        *views[channelTab]);
    }
}

void MidiRemotePanel::buildMappingTab()
{
    auto& view = *views[mappingTab];
    addControl (makeRecord ("dropdownExpert", "PC Mapping", pcMappingParam, rowX, firstRowY), view);

    // The separator is a section label with no text and no parameter, given its length in pixels.
    auto separator = makeRecord ("sectionLabel", {}, -1, rowX, mappingSeparatorY);
    separator.sectionLabelPixelCount = mappingSeparatorWidth;
    addControl (separator, view);

    for (int n = 0; n < numProgramChanges; ++n)
    {
        // Row 2, for example, has its drop-downs at 69 + 28 * 2 = 125 and its label 3 pixels
        // higher at 122.
        const auto y = firstProgramChangeY + programChangeRowHeight * n;
        addControl (makeRecord ("labelBold", "PC " + juce::String (n), -1, rowX, y - programChangeLabelRaise), view);

        // addControl reports nothing when it declines a control. Comparing the count shows whether
        // one was added; otherwise getLast would return an earlier control and typed entry would
        // be set on that.
        const auto before = view.controls.size();
        addControl (makeRecord ("dropdownExpertSmall", "To Preset", toPresetParamBase + n, toPresetX, y), view);

        if (view.controls.size() > before)
            acceptTypedNumbers (view.controls.getLast());

        addControl (makeRecord ("dropdownExpertSmall", "To Scene", toSceneParamBase + n, toSceneX, y), view);
    }
}

void MidiRemotePanel::buildExternalTab()
{
    auto& view = *views[externalTab];
    addControl (makeRecord ("labelExpertHeader", "EXTERNAL CONTROL", -1, rowX, firstRowY), view);

    // Numbering starts at 1 for the names, so the parameter and the row subtract it again:
    // controller 16 is parameter 1331 at y 426.
    for (int n = 1; n <= numExternalControls; ++n)
        addControl (makeRecord ("dropdownExpert", "External Control " + juce::String (n), firstExternalParam + n - 1, rowX,
                                firstExternalY + rowHeight * (n - 1)),
                    view);

    addControl (makeRecord ("labelExpertHeader", "INITIAL VALUE", -1, rowX, initialValueHeadingY), view);

    for (int n = 1; n <= numExternalControls; ++n)
        addControl (makeRecord ("sliderExpert", "External Control " + juce::String (n), firstInitialValueParam + n - 1, rowX,
                                firstInitialValueY + rowHeight * (n - 1)),
                    view);
}

void MidiRemotePanel::buildLooperTab()
{
    int row = 0;

    for (const auto& looper : looperRows)
        addControl (makeRecord ("dropdownExpert", looper.name, looper.parameterId, rowX, firstRowY + rowHeight * row++),
                    *views[looperTab]);
}

void MidiRemotePanel::buildOtherTab()
{
    auto& view = *views[otherTab];
    // With no device manager the metronome row is left out.
    const auto withMetronome = services.devices != nullptr && services.devices->getCapabilities().hasFirmware1100();

    // An input or output volume needs its block on this device.
    const auto offered = [this] (int blockId)
    {
        // Block 0 passes at once. Any other block needs both the effect catalogue and the device's
        // records to report it, so without a device manager those volume rows are left out.
        return blockId == 0
               || (isEffectInstanceAvailable ((juce::uint16) blockId) && services.devices != nullptr
                   && services.devices->getRecords().isBlockAvailable (blockId));
    };

    int row = 0;

    for (const auto& other : otherRows)
    {
        // Rows are skipped before the counter moves on, so the later ones close up: Tuner stands
        // at y 62 below the metronome row and at y 36 without it.
        if ((other.row.parameterId == metronomeParam && ! withMetronome) || ! offered (other.neededBlock))
            continue;

        const auto heading = other.row.parameterId < 0;
        const auto y = firstRowY + rowHeight * row++;
        const auto before = view.controls.size();
        addControl (makeRecord (heading ? "labelExpertHeader" : "dropdownExpert", other.row.name, other.row.parameterId, rowX, y),
                    view);

        // The count guards getLast here as it does on the Mapping tab.
        if (view.controls.size() > before
            && (other.row.parameterId == presetStartParam || other.row.parameterId == presetEndParam))
            acceptTypedNumbers (view.controls.getLast());
    }
}

//==============================================================================
void MidiRemotePanel::clearControls (int tab)
{
    if (! juce::isPositiveAndBelow (tab, (int) views.size()))
        return;

    auto& view = *views[(size_t) tab];

    for (auto* control : view.controls)
    {
        // Text entry is ended while the owner still listens and the component is still in its
        // content.
        control->endTextEntry();

        if (owner != nullptr)
            control->removeChangeListener (owner);

        // The content does not own the component, so it is taken out before the list deletes it.
        if (auto* component = Ded3ControlManager::asComponent (control))
            view.content->removeChildComponent (component);
    }

    view.controls.clear();
}

const juce::OwnedArray<QELEffectParam>& MidiRemotePanel::getTabControls (int tab) const
{
    // The index must be valid: unlike the two getters below, this one returns a reference and has
    // no null to give for a wrong tab.
    jassert (juce::isPositiveAndBelow (tab, (int) views.size()));
    return views[(size_t) tab]->controls;
}

juce::Component* MidiRemotePanel::getTabContent (int tab) const
{
    return juce::isPositiveAndBelow (tab, (int) views.size()) ? views[(size_t) tab]->content.get() : nullptr;
}

juce::Viewport* MidiRemotePanel::getTabViewport (int tab) const
{
    return juce::isPositiveAndBelow (tab, (int) views.size()) ? views[(size_t) tab]->viewport.get() : nullptr;
}

void MidiRemotePanel::getCurrentTabControls (juce::Array<QELEffectParam*>& controls) const
{
    // Controls are appended to what the array already holds, and nothing is added when no tab is
    // current. The pointers stay owned by the view, so they are good until its controls are
    // cleared.
    const auto index = getCurrentTabIndex();

    if (juce::isPositiveAndBelow (index, (int) views.size()))
        for (auto* control : views[(size_t) index]->controls)
            controls.add (control);
}

QELEffectParam* MidiRemotePanel::findControlInCurrentTab (int effectId, int parameterId) const
{
    juce::Array<QELEffectParam*> controls;
    getCurrentTabControls (controls);
    return findParamControl (controls, effectId, parameterId);
}

QELEffectParam* MidiRemotePanel::findParamControl (const juce::Array<QELEffectParam*>& controls, int effectId,
                                                   int parameterId)
{
    // Null entries are allowed and skipped, and the first match wins.
    for (auto* control : controls)
        if (control != nullptr && control->getEffectId() == effectId && control->getParamId() == parameterId)
            return control;

    return nullptr;
}

void MidiRemotePanel::currentTabChanged (int, const juce::String&)
{
    // A listener may delete the panel.
    juce::Component::BailOutChecker checker (this);
    // Listeners learn only that the tab changed and can ask the panel for the new tab's controls.
    // The checker ends the round once the panel is gone, and nothing after the call may touch a
    // member.
    listeners.callChecked (checker, [] (Listener& l) { l.tabChanged(); });
}
