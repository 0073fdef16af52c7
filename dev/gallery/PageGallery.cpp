/*
 * Supplies the gallery entries for whole editor pages, dialogs and tool panels, filled with
 * invented device state. An entry pairs a name and its states with a function that builds the
 * view; makePageEntries collects them, and nothing is built until that function is called with a
 * skin and a state. A view typically teaches the services the parameter definitions it needs,
 * builds the real panel, and then feeds it values or device replies. The services are reached by
 * reference and changed in place, so some views check what is already there before adding to it.
 * Views that make their own device manager keep it alive longer than the panel using it.
 */
#include "PageGallery.h"

#include "GalleryPageServices.h"

#include "device/Ded3DeviceManager.h"
#include "device/DeviceManagerThread.h"
#include "controls/factory/ControlManager.h"
#include "effects/EditorControls.h"
#include "effects/EffectCatalogue.h"
#include "effects/EffectPage.h"
#include "effects/EffectVariant.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "controls/PelvoxControl.h"
#include "effects/LayoutVocabularies.h"
#include "controls/factory/PageLayoutReader.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "simulator/SimulatedDefinitions.h"
#include "skin/KR5ImageDepot.h"
#include "device/KR5DeviceManager.h"
#include "protocol/ParamMessageCodec.h"
#include "protocol/SysExTransaction.h"
#include "tools/PresetLevelingWindow.h"
#include "simulator/SimulatedAmpTypes.h"
#include "grid/GridSkinArt.h"
#include "tools/QuickBuildPanel.h"
#include "tools/TunerContent.h"
#include "widgets/QELLedComponent.h"
#include "widgets/QELPaintedButton.h"
#include "editor/AmpInfoPopup.h"
#include "tools/MidiRemotePanel.h"
#include "tools/ModifierDialog.h"
#include "controls/Z3GraphCtrl.h"
#include "tools/SequencerDialog.h"
#include "tools/PerformCtrlsPanel.h"
#include "manager/ZibManageDialog.h"
#include "manager/browser/Z3BrowserList.h"
#include "files/cabs/IrFile.h"
#include "MenuSnapshotRunner.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ScrollableListCell.h"
#include "widgets/QELSliderComponent.h"

#include "commands/ReleaseNotesWindow.h"

#include <KR5Resources.h>

#include <iostream>

namespace
{

/** One editor page with its controls, drawn as the block editor panel shows it: the page field
    with the page tabs at its left, at the panel's size, so that what the panel would cut off is
    cut off here too. */
class PageView final : public juce::Component
{
public:
    static constexpr int width = 1280, height = 412;

    /** The page of the variant that the selector value and firmware choose. */
    PageView (PageServices& services, int effectId, int selectorValue, int major, int minor, int pageIndex)
        : PageView (services, effectId, services.layouts.selectVariantForEffect ((juce::uint16) effectId, selectorValue, major, minor),
                    major, minor, pageIndex)
    {
    }

    /** A page of the given variant. */
    PageView (PageServices& services, int effectId, const EffectVariant* variant, int major, int minor, int pageIndex)
    {
        // Sized before the page is looked up, so that a missing variant or page still gives a view
        // of full size with an empty field and no tabs.
        setSize (width, height);
        auto* page = variant != nullptr ? variant->getPage (pageIndex) : nullptr;

        if (page == nullptr)
            return;

        // The tabs name every page of the variant, although only the controls of the chosen page
        // are built.
        for (int i = 0; i < variant->getNumPages(); ++i)
            tabs.add (variant->getPage (i)->name);

        selectedTab = pageIndex;
        const auto* layout = services.layouts.findPageLayout (page->layoutId);
        int shown = 0;

        // Builds one control and takes it into the view. The four groups of the page below all
        // pass through here, and their order is also the stacking order of the children and the
        // order in which the sample values are handed out.
        auto add = [&] (const EditorControl& item, bool mixer)
        {
            if (! item.appliesToFirmware (major, minor))
                return;

            // An item may belong to another block than the page; without an effect id of its own
            // it uses the page's. The definition is learned before the factory is asked for the
            // control.
            const auto itemEffect = item.effectId.value_or ((juce::uint16) effectId);
            services.learnDefinition (itemEffect, item.parameterId.value_or (0));

            // Learns four definitions 64 apart, starting at the item's own: for parameter 10 these
            // are 10, 74, 138 and 202.
            if (item.parameterId.has_value())
                for (int offset = 0; offset < 256; offset += 64)
                    services.learnDefinition (itemEffect, *item.parameterId + offset);

            auto control = services.factory.createControl (effectId, item, layout, mixer, nullptr);

            // The factory may give no control for an item. It is then left out and does not use up
            // a sample value.
            if (control == nullptr)
                return;

            // Values spread over the range, so that knobs and sliders do not all stand at zero;
            // drop-downs stay on their first item.
            if (dynamic_cast<QELPaintedDropDown*> (control.get()) == nullptr)
            {
                // Gives 37, 74, 111, 20, 57 and so on, within 0 to 127. As 37 and 128 share no
                // factor, a value returns only after 128 controls. The text scales it to 0 to 10
                // in whole numbers: 74 * 10 / 127 shows "5".
                const auto position = (juce::uint16) ((++shown * 37) % 128);
                control->showDeviceValue (position, position, juce::String (position * 10 / 127));
            }
            // The microphones somewhere in front of their speakers.
            if (auto* pelvox = dynamic_cast<PelvoxControl*> (control.get()))
            {
                // Follows the general value above, so that these two fractions are the last ones
                // written.
                pelvox->setParamValue (pelvox->getParamId(), 0.3f);
                pelvox->setParamValue (pelvox->getSecondaryParamId(), 0.6f);
            }

            // The component side of the control becomes a child, which does not transfer
            // ownership; the vector takes that in the next step.
            addAndMakeVisible (Ded3ControlManager::asComponent (control.get()));
            controls.push_back (std::move (control));
        };

        for (auto* item : page->pageControls)
            add (*item, false);

        for (auto* item : page->parameterRowControls)
            add (*item, false);

        for (auto* table : page->tables)
            for (auto* item : table->controls)
                add (*item, false);

        // Only the mixer row is built with the mixer flag set.
        for (auto* item : page->mixerRowControls)
            add (*item, true);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff2e3034));
        g.setColour (juce::Colour (0xff5a5e64));
        // The half pixel offsets put the one pixel line on whole pixels. The field spans x 8.5 to
        // 1271.5 and y 60.5 to 405.5, just inside the view of 1280 by 412.
        g.drawRoundedRectangle (8.5f, 60.5f, 1263.0f, 345.0f, 3.0f, 1.0f);
        g.setFont (13.0f);

