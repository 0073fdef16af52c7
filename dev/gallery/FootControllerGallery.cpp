#include "FootControllerGallery.h"

#include "GalleryKr5Services.h"
#include "GalleryPageServices.h"
#include "MenuSnapshotRunner.h"
#include "device/KR5DeviceManager.h"
#include "footcontroller/KwConfigDlg.h"
#include "footcontroller/KwCsMidiDlg.h"
#include "footcontroller/KwDevicesDlg.h"
#include "footcontroller/KwSwitchEditor.h"
#include "platform/MillisecondClock.h"
#include "effects/EffectInstanceRecord.h"
#include "footcontroller/PPSwitchEditor.h"
#include "controls/factory/ControlManager.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "simulator/SimulatedDefinitions.h"

namespace
{
/** A reply of the device as an editor's reply handlers take it: the value as the raw integer and
    the normalised value, with its text. */
ParamInfo makeReply (int object, int parameter, int value, const juce::String& shown)
{
    ParamInfo info;
    info.effectId = (juce::uint16) object;
    info.parameterId = (juce::uint16) parameter;
    info.value = (float) value;
    info.intValue = value;
    info.text = shown;
    return info;
}

/** What the device reports of a definition in this preview: tap category and function, hold
    category and function, colour. */
struct Definition
{
    int tapCategory;
    const char* tapCategoryText;
    int tapFunction;
    const char* tapFunctionText;
    const char* holdCategoryText;
    const char* holdFunctionText;
    int colour;
};

const Definition definitions[] {
    { 4, "Effect", 1, "Bypass", "Effect", "Channel", 2 },
    { 8, "Looper", 3, "Once", "Looper", "Undo/Erase", 0 },
    { 9, "Per-Preset", 0, "PP# 5", "None", "None", 0 },
    { 3, "Scene", 0, "Scene 2", "Scene", "Scene 3", 5 },
    { 2, "Preset", 1, "Preset Up", "Preset", "Preset Down", 12 },
    { 5, "Utility", 0, "Tap Tempo", "Utility", "Tuner", 8 },
};

/** The per-preset switch editor without a device, filled as replies would fill it: several
    definitions with texts and colours (one Default looper ring, one Default per-preset ring),
    definition 1 selected with its tap half, and on the Overrides page a few layout switches
    with functions and overrides. */
class PPSwitchEditorView : public juce::Component
{
public:
    PPSwitchEditorView (const SkinManager& skin, const juce::String& state)
    {
        editor = std::make_unique<PPSwitchEditor> (Z3ComponentComm::Services { nullptr, nullptr, &settings, &devices }, &skin,
                                                   nullptr, nullptr);
        editor->setTopLeftPosition (0, 0);
        setSize (editor->getWidth(), editor->getHeight());
        addAndMakeVisible (*editor);
        editor->setVisible (true);
        fillDefinitions();
        fillOverrides();
        editor->selectView (state == "overrides" ? PPSwitchEditor::overridesView : PPSwitchEditor::definitionsView);
    }

private:
    void text (int object, int parameter, int value, const juce::String& shown)
    {
        editor->onParamValueText (makeReply (object, parameter, value, shown));
    }

    void integer (int object, int parameter, int value)
    {
        editor->onParamIntegerValue (makeReply (object, parameter, value, {}));
    }

