#include "FootControllerGallery.h"

#include "device/KR5DeviceManager.h"
#include "effects/EffectInstanceRecord.h"
#include "footcontroller/PPSwitchEditor.h"
#include "shell/Ded3GlobalConfiguration.h"

namespace
{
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
        ParamInfo info;
        info.effectId = (juce::uint16) object;
        info.parameterId = (juce::uint16) parameter;
        info.value = (float) value;
        info.text = shown;
        editor->onParamValueText (info);
    }

    void integer (int object, int parameter, int value)
    {
        ParamInfo info;
        info.effectId = (juce::uint16) object;
        info.parameterId = (juce::uint16) parameter;
        info.intValue = value;
        editor->onParamIntegerValue (info);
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
} // namespace

std::vector<GalleryEntry> makeFootControllerEntries()
{
    std::vector<GalleryEntry> entries;
    entries.push_back (perPresetSwitchEditor());
    return entries;
}