        for (int i = 0; i < tabs.size(); ++i)
        {
            // Tabs stack downwards in steps of 32, so the tab with index 3 starts at y 164. The
            // one with index 10 would end at 420, below the view's 412, and be cut off.
            const juce::Rectangle<float> tab (16.0f, 68.0f + 32.0f * (float) i, 110.0f, 32.0f);

            if (i == selectedTab)
            {
                g.setColour (juce::Colour (0xffe0a030));
                g.drawRoundedRectangle (tab.reduced (0.5f), 4.0f, 1.0f);
            }

            g.setColour (juce::Colour (i == selectedTab ? 0xffe0a030 : 0xffe0e3e6));
            g.drawFittedText (tabs[i], tab.toNearestInt().reduced (6, 0), juce::Justification::centredLeft, 1);
        }
    }

private:
    // Owns the controls that are children of this view.
    std::vector<std::unique_ptr<QELEffectParam>> controls;
    juce::StringArray tabs;
    int selectedTab = 0;
};

GalleryEntry page (const juce::String& name, int effectId, int selectorValue, int major, int minor, int pageIndex = 0)
{
    // The function is called after this one has returned, so it captures the arguments by value.
    // The services are looked up on each call, because they depend on the skin it is given.
    return { {}, name, { "default" },
             [=] (const SkinManager& skin, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
             {
                 return std::make_unique<PageView> (servicesFor (skin), effectId, selectorValue, major, minor, pageIndex);
             },
             "<Widget/>" };
}

/** The sequencer dialog over the window's background with the Control block's page "Sequencer":
    the steps rising and falling, 8 stages (steps 9-32 dimmed) and every 4th step highlighted. */
class SequencerView final : public juce::Component
{
public:
    SequencerView (PageServices& services, const SkinManager& skin) : dialog (&skin)
    {
        setSize (1280, 932);
        constexpr int controlBlock = 2;
        const auto* variant = services.layouts.selectVariantForEffect (controlBlock, 0, 12, 0);
        const EffectPage* page = nullptr;

        // A missing variant ends the loop at once and leaves page null, as does a variant without
        // a page of this name. The view then stays empty at its full size.
        for (int i = 0; variant != nullptr && i < variant->getNumPages(); ++i)
            if (variant->getPage (i)->name == "Sequencer")
                page = variant->getPage (i);

        if (page == nullptr)
            return;

        // The definitions come first, since the dialog builds its controls from these items below.
        // An item without a parameter asks for number 0.
        for (auto* item : page->pageControls)
            services.learnDefinition (controlBlock, item->parameterId.value_or (0));

        // The factory and the firmware must be set before buildControls, which takes neither as an
        // argument.
        dialog.setControlManager (&services.factory, nullptr);
        dialog.setFirmware (12, 0);
        dialog.buildControls (page, services.layouts.findPageLayout (page->layoutId));
        dialog.setVisible (true);
        addAndMakeVisible (dialog);

        for (int n = 0; n < SequencerDialog::numSteps; ++n)
        {
            // A sine around one half keeps the levels between 0.1 and 0.9. Step 0 stands at 0.5
            // and shows "50 %"; step 2 has sin (1.4) = 0.985, which gives 0.894 and "89 %".
            const auto level = 0.5f + 0.4f * std::sin ((float) n * 0.7f);
            const auto percent = juce::String (juce::roundToInt (level * 100.0f)) + " %";

            // The cast also covers a step for which no control was found: the result is null and
            // the step is skipped.
            if (auto* slider = dynamic_cast<QELSliderComponent*> (dialog.findControl ((juce::uint16) (SequencerDialog::firstStepParam + n))))
                slider->setDisplayedValue (level, percent);
        }

        dialog.dimStepsBeyond (8);

        dialog.getEdits().highlightEveryNthStep (4);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff26282b)); }

private:
    SequencerDialog dialog;
};