    void fillDefinitions()
    {
        for (int n = 0; n < PPSwitchEditor::numSwitches; ++n)
        {
            const auto& d = definitions[(size_t) n % std::size (definitions)];
            const auto shownFunction = d.tapCategory == 9 ? juce::String ("PP# ") + juce::String (n % 24 + 1)
                                                          : juce::String (d.tapFunctionText);
            text (200, n, d.tapCategory, d.tapCategoryText);
            text (200, 24 + n, d.tapFunction, shownFunction);
            text (200, 216 + n, 0, d.holdCategoryText);
            text (200, 240 + n, 0, d.holdFunctionText);
            integer (200, 1069 + n, d.colour);
        }

        // Definition 1's tap half: Effect, Bypass, Amp 1, with the custom label.
        auto* category = editor->getFunctionDropDown (true, PPSwitchEditor::categorySlot);
        category->setItemList ({ "1  ", "2  ", "3  ", "4  ", "5  " }, { "None", "Bank", "Preset", "Scene", "Effect" },
                               { 0, 1, 2, 3, 4 }, {}, -1);
        auto* function = editor->getFunctionDropDown (true, PPSwitchEditor::functionSlot);
        function->setItemList ({ "1  ", "2  " }, { "Bypass", "Channel" }, { 1, 2 }, {}, -1);
        auto* display = editor->getFunctionDropDown (true, PPSwitchEditor::displaySlot);
        display->setItemList ({ "1  ", "2  " }, { "Function", "Custom" }, { 0, 1 }, {}, -1);
        auto* value = editor->getFunctionDropDown (true, PPSwitchEditor::firstValueSlot);
        value->setItemList ({ "1  ", "2  " }, { "Amp 1", "Amp 2" }, { 0, 1 }, {}, -1);
        value->setVisible (true);
        value->getCaptionLabel()->setText ("Block", juce::dontSendNotification);

        integer (200, 0, 4);
        integer (200, 24, 1);
        integer (200, 72, 0);
        integer (200, 48, 1);
        editor->getFunctionDropDown (true, PPSwitchEditor::customSlot)->setText ("AMP ONE");
        integer (200, 264, 0);
    }