/** A state name made of the variant's and the page's names: letters and digits only. */
juce::String stateName (const EffectVariant& variant, const EffectPage& page)
{
    // Spaces and punctuation are dropped, and a page name with nothing left becomes "Page".
    // Variant "Type A" with page "Basic 1" gives "TypeA_Basic1"; an unnamed variant gives just
    // "Basic1".
    const auto keep = [] (const juce::String& text) { return text.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"); };
    const auto pageName = keep (page.name).isNotEmpty() ? keep (page.name) : juce::String ("Page");
    return variant.getName().isEmpty() ? pageName : keep (variant.getName()) + "_" + pageName;
}

/** "pages" and the block's name in the layout files, each page of each of its variants a state
    (firmware 6.00). The pages of a block are drawn onto a sheet of their own. */
std::vector<GalleryEntry> blockPageEntries()
{
    // Static, so the layouts are read on the first call only and kept until the program ends. The
    // functions in the entries do not use this copy but the layouts of the services.
    static KR5EffectLayoutManager layouts;

    if (layouts.getBlockTypeNames().empty())
        loadShippedLayouts (layouts);

    std::vector<GalleryEntry> entries;

    for (int type = 1; type <= 58; ++type)
    {
        auto* record = layouts.getEditorControls (type);
        const auto effectId = getFirstEffectIdOfType (type);

        // Accepts a record only when it is really of the type asked for and the type has an effect
        // id to show it with.
        if (record == nullptr || record->getType() != type || effectId < 0)
            continue;

        // The two lists run in step: the state at an index is drawn from the variant and page at
        // the same index of places. Add to both or to neither.
        juce::StringArray states;
        std::vector<std::pair<int, int>> places; // variant, page

        for (int v = 0; v < record->getNumVariants(); ++v)
            for (int p = 0; p < record->getVariant (v)->getNumPages(); ++p)
            {
                const auto name = stateName (*record->getVariant (v), *record->getVariant (v)->getPage (p));

                // A state name must be unique within the entry, so when two pages come out with
                // the same name only the first is shown.
                if (! states.contains (name))
                {
                    states.add (name);
                    places.emplace_back (v, p);
                }
            }

        const auto name = "pages" + record->getName().retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
        GalleryEntry entry { {}, name, states,
                             [=] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                             {
                                 auto& services = servicesFor (skin);
                                 // An unknown state has index -1, which jmax turns into the first
                                 // page. The indices were gathered from the local layouts and are
                                 // applied to those of the services, so both must hold the same
                                 // variants and pages.
                                 const auto place = places[(size_t) juce::jmax (0, states.indexOf (state))];
                                 auto* variant = services.layouts.getEditorControls (type)->getVariant (place.first);
                                 return std::make_unique<PageView> (services, effectId, variant, 6, 0, place.second);
                             },
                             "<Widget/>" };
        entry.ownSheet = true;
        entries.push_back (std::move (entry));
    }

    return entries;
}
/** The tuner page over a KR5 of firmware 12.00, showing a note as the device reports it. */
class TunerView final : public juce::Component
{
public:
    TunerView (PageServices& services, const juce::String& state)
    {
        setSize (1280, 932);
        // Learned before the page exists. The offsets belong to the Global block, unlike the other
        // readings, which are reported for the tuner block.
        services.learnDefinition (TunerContent::globalBlock, TunerContent::offsetsParameter);

        devices = makeFirmware12Device (services);

        // The page is handed addresses of the device manager and of members of the services, so
        // these must outlive it. The services expose the skin as const, hence the cast.
        tuner = std::make_unique<TunerContent> (TunerContent::Services { { nullptr, &services.effects, &services.settings, devices.get() },
                                                                         const_cast<SkinManager*> (services.factory.getServices().skin),
                                                                         &services.factory, &services.layouts });
        addAndMakeVisible (*tuner);
        tuner->showPanel();

        struct Reading
        {
            float note, frequency, cents, string, offsets;
        };

        // "inTune" and "settings" share the last reading, 0.8 cents from the note. Only
        // "sharpOffsets" reports the offsets as on.
        const auto reading = state == "flat"           ? Reading { 2.0f, 242.1f, -17.5f, 1.0f, 0.0f }
                             : state == "sharpOffsets" ? Reading { 10.0f, 197.9f, 23.0f, 2.0f, 1.0f }
                                                       : Reading { 7.0f, 329.8f, 0.8f, 0.0f, 0.0f };

        report (TunerContent::tunerBlock, TunerContent::noteParameter, reading.note);
        report (TunerContent::tunerBlock, TunerContent::frequencyParameter, reading.frequency);
        report (TunerContent::tunerBlock, TunerContent::centsParameter, reading.cents);
        report (TunerContent::tunerBlock, TunerContent::stringParameter, reading.string);
        report (TunerContent::globalBlock, TunerContent::offsetsParameter, reading.offsets);

        // Sends a notification so that the button's listeners react as they do to a click;
        // changing the state silently would not tell them.
        if (state == "settings")
            if (auto* button = tuner->getSettingsButton())
                button->setToggleState (true, juce::sendNotification);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xFF26282B)); }

private:
    /** Hands the page a kind-25 reply of the device, as its poll would. */
    void report (int block, int parameter, float value) { reportFloatReply (*tuner, paramKindNormalizedValue, block, parameter, value); }

    // Declared before the tuner, which is given its address, and so destroyed after it.
    std::unique_ptr<KR5DeviceManager> devices;
    std::unique_ptr<TunerContent> tuner;
};

/** The Global block's page "MIDI/Remote" with the MIDI/remote panel beside it, over a KR5 of
    firmware 12.00 that offers its standard blocks and names 512 presets, the tab of the state in
    front and a few assignments made. */
class RemotePageView final : public juce::Component
{
public:
    // The page index counts from zero, so this is the block's sixth page.
    static constexpr int globalBlock = 1, remotePage = 5;

    RemotePageView (PageServices& services, const juce::String& state)
    {
        setSize (PageView::width, PageView::height);

        // Both ends of a range are included: { 94, 106 } covers 13 parameters, and a pair of equal
        // numbers covers one. They are learned before the page and the panel are made.
        for (auto [first, last] : { std::pair { 94, 106 }, { 108, 111 }, { 129, 132 }, { 148, 915 }, { 1300, 1347 },
                                    { 7127, 7128 }, { 8306, 8306 }, { 14908, 14908 } })
            for (int parameter = first; parameter <= last; ++parameter)
                services.learnDefinition (globalBlock, parameter);

        // Adds the names only while there is no definition for them, so that a second view on the
        // same services does not add another 512. The eight names repeat: index 9 gets number 9 %
        // 8 = 1, "Edge of Breakup".
        if (services.effects.getParamDefinition (globalBlock, 0xFFFF) == nullptr)
            for (int i = 0; i < 512; ++i)
                services.effects.addParamValueName (globalBlock, 0xFFFF, presetNames[i % juce::numElementsInArray (presetNames)]);

        devices = makeFirmware12Device (services);
        // Done before the factory and the panel are made, as both are given this device manager.
        devices->getRecords().rebuildEffectsPool();

        // The panel gets a factory of its own, bound to this view's device manager. The page
        // beside it is still built with the factory of the services.
        factory = std::make_unique<KR5ControlManager> (Ded3ControlManager::Services { services.factory.getServices().skin, &services.effects,
                                                                                      &services.layouts, &services.settings, devices.get(), &services.depot });
        // A new factory needs its styles loaded before the panel uses it to make controls.
        factory->loadControlStyles (services.factory.getServices().skin);

        page = std::make_unique<PageView> (services, globalBlock, 0, 12, 0, remotePage);
        addAndMakeVisible (*page);

        panel = std::make_unique<MidiRemotePanel> (nullptr, nullptr, MidiRemotePanel::Services { factory.get(), devices.get() });
        panel->setTopLeftPosition (830, 30);
        addAndMakeVisible (*panel);
        // An unknown state has index -1 and falls back to the first tab.
        panel->setCurrentTabIndex (juce::jmax (0, MidiRemotePanel::getTabNames().indexOf (state)));
        showValues();
    }

private:
    /** What a device could hold: every drop-down on an item of its own, the sliders spread. */
    void showValues()
    {
        // Fills all tabs, not only the one in front. The count restarts on each tab, so a tab's
        // values do not depend on the others.
        for (int tab = 0; tab < MidiRemotePanel::numTabs; ++tab)
        {
            int shown = 0;

            for (auto* control : panel->getTabControls (tab))
            {
                if (auto* dropDown = dynamic_cast<QELPaintedDropDown*> (control); dropDown != nullptr && dropDown->getItemCount() > 0)
                {
                    // The device value is the id of the item, not its position. With 12 items in
                    // each list, the first three drop-downs show positions 5, 10 and 3.
                    const auto index = (++shown * 5) % dropDown->getItemCount();
                    dropDown->showDeviceValue ((juce::uint16) dropDown->getItem (index)->id, 0, {});
                }
                else if (control->getParamId() != QELEffectParam::noParam)
                {
                    // Gives 13, 26, 39 and so on, wrapping within 0 to 100: the eighth is 104 %
                    // 101 = 3. A drop-down without items also ends up here, which keeps the modulo
                    // above from dividing by zero.
                    const auto percent = (++shown * 13) % 101;
                    control->showDeviceValue ((juce::uint16) percent, 0, juce::String (percent) + " %");
                }
            }
        }
    }

    static constexpr const char* presetNames[] { "Clean Machine", "Edge of Breakup", "Lead Stack", "Ambient Swells",
                                                 "Funk Rhythm", "Brit Crunch", "Country Twang", "Doom Fuzz" };

    // The order of these members matters: the factory is given the devices, and the panel both of
    // them. Destruction runs in reverse, so the panel goes first and the devices last.
    std::unique_ptr<KR5DeviceManager> devices;
    std::unique_ptr<KR5ControlManager> factory;
    std::unique_ptr<PageView> page;
    std::unique_ptr<MidiRemotePanel> panel;
};

/** A KR5 of firmware 12.00 whose grid holds Amp 1 and both outputs, for the tool panels. */
std::unique_ptr<KR5DeviceManager> makeConnectedKr5 (PageServices& services)
{
    auto devices = makeFirmware12Device (services);
    PresetStatus status;
    int column = 0;

    // The entries are 6 apart, so the blocks take entries 2, 8, 14, 20, 26 and 32: the same place
    // in six successive columns.
    for (int block : { 37, 58, 62, 70, 42, 43 })
        status.setRoutingEntry (2 + 6 * column++, { (juce::uint16) block, 0 });

    // Stored in the records before the manager is returned, so a panel built on it finds the
    // blocks already on the grid.
    devices->getRecords().setPresetStatus (status);
    return devices;
}

/** The preset and cab manager over a connected KR5 with 512 preset names and a User cab bank
    of 1024 slots, on the presets tab ("presets") or the cab tab ("cabs"), each with a search
    active, two slots selected and two slots modified; "cabsBrowserMenu" is the cab tab with its
    Browser menu open, "presetsSlotMenu" the presets tab with a slot's name being edited and the
    slot list's context menu open (the menus are drawn only with a display); "cabsAfterDrop" the
    cab tab after three browser entries were placed on slots 6-8: an IR converted to a standard
    cab, one converted to a Finedex cab (italic) and one that did not convert ("<EMPTY>"). */
class ManagerView final : public juce::Component
{
public:
    ManagerView (PageServices& services, const SkinManager& skin, const juce::String& state)
    {
        // The names and settings are in place before the dialog is constructed. The settings
        // belong to the services and are not put back afterwards.
        addNames (services.effects);
        devices = makeConnectedKr5 (services);
        services.settings.set (Setting::promptManagerLoad, false);
        services.settings.set (Setting::browserSplitterPreset, 0.28);
        services.settings.set (Setting::browserSplitterCab, 0.28);
        dialog = std::make_unique<KR5ZibManageDialog> (Z3ComponentComm::Services { nullptr, &services.effects, &services.settings, devices.get() },
                                                       ZibManageDialog::WindowServices { &skin });
        // The view takes its size from the dialog, so the dialog must be constructed first.
        setSize (dialog->getWidth(), dialog->getHeight());
        addChildComponent (*dialog);

        // The prefix covers "cabs", "cabsBrowserMenu" and "cabsAfterDrop"; the other states open
        // the presets tab.
        const auto cabs = state.startsWith ("cabs");
        dialog->setTab (nullptr, cabs ? ZibManageDialog::cabsTab : ZibManageDialog::presetsTab);
        // Each search text occurs in two of the sample names: "4x12" in "4x12 Vintage" and "1x12
        // Tweed 4x12 Mix", "Clean" in "Clean Machine" and "Ambient Clean".
        dialog->getSearch().setSearchText (cabs ? "4x12" : "Clean");

        if (auto* list = dialog->getSlotList())
            for (int slot : { 2, 5 })
                list->getSelection().setCellSelected (slot, true, false, true);

        // Two slots edited and not yet saved.
        auto& items = dialog->getPane (dialog->getTab()).items;

        for (int slot : { 1, 4 })
        {
            // The name is set to what it already is, so the slot counts as modified while its text
            // stays the same.
            items.setName (slot, items.getItem (slot)->name, true);
            dialog->getSlotView().showSlotModified (slot);
        }

        // The special states come last, because they build on the chosen tab and the search,
        // selection and marks made above.
        if (state == "cabsBrowserMenu")
            showOpenMenu (dialog->getMenuBar(), [this] { dialog->getMenuBar()->showMenu (0); });

        if (state == "presetsSlotMenu")
            showSlotMenu (9);

        if (state == "cabsAfterDrop")
            dropThreeEntries (services.settings);
    }