    void fillOverrides()
    {
        const char* const names[] { "Main", "Live Set", "Studio" };

        for (int layout = 0; layout < 3; ++layout)
            text (199, 1944 + 32 * layout, 0, names[layout]);

        for (int row = 0; row < PPSwitchEditor::numRows; ++row)
        {
            const auto& d = definitions[(size_t) row % std::size (definitions)];
            text (199, row, d.tapCategory, d.tapCategoryText);
            text (199, 108 + row, d.tapFunction, d.tapFunctionText);
            integer (200, 960 + row, row % 5 == 1 ? row % 24 : 0xFFFF);
        }
    }

    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5DeviceManager devices { &settings, nullptr, nullptr };
    std::unique_ptr<PPSwitchEditor> editor;
};

GalleryEntry perPresetSwitchEditor()
{
    GalleryEntry entry { {}, "perPresetSwitchEditor", { "definitions", "overrides" },
                         [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
                         { return std::unique_ptr<juce::Component> (new PPSwitchEditorView (skin, state)); },
                         "<Widget/>" };
    entry.ownSheet = true;
    return entry;
}
/** The switch editor over a KR5 at firmware 12 without a link, filled as replies to its first poll
    would fill it: layout 3 "Live Set" of nine named layouts, its twelve switches with texts,
    categories, functions and ring colours (one overridden, one per-preset), in the arrangement of
    the state, the LCD or the Functions view, or in EZ mode as a VA-6 set up as unit 1 of 2. The
    "functions..." states fill the FUNCTIONS group for switch 1: a block function with its value
    captions (the custom label disabled), a per-preset function, or the per-preset overlay. */
class KwSwitchEditorView : public juce::Component
{
public:
    KwSwitchEditorView (const SkinManager& skin, const juce::String& state)
        : services (skin),
          controls (Ded3ControlManager::Services { nullptr, &services.effects, nullptr, &services.settings, &services.devices, nullptr })
    {
        services.settings.updatePollIntervals();
        storeCategoryLists();
        editor = std::make_unique<KR5KwSwitchEditor> (
            Z3ComponentComm::Services { nullptr, &services.effects, &services.settings, &services.devices }, &skin, nullptr, &controls);
        editor->setTopLeftPosition (0, 0);
        setSize (editor->getWidth(), editor->getHeight());
        addAndMakeVisible (*editor);
        editor->openEditor();
        editor->selectLayout (2, false);

        // The poll marks every value as asked; the replies follow, and a second poll asks value 1
        // of the per-preset switches.
        editor->pollParameters();
        fillLayout();
        clock.advance (services.settings.getSwitchPollInterval() + 1);
        editor->pollParameters();
        integer (199, 324 + 72 * 2 + 6 * 2, 5);
        integer (199, 324 + 72 * 2 + 6 * 8, 12);

        if (state == "va6")
            editor->setShowAs (KwSwitchEditor::va6);
        else if (state == "vo12")
            editor->setShowAs (KwSwitchEditor::vo12);
        else
            editor->setShowAs (KwSwitchEditor::kr5);

        if (state.startsWith ("functions"))
            editor->setSwitchViewMode (1);

        if (state == "functionsBlock")
            fillBlockFunction();
        else if (state == "functionsPerPreset")
            fillPerPresetFunction();
        else if (state == "functionsOverlay")
            fillOverride();

        if (state == "ezMode")
            for (auto [parameter, value] : { std::pair { 2236, 2 }, { 2233, 0 }, { 4726, 6 }, { 5644, 0 }, { 2235, 3 }, { 2232, 1 } })
                integer (199, parameter, value);
    }

private:
    void text (int object, int parameter, int value, const juce::String& shown)
    {
        editor->onParamValueText (makeReply (object, parameter, value, shown));
    }

    void integer (int object, int parameter, int value)
    {
        editor->onParamIntegerValue (makeReply (object, parameter, value, {}));
    }

    /** The tap and hold category lists as the device's definitions give them. */
    void storeCategoryLists()
    {
        for (auto parameter : { 0, 972 })
        {
            ParamMessage request, reply;
            request.kind = paramKindDefinition;
            request.a = 199;
            request.b = parameter;
            SimulatedDefinitions::answer (request, reply);
            services.effects.storeParamDefinition (199, parameter, juce::MemoryBlock (reply.data, (size_t) reply.length));

            for (auto* name : { "None", "Bank", "Preset", "Scene", "Effect", "Utility", "Layout", "Control Switch", "Looper",
                                "Per-Preset", "External MIDI", "Setlist", "Song", "Song Section" })
                services.effects.addParamValueName (199, parameter, name);
        }
    }

    /** The replies for a half of switch 1: category, function, the values and the display. */
    void fillHalf (bool tap, int category, int function, std::initializer_list<int> values, int display)
    {
        const auto base = tap ? 0 : 972;
        constexpr int first = 12 * 2;
        integer (199, base + first, category);
        integer (199, base + 108 + first, function);
        int i = 0;

        for (auto value : values)
            integer (199, base + 324 + 72 * 2 + i++, value);

        integer (199, base + 216 + first, display);
    }

    void fillBlockFunction()
    {
        // Effect "Chan Select" of the third block, channel B, 2nd press Smart Bypass; a looper hold.
        fillHalf (true, 4, 1, { 2, 1, 1 }, 0);
        fillHalf (false, 8, 2, {}, 0);
        integer (199, 4618 + 12 * 2, 2);
    }

    void fillPerPresetFunction()
    {
        // Per-preset switch 5 on tap: the next poll asks its number, and the ring takes its
        // colour (Cyan).
        text (199, 12 * 2, 9, "Per-Preset");
        clock.advance (services.settings.getSwitchPollInterval() + 1);
        editor->pollParameters();
        fillHalf (true, 9, 0, { 5 }, 0);
        fillHalf (false, 0, 0, {}, 0);
        integer (200, 1069 + 4, 6);
    }

    void fillOverride()
    {
        // The block function of switch 1, overridden by "PP# 3".
        fillBlockFunction();
        integer (200, 960 + 12 * 2, 2);
    }

    void fillLayout()
    {
        const char* const names[] { "Main", "Practice", "Live Set", "Studio", "Ambient", "Blues", "Funk", "Spare", "Master" };

        for (int layout = 0; layout < 9; ++layout)
            text (199, 1944 + 32 * layout, 0, names[layout]);

        constexpr int layout = 2;

        for (int s = 0; s < 12; ++s)
        {
            const auto& d = definitions[(size_t) s % std::size (definitions)];
            const auto tapText = juce::String (d.tapFunctionText).toUpperCase().substring (0, 11).paddedRight (' ', 11);
            const auto holdText = juce::String (d.holdFunctionText).toUpperCase().substring (0, 11).paddedRight (' ', 11);
            text (199, 5603 + s, 0, tapText + holdText);
            text (199, 12 * layout + s, d.tapCategory, d.tapCategoryText);
            text (199, 108 + 12 * layout + s, d.tapFunction, d.tapFunctionText);
            text (199, 972 + 12 * layout + s, 0, d.holdCategoryText);
            text (199, 1080 + 12 * layout + s, 0, d.holdFunctionText);
            integer (200, 960 + 12 * layout + s, s == 7 ? 4 : 0xFFFF);
            integer (199, 4618 + 12 * layout + s, d.colour);
        }
    }

    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    GalleryKr5Services services;
    KR5ControlManager controls;
    std::unique_ptr<KR5KwSwitchEditor> editor;
};

GalleryEntry kwSwitchEditor()
{
    GalleryEntry entry { {}, "kwSwitchEditor",
                         { "kr5", "va6", "vo12", "functions", "ezMode", "functionsBlock", "functionsPerPreset", "functionsOverlay" },
                         [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
                         { return std::unique_ptr<juce::Component> (new KwSwitchEditorView (skin, state)); },
                         "<Widget/>" };
    entry.ownSheet = true;
    return entry;
}

/** The switch editor of the "kr5" picture with its layout menu or switch menu open below the
    group's menu button, as the user sees it (the open menu needs a display). */
class KwSwitchEditorMenuView : public juce::Component
{
public:
    KwSwitchEditorMenuView (const SkinManager& skin, const juce::String& state) : view (skin, "kr5")
    {
        setSize (view.getWidth(), view.getHeight());
        addAndMakeVisible (view);

        auto* editor = dynamic_cast<KwSwitchEditor*> (view.getChildComponent (0));
        auto* button = editor != nullptr ? dynamic_cast<juce::Button*> (editor->findWidget (state == "layoutMenu" ? "Layout" : "Switches",
                                                                                             "btnEditMenu"))
                                         : nullptr;

        if (button == nullptr)
            return;

        MenuSnapshotRunner runner;
        const PopupMenuRunner::ScopedOverride useRunner (runner);
        editor->buttonClicked (button);
        menu = runner.snapshot;
        menuOrigin = button->getBoundsInParent().getBottomLeft();

        if (! menu.isValid())
            std::cerr << "The open menu needs a display (run the gallery under xvfb-run); it is left out.\n";
    }

    void paintOverChildren (juce::Graphics& g) override
    {
        if (menu.isValid())
            g.drawImageAt (menu, menuOrigin.x, menuOrigin.y);
    }

private:
    KwSwitchEditorView view;
    juce::Image menu;
    juce::Point<int> menuOrigin;
};

GalleryEntry kwSwitchEditorMenus()
{
    GalleryEntry entry { {}, "kwSwitchEditorMenus", { "layoutMenu", "switchMenu" },
                         [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
                         { return std::unique_ptr<juce::Component> (new KwSwitchEditorMenuView (skin, state)); },
                         "<Widget/>" };
    entry.ownSheet = true;
    return entry;
}

/** The foot-controller editor's dialogs over a KR5 without a device, filled as the replies to
    their polls would fill them: "CS MIDI" with a command of TYPE 0 and one of TYPE 2, "Config",
    and "Devices" at firmware 2.00 (no start-up view) and 2.01, a unit not connected. */
class FootControllerDialogView : public juce::Component
{
public:
    FootControllerDialogView (PageServices& services, const juce::String& dialogName, const juce::String& state)
    {
        setSize (1280, 932);
        devices = makeFirmware12Device (services);

        if (dialogName == "devices")
        {
            DeviceVersionInfo version;
            version.major = 2;
            version.minor = state == "firmware200" ? 0 : 1;
            version.model = DeviceModel::kr5;
            devices->getIdentity().setDeviceVersion (version);
        }

        const Z3ComponentComm::Services comm { nullptr, &services.effects, &services.settings, devices.get() };
        const auto* skin = services.factory.getServices().skin;
        const KwLayoutPageDlg::Tools tools { skin, &services.factory, &services.layouts };

        if (dialogName == "csMidi")
            showCsMidi (services, comm, skin);
        else if (dialogName == "config")
            showConfig (services, comm, tools);
        else
            showDevices (services, comm, tools);
    }

private:
    void learn (PageServices& services, int block, int first, int last)
    {
        for (int parameter = first; parameter <= last; ++parameter)
            services.learnDefinition (block, parameter);
    }

    void showCsMidi (PageServices& services, const Z3ComponentComm::Services& comm, const SkinManager* skin)
    {
        learn (services, 1, 6993, 7119);
        auto dialog = std::make_unique<KwCsMidiDlg> (comm, skin, &services.factory);
        addAndMakeVisible (*dialog);
        dialog->open (DeviceModel::kr5);

        // CS2 enabled; command 1 off (TYPE 0), command 2 a program change (TYPE 2, no NUMBER,
        // OFF VALUE off), command 3 a control change.
        const std::pair<int, int> values[] { { 6999, 1 }, { 6994, 1 },   { 7004, 0 },  { 7005, 2 },  { 7029, 3 },
                                             { 7077, 5 }, { 7101, 128 }, { 7006, 1 },  { 7030, 10 }, { 7054, 64 },
                                             { 7078, 127 }, { 7102, 0 }, { 7007, 0 } };

        for (auto [parameter, value] : values)
            reportReply (*dialog, paramKindRawValue, 1, parameter, (juce::uint32) value);

        csMidi = std::move (dialog);
    }

    void showConfig (PageServices& services, const Z3ComponentComm::Services& comm, const KwLayoutPageDlg::Tools& tools)
    {
        for (auto [first, last] : { std::pair { 77, 78 }, { 124, 125 }, { 6009, 6009 }, { 7121, 7130 }, { 7439, 7439 } })
            learn (services, 1, first, last);

        auto dialog = std::make_unique<KwConfigDlg> (comm, tools);
        addAndMakeVisible (*dialog);
        dialog->show();

        const std::tuple<int, float, const char*> values[] { { 77, 0.16f, "0.50 s" }, { 78, 0.5f, "7" },
                                                             { 124, 0.8f, "80 %" }, { 125, 0.2f, "20 %" },
                                                             { 7129, 0.65f, "65 %" }, { 7130, 0.4f, "40 %" },
                                                             { 7439, 1.0f, "KW12" }, { 7121, 1.0f, "On" },
                                                             { 7124, 1.0f, "On" } };

        for (auto [parameter, value, text] : values)
            reportFloatReply (*dialog, paramKindValueWithText, 1, parameter, value, text);

        page = std::move (dialog);
    }

    void showDevices (PageServices& services, const Z3ComponentComm::Services& comm, const KwLayoutPageDlg::Tools& tools)
    {
        for (auto [first, last] : { std::pair { 3616, 3623 }, { 8717, 8719 } })
            learn (services, 1, first, last);

        for (auto [first, last] : { std::pair { 2237, 2240 }, { 5594, 5597 }, { 5640, 5643 } })
            learn (services, 199, first, last);

        auto dialog = std::make_unique<KwDevicesDlg> (comm, tools);
        addAndMakeVisible (*dialog);
        dialog->open (DeviceModel::kr5);

        // The KR5 and KW #1 connected, KW #2 not.
        const std::tuple<int, int, int> values[] { { 199, 2237, 3 }, { 199, 2238, 1 }, { 199, 5640, 1 }, { 199, 5641, 2 },
                                                   { 1, 3616, 1 },    { 1, 3617, 1 },   { 1, 8717, 1 },   { 1, 3620, 0 },
                                                   { 1, 3621, 1 },    { 199, 5594, 0x0C00 }, { 199, 5595, 0x4205 },
                                                   { 199, 5596, 0 } };

        for (auto [block, parameter, value] : values)
            reportReply (*dialog, paramKindRawValue, block, parameter, (juce::uint32) value);

        page = std::move (dialog);
    }

    std::unique_ptr<KR5DeviceManager> devices;
    std::unique_ptr<KwCsMidiDlg> csMidi;
    std::unique_ptr<KwLayoutPageDlg> page;
};

GalleryEntry footControllerDialog (const juce::String& name, const juce::String& dialogName, juce::StringArray states)
{
    GalleryEntry entry { {}, name, std::move (states),
                         [dialogName] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state)
                         {
                             return std::unique_ptr<juce::Component> (
                                 new FootControllerDialogView (servicesFor (skin), dialogName, state));
                         },
                         "<Widget/>" };
    entry.ownSheet = true;
    return entry;
}
} // namespace

std::vector<GalleryEntry> makeFootControllerEntries()
{
    std::vector<GalleryEntry> entries;
    entries.push_back (perPresetSwitchEditor());
    entries.push_back (footControllerDialog ("csMidiDialog", "csMidi", { "types" }));
    entries.push_back (footControllerDialog ("kwConfigDialog", "config", { "firmware12" }));
    entries.push_back (footControllerDialog ("kwDevicesDialog", "devices", { "firmware200", "firmware201" }));
    entries.push_back (kwSwitchEditor());
    entries.push_back (kwSwitchEditorMenus());
    return entries;
}