    // Painted after the children, since the dialog would cover anything drawn in paint. In states
    // without a menu, or without a display, the image is invalid and nothing is added.
    void paintOverChildren (juce::Graphics& g) override
    {
        if (menu.isValid())
            g.drawImageAt (menu, menuPosition.x, menuPosition.y);
    }

private:
    /** Three browser entries placed on slots 6 to 8 as a drop places them, left unselected so that
        their looks show: red numbers, the Finedex name in italics, the failed one grey. */
    void dropThreeEntries (Ded3GlobalConfiguration& settings)
    {
        auto* browser = dialog->getBrowserPane().getBrowser();
        auto* list = dialog->getSlotList();

        if (browser == nullptr || list == nullptr)
            return;

        // Makes an entry in the browser's current list. Its id is the length of the list before it
        // is added. The list receives the released pointer, and the returned pointer is used only
        // to place the entry.
        const auto entry = [browser] (const juce::String& name, bool converts)
        {
            auto item = std::make_unique<BrowserItem>();
            item->id = browser->getCurrentList().size();
            item->name = name;
            item->kind = BrowserItem::irFile;
            item->path = "/home/user/IRs/" + name + ".ir";

            // The content is produced in memory. A converting entry gets 2048 equal samples in the
            // IR format; the other gets the 23 characters of a plain text, which is no IR.
            if (converts)
                writeIrFile (name, std::vector<double> (2048, 0.125), item->data);
            else
                item->data.append ("not an impulse response", 23);

            return browser->getCurrentList().add (item.release());
        };

        struct Drop
        {
            const char* name;
            bool converts;
            int outputFormat;
        };

        // Drops the selection made in the constructor, which would hide the looks of the slots.
        list->getSelection().setCellSelected (-1, false, false, false);
        int slot = 6;

        for (const auto& drop : { Drop { "Room 57 Standard", true, 1 }, Drop { "Hall 21 Finedex", true, 2 }, Drop { "Broken Capture", false, 1 } })
        {
            // placeItemInSlot takes no format, so the setting has to be changed before each
            // placement. The value of the last drop stays in the settings.
            settings.set (Setting::irOutputFormat, drop.outputFormat);
            dialog->getSlotFiles().placeItemInSlot (*entry (drop.name, drop.converts), slot++);
        }

        browser->applyFilter ({});
        // The search for "4x12" is still active from the constructor, and none of the three new
        // names contains that text.
        dialog->getSearch().clearSearch();
    }

    /** One slot's name being edited, and the slot list's context menu open beside it. */
    void showSlotMenu (int slot)
    {
        auto* list = dialog->getSlotList();
        auto* cell = list != nullptr ? list->getCell (slot) : nullptr;

        // Without a list or a cell for the slot there is nothing to edit or to attach the menu to,
        // so the tab is shown as it is.
        if (cell == nullptr)
            return;

        // The menu first: the open name editor holds the window's modal state.
        list->getSelection().setCellSelected (slot, true, true, false);
        showOpenMenu (cell, [this, cell]
                      {
                          dialog->getSlotEditor().buildSlotMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (cell));
                      });
        // Runs only after the menu has been drawn and dismissed, as showOpenMenu does not return
        // before that.
        dialog->getSlotEditor().beginRename();

        // The label has a text editor only while it is being edited. The text is replaced without
        // a change message, so it shows as typed but not yet accepted.
        if (auto* editor = cell->getNameEditor().getLabel().getCurrentTextEditor())
            editor->setText ("New Name", false);
    }

    /** Draws the menu that open shows below the component, over the window. */
    void showOpenMenu (juce::Component* below, const std::function<void()>& open)
    {
        if (below == nullptr)
            return;

        // The menu is opened against a component on the screen, so the view is placed on the
        // desktop for the length of the snapshot. It is removed again afterwards and can then be
        // drawn like the other views.
        addToDesktop (0);
        setVisible (true);
        // Blocks while it runs the message loop, for up to about five seconds if no menu window
        // appears. The function that opens the menu is therefore called while the callers'
        // captures are still valid.
        menu = MenuSnapshotRunner::snapshotOpenedMenu (open);
        removeFromDesktop();

        if (! menu.isValid())
            std::cerr << "The open menu needs a display (run the gallery under xvfb-run); it is left out.\n";

        // The bottom left corner of the component, converted to this view's coordinates. For a
        // component 20 high at (10, 30) in the view, the menu is drawn at (10, 50).
        menuPosition = getLocalPoint (below, juce::Point<int> (0, below->getHeight()));
    }

    static void addNames (KR5EffectManager& effects)
    {
        // The names live in the services, so a later view finds them there and must not append
        // them again.
        if (auto names = effects.getParamDefinition (1, 0xFFFF); names != nullptr && names->getNumValueNames() > 0)
            return;

        // The gaps give the lists some empty slots. Seven preset names repeat over 512 slots, so
        // slot 7 is "Clean Machine" again; six cab names repeat over the first 40 slots only.
        const char* presets[] { "Clean Machine", "Crunch Rhythm", "Lead Solo", "", "Ambient Clean", "Blues Drive", "Metal Tight" };
        const char* cabs[] { "4x12 Vintage", "", "2x12 Open Back", "", "1x12 Tweed 4x12 Mix", "" };

        for (int i = 0; i < 512; ++i)
            effects.addParamValueName (1, 0xFFFF, presets[i % 7]);

        for (int i = 0; i < 1024; ++i)
        {
            // The remaining 984 of the 1024 slots get an empty name. Each name is accompanied by
            // one cabinet value, which keeps the two lists equally long.
            effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, 0xFFF3, i < 40 ? cabs[i % 6] : "");
            effects.addCabinetParamValue (0, 0xFFF3, 0);
        }
    }

    // Must stay above the dialog, which is given its address and has to be destroyed first.
    std::unique_ptr<KR5DeviceManager> devices;
    std::unique_ptr<KR5ZibManageDialog> dialog;
    juce::Image menu;
    juce::Point<int> menuPosition;
};

/** The preset levelling page of a connected KR5 with its levels and meters read, the Save LED
    lit ("edited") or dark ("saved"). */
class LevelingView final : public juce::Component
{
public:
    LevelingView (PageServices& services, const juce::String& state)
    {
        // The amp and output levels, as pairs of block and parameter, learned before the panel
        // builds its page.
        for (auto [block, parameter] : { std::pair { 58, 1 }, { 59, 1 }, { 42, 12 }, { 43, 12 } })
            services.learnDefinition (block, parameter);

        devices = makeConnectedKr5 (services);
        panel = std::make_unique<LevelingPanel> (LevelingPanel::Services { { nullptr, &services.effects, &services.settings, devices.get() },
                                                                           const_cast<SkinManager*> (services.factory.getServices().skin),
                                                                           &services.factory, &services.layouts, nullptr });
        setSize (panel->getWidth(), panel->getHeight());
        addAndMakeVisible (*panel);
        // The model is chosen before the page is built, and the page is built before the poll and
        // the replies, which need its controls.
        panel->setModel (DeviceModel::kr5);
        panel->buildPage();

        // Its poll finds the outputs on the grid before any reading arrives.
        panel->pollParameters();

        // Levels are reported for Amp 1 and both outputs. Block 59 gets none, because it is not
        // among the blocks makeConnectedKr5 puts on the grid.
        reportFloatReply (*panel, paramKindValueWithText, 58, 1, 0.62f, "6.2");
        reportFloatReply (*panel, paramKindValueWithText, 42, 12, 0.5f, "0.0 dB");
        reportFloatReply (*panel, paramKindValueWithText, 43, 12, 0.4f, "-3.5 dB");

        // Block, parameter and level: two meters for each output, the first pair high and the
        // second low, so that the bars can be told apart.
        const std::tuple<int, int, float> meters[] = { { 42, 16, 0.5f }, { 42, 17, 0.42f }, { 43, 16, 0.08f }, { 43, 17, 0.1f } };

        for (auto [block, parameter, level] : meters)
            reportFloatReply (*panel, paramKindNormalizedValue, block, parameter, level);

        // Amp 2 is not on the grid, as its poll finds.
        if (auto* amp2 = Ded3ControlManager::asComponent (panel->findControl (59, 1)))
            amp2->setEnabled (false);

        // The LED is lit by enabling it, so "edited" enables it and "saved" disables it.
        if (auto* led = panel->getSaveLed())
            led->setEnabled (state == "edited");
    }

private:
    std::unique_ptr<KR5DeviceManager> devices;
    std::unique_ptr<LevelingPanel> panel;
};

/** The Quick Build palette of a KR5 that offers every block it has, Amp 1, Cab 1, Delay 1 and
    both outputs on the grid (their buttons disabled). */
class QuickBuildView final : public juce::Component
{
public:
    explicit QuickBuildView (PageServices& services)
    {
        devices = makeConnectedKr5 (services);

        // Sets the availability of each block id from 37 to the highest one by whether that effect
        // instance exists, before the palette is filled.
        for (int id = 37; id <= Ded3DeviceManager::highestBlockId; ++id)
            devices->getRecords().setBlockAvailable (id, isEffectInstanceAvailable ((juce::uint16) id));

        // The palette is handed the address of the records inside devices, so devices is declared
        // first and destroyed last.
        palette = std::make_unique<QuickBuildPanel> (&devices->getRecords(),
                                                     const_cast<SkinManager*> (services.factory.getServices().skin));
        palette->setTopLeftPosition (0, 0);
        setSize (palette->getWidth(), palette->getHeight());
        addAndMakeVisible (*palette);

        // The block pictures the grid reads from the skin.
        if (services.depot.getBlockImages().isEmpty())
            GridSkinArt::fillImageDepot (*services.factory.getServices().skin, services.depot);

        for (int i = 0; i < QuickBuildPanel::numButtons; ++i)
            palette->getBlockButton (i)->setImageDepot (&services.depot);

        // Comes last, when the grid, the availability and the pictures of the buttons are all in
        // place.
        palette->populateBlocks();
    }

private:
    std::unique_ptr<KR5DeviceManager> devices;
    std::unique_ptr<QuickBuildPanel> palette;
};

/** The modifier dialog over a stand-in of the main content, without a modifier, and with one
    attached: its controls enabled and its curve and marker drawn. */
GalleryEntry modifierDialogEntry()
{
    return { {}, "modifierDialog", { "unattached", "attached" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
             {
                 auto& services = servicesFor (skin);

                 // Learns parameters 0 to 24 of the first modifier before the dialog is
                 // constructed.
                 for (int parameter = 0; parameter < 25; ++parameter)
                     services.learnDefinition (ModifierDialog::firstModifierId, parameter);

                 auto dialog = std::make_unique<ModifierDialog> (Z3ComponentComm::Services { nullptr, &services.effects, &services.settings, &services.devices },
                                                                 ModifierDialog::Tools { const_cast<SkinManager*> (&skin), &services.layouts, &services.factory });
                 // Opens the dialog for parameter 1 of block 58, the amp named in the title. The
                 // "unattached" state stops here.
                 dialog->openForParameter (0x18, 58, 1, "Edit Modifier: Amp 1 - Drive");

                 if (state == "attached")
                 {
                     // Done by hand for "attached", as no device reply arrives here to enable the
                     // controls.
                     for (auto* control : dialog->getControls())
                         KR5ControlManager::asComponent (control)->setEnabled (true);

                     dialog->findControl (ModifierDialog::sourceParam)->showDeviceValue (1, 0, {});

                     // Expects the graph to be the first control. If it is another kind, the cast
                     // gives null and the curve is left out.
                     if (auto* graph = dynamic_cast<Z3GraphCtrl*> (dialog->getControls()[0]))
                     {
                         float points[Z3ComponentComm::graphValueCount];

                         // A straight line from 0.2 at the first point to 0.8 at the last.
                         // Dividing by the count less one makes the last point land exactly on
                         // 0.8.
                         for (int i = 0; i < Z3ComponentComm::graphValueCount; ++i)
                             points[i] = 0.2f + 0.6f * (float) i / (float) (Z3ComponentComm::graphValueCount - 1);

                         graph->setTraceData (0, points, Z3ComponentComm::graphValueCount);
                         graph->setTraceDotShown (0, true);
                         graph->setTraceDotPosition (0, 0.4f);
                     }
                 }

                 return dialog;
             },
             "<Widget/>" };
}

/** The amp information popup with both amps on the grid, and with Amp 2 not used. */
GalleryEntry ampInfoPopupEntry()
{
    return { {}, "ampInfoPopup", { "bothAmps", "amp2NotUsed" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
             {
                 // The popup gets empty services, so its labels are filled here directly and not
                 // from a device.
                 auto popup = std::make_unique<AmpInfoPopup> (Z3ComponentComm::Services {}, const_cast<SkinManager*> (&skin));
                 const char* amp1[] { "Studio Clean", "British 50W Bright", "Tweed High", "USA Lead" };
                 const char* amp2[] { "Jazz Clean", "Class-A 30 Boost", "Triple Rect Modern", "USA Rhythm" };

                 for (int k = 0; k < 4; ++k)
                 {
                     // Counts the channels from A to D: for k = 1 the label reads "Amp 1: (B)
                     // British 50W Bright".
                     const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + k));
                     popup->getChannelLabel (0, k)->setText ("Amp 1: (" + letter + ") " + amp1[k], juce::dontSendNotification);
                     // When Amp 2 is not used, all four of its labels show the same text.
                     popup->getChannelLabel (1, k)->setText (state == "bothAmps" ? "Amp 2: (" + letter + ") " + amp2[k]
                                                                                 : juce::String ("Amp 2: Not Used"),
                                                             juce::dontSendNotification);
                 }

                 popup->setTopLeftPosition (0, 0);
                 popup->setVisible (true);
                 return popup;
             },
             "<Widget/>" };
}

/** The release notes dialog with the notes the program ships, its title bar drawn by the
    look-and-feel. */
class ReleaseNotesView final : public juce::Component
{
public:
    ReleaseNotesView()
        : notes (readShippedEntry),
          window ("Release Notes", juce::Colour (0xffd3d3d3), true, false)
    {
        window.setUsingNativeTitleBar (false);
        // The notes keep ownership of the content. The second argument resizes the window to fit
        // it, so this must come before the view copies the window's size.
        window.setContentNonOwned (&notes.getContent(), true);
        addAndMakeVisible (window);
        setSize (window.getWidth(), window.getHeight());
    }

private:
    // Declared before the window, which shows its content without owning it; the window is thus
    // destroyed first.
    ReleaseNotesWindow notes;
    juce::DialogWindow window;
};

/** The Amp's type parameter, a drop-down of named types, and the type the tiles show. */
constexpr int ampTypeParameter = SimulatedAmpTypes::typeParameterId, shownAmpType = 3;

/** A performance slot as the device reports it: type, Amp 1's parameter and the two labels. */
void reportSlot (PerformCtrl& tile, int type, int parameter, const juce::String& label1, const juce::String& label2)
{
    // The slot's place and group choose the parameters, so setSlot must have been called on the
    // tile. Slot 2 of the global group uses block 1 with 8311, 8321, 8331, 8371 and 8531; slot 2
    // of the other group uses block 201 with 2, 12, 22, 62 and 222.
    const auto global = tile.isGlobal();
    const auto slot = tile.getSlotIndex();
    const auto block = global ? 1 : 201;
    reportReply (tile, paramKindRawValue, block, (global ? 8309 : 0) + slot, (juce::uint32) type);
    // The target is always block 58. It is reported before the target's value further down, so the
    // tile knows what it controls when that value arrives.
    reportReply (tile, paramKindRawValue, block, (global ? 8319 : 10) + slot, 58);
    reportReply (tile, paramKindRawValue, block, (global ? 8329 : 20) + slot, (juce::uint32) parameter);
    // Labels are 16 parameters apart, the other fields 1 apart. Ten slots of 16 fill 30 to 189,
    // right up to the second label's start at 190.
    reportReply (tile, paramKindValueWithText, block, (global ? 8339 : 30) + 16 * slot, 0, label1);
    reportReply (tile, paramKindValueWithText, block, (global ? 8499 : 190) + 16 * slot, 0, label2);

    // What the target shows, its value as a share of its range: a level, an amp type by name,
    // a switch that is on.
    if (type == PerformControlRecord::dropDown)
        reportFloatReply (tile, paramKindValueWithText, 58, parameter, (float) shownAmpType / (float) (SimulatedAmpTypes::count - 1),
                          SimulatedAmpTypes::names[shownAmpType]);
    else
        reportFloatReply (tile, paramKindValueWithText, 58, parameter, type == PerformControlRecord::knobOrSlider ? 0.65f : 1.0f,
                          type == PerformControlRecord::knobOrSlider ? "6.50" : "On");
}

// Used for both the single tile and the whole panel. The result holds addresses of members of the
// services, which must outlive the component it is given to.
Z3ComponentComm::Services performServices (PageServices& services)
{
    return { nullptr, &services.effects, &services.settings, &services.devices };
}

PerformCtrl::Tools performTools (PageServices& services)
{
    return { &services.factory, &services.layouts, &services.depot };
}

/** The states of a performance tile: empty, with each kind of control, selected and under a drag. */
GalleryEntry performCtrlEntry()
{
    return { {}, "performCtrl", { "empty", "knob", "dropDown", "toggle", "selected", "dragOver" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
             {
                 auto& services = servicesFor (skin);
                 services.learnDefinition (58, ampTypeParameter);
                 services.learnDefinition (58, 1);
                 auto tile = std::make_unique<PerformCtrl> (performServices (services), performTools (services));
                 PerformCtrlStyle style;
                 // A tile on its own has no panel around it to pass on a style, so it is read from
                 // the skin and applied here.
                 readPerformCtrlStyle (&skin, skin.getSection ("PerformCtrl"), style);
                 tile->applyStyle (style);
                 // Makes it slot 0 of the group that is not global. This has to precede
                 // reportSlot, which derives its parameter numbers from it.
                 tile->setSlot (0, false);

                 // "selected" and "dragOver" also get the knob, as they are neither of the two
                 // kinds named nor "empty". An empty tile gets no report at all.
                 if (state == "dropDown")
                     reportSlot (*tile, PerformControlRecord::dropDown, ampTypeParameter, "Amp 1", "Type");
                 else if (state == "toggle")
                     reportSlot (*tile, PerformControlRecord::toggle, 1, "Amp 1", "Bright");
                 else if (state != "empty")
                     reportSlot (*tile, PerformControlRecord::knobOrSlider, 1, "Amp 1", "Drive");

                 // Applied on top of the assigned knob. The drag is imitated by calling the
                 // handler directly with the description of an effect drag and no source
                 // component.
                 if (state == "selected")
                     tile->setToggleState (true, juce::dontSendNotification);
                 else if (state == "dragOver")
                     tile->itemDragEnter ({ PerformCtrl::effectDragDescription, nullptr, {} });

                 return tile;
             },
             "<Widget/>" };
}

/** The Perform view with a few slots of each group assigned and one selected. */
GalleryEntry performCtrlsPanelEntry()
{
    return { {}, "performCtrlsPanel", { "full" },
             [] (const SkinManager& skin, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
             {
                 auto& services = servicesFor (skin);
                 services.learnDefinition (58, ampTypeParameter);
                 services.learnDefinition (58, 1);
                 auto panel = std::make_unique<PerformCtrlsPanel> (nullptr, performServices (services), performTools (services),
                                                                   &skin, nullptr, nullptr);
                 // The first argument of getTile picks the group and the second the slot: false
                 // with 0, 1 and 6, and true with 2. The tiles in between get no report and stay
                 // unassigned.
                 reportSlot (*panel->getTile (false, 0), PerformControlRecord::knobOrSlider, 1, "Amp 1", "Drive");
                 reportSlot (*panel->getTile (false, 1), PerformControlRecord::dropDown, ampTypeParameter, "Amp 1", "Type");
                 reportSlot (*panel->getTile (false, 6), PerformControlRecord::toggle, 1, "Amp 1", "Bright");
                 reportSlot (*panel->getTile (true, 2), PerformControlRecord::knobOrSlider, 1, "Amp 1", "Master");
                 // Selects the drop-down tile without notifying listeners, so only its look
                 // changes.
                 panel->getTile (false, 1)->setToggleState (true, juce::dontSendNotification);
                 panel->setTopLeftPosition (0, 0);
                 panel->setVisible (true);
                 return panel;
             },
             "<Widget/>" };
}
} // namespace

std::vector<GalleryEntry> makePageEntries()
{
    // The numbers are effect id, selector value, firmware major and minor, and page index, which
    // is 0 when left out. The first two entries differ only in the firmware, 5.10 and 6.00, and so
    // show what that changes on one page.
    std::vector<GalleryEntry> entries {
        page ("pageAmp510", 58, 8, 5, 10),
        page ("pageAmp600", 58, 8, 6, 0),
        page ("pageReverb", 66, 0, 6, 0),
        page ("pageCab", 62, 0, 6, 0),
        page ("pageCabDynamic", 62, 0, 6, 0, 1),
        page ("pageSceneMidi", 190, 0, 6, 0),
        page ("pageControllersScenes", 2, 0, 6, 0, 7),
        page ("pageTenTap", 158, 0, 6, 0, 1),
        page ("pagePitchHarmony", 110, 2, 6, 0, 0),
        page ("pageGlobalScales", 1, 0, 6, 0, 6),
        GalleryEntry { {}, "pageGlobalRemote", MidiRemotePanel::getTabNames(),
                       [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                       { return std::make_unique<RemotePageView> (servicesFor (skin), state); },
                       "<Widget/>" },
        modifierDialogEntry(),
        GalleryEntry { {}, "managerWindow", { "presets", "cabs", "cabsBrowserMenu", "presetsSlotMenu", "cabsAfterDrop" },
                       [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                       { return std::make_unique<ManagerView> (servicesFor (skin), skin, state); },
                       "<Widget/>" },
        ampInfoPopupEntry(),
        GalleryEntry { {}, "releaseNotes", { "shipped" },
                       [] (const SkinManager&, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
                       { return std::make_unique<ReleaseNotesView>(); },
                       "<Widget/>" },
        performCtrlEntry(),
        performCtrlsPanelEntry(),
        { {}, "sequencerDialog", { "default" },
          [] (const SkinManager& skin, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
          { return std::make_unique<SequencerView> (servicesFor (skin), skin); },
          "<Widget/>" },
        GalleryEntry { {}, "tunerPage", { "inTune", "flat", "sharpOffsets", "settings" },
                       [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                       { return std::make_unique<TunerView> (servicesFor (skin), state); },
                       "<Widget/>" },
        GalleryEntry { {}, "levelingPanel", { "edited", "saved" },
                       [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
                       { return std::make_unique<LevelingView> (servicesFor (skin), state); },
                       "<Widget/>" },
        GalleryEntry { {}, "quickBuildPanel", { "fullPalette" },
                       [] (const SkinManager& skin, const juce::XmlElement&, const juce::String&) -> std::unique_ptr<juce::Component>
                       { return std::make_unique<QuickBuildView> (servicesFor (skin)); },
                       "<Widget/>" },
    };

    // Refers to the last entry of the list above, "quickBuildPanel". An entry added behind it
    // would get the sheet of its own instead, so keep it last or set the flag another way.
    entries.back().ownSheet = true;

    // Appended after the flag is set, since back() would otherwise refer to a block's page. The
    // temporary vector lives until the loop ends, so its entries can be moved out.
    for (auto& entry : blockPageEntries())
        entries.push_back (std::move (entry));

    return entries;
}
