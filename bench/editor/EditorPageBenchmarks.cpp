// The cab picker of a Cabinet over full banks, from the picker button's action to the picker shown
// (BM_OpenCabPicker, goal: under 50 ms), and
// the block editor's largest built-in page, from showing its block to every initial value pushed:
// the page buttons, the controls made by the control factory and placed, the watchers and the
// cached value of every control (goal: under 33 ms, one tick of the main window). The page is
// found among all pages of the built-in layout documents by its number of controls; its block
// is shown with the selector value of its variant, on the page remembered for its type.

#include "device/KR5DeviceManager.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/EffectEditorHost.h"
#include "editor/EffectEditorPages.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/ControlManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "effects/LayoutVocabularies.h"
#include "platform/XmlReader.h"
#include "skin/KR5SkinManager.h"
#include "tools/PickerWindow.h"
#include "widgets/QELLabelComponent.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

namespace
{
/** The built-in skin, control styles and layouts, read once for the whole run. */
void loadServicesOnce()
{
    static bool loaded = false;

    if (loaded)
        return;

    loaded = true;
    auto archive = BuiltInSkin::openArchive();
    auto& skin = *KR5SkinManager::getInstance();
    BuiltInSkin::load (skin);
    KR5ControlManager::getInstance()->loadControlStyles (&skin);
    KR5EffectManager::getInstance();

    auto& layouts = *KR5EffectLayoutManager::getInstance();
    addLayoutVocabularies (layouts);

    for (auto* name : { "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v06p00.xml" })
        if (auto document = XmlReader::parse (BuiltInSkin::readEntry (*archive, name).toString()))
            layouts.loadLayouts (*document);
}

int countControls (const EffectPage& page)
{
    return page.pageControls.size() + page.parameterRowControls.size() + page.mixerRowControls.size();
}

/** The largest page shown in the panel (the dialogs' pages left out), with its block, the
    selector value of its variant and its page number. */
struct LargestPage
{
    juce::uint16 blockId = 0;
    int selector = 0, pageNumber = 0, controls = 0;
};

LargestPage findLargestPage()
{
    LargestPage largest;
    auto& layouts = *KR5EffectLayoutManager::getInstanceWithoutCreating();

    for (int id = 3; id < 1024; ++id)
    {
        auto* editorControls = layouts.getEditorControls (layouts.getBlockType ((juce::uint16) id));

        if (editorControls == nullptr || getEffectType ((juce::uint16) id) == 3)
            continue;

        for (int v = 0; v < editorControls->getNumVariants(); ++v)
        {
            auto* variant = editorControls->getVariant (v);

            for (int p = 0; p < variant->getNumPages(); ++p)
            {
                auto* page = variant->getPage (p);

                if (countControls (*page) > largest.controls && ! page->selectorParameterId.has_value())
                    largest = { (juce::uint16) id, variant->getValues().isEmpty() ? 0xFFFF : variant->getValues()[0],
                                page->pageNumber, countControls (*page) };
            }
        }
    }

    return largest;
}

void BM_ShowLargestPage (benchmark::State& state)
{
    loadServicesOnce();
    const auto largest = findLargestPage();
    auto& effects = *KR5EffectManager::getInstanceWithoutCreating();
    auto& devices = *KR5DeviceManager::getInstance();

    DeviceVersionInfo version;
    version.major = 9;
    version.minor = 2;
    version.model = DeviceModel::kr5;
    devices.getIdentity().setDeviceVersion (version);

    // Every parameter of the block has a cached value, the selector that of the page's variant.
    for (int parameter = 0; parameter < 256; ++parameter)
    {
        ParamInfo info;
        info.effectId = largest.blockId;
        info.parameterId = (juce::uint16) parameter;
        info.intValue = parameter == getTypeParamId (largest.blockId) ? largest.selector : 1;
        info.value = 0.5f;
        info.text = "5.00";
        effects.storeParamInfo (0, info);
    }

    KR5EffectEditorContent editor;
    editor.showBlock (largest.blockId, false);
    editor.getPages().showPage (editor.getPages().getPageButton (largest.pageNumber));

    for (auto _ : state)
    {
        editor.showBlock (0, false);
        editor.showBlock (largest.blockId, false);
        benchmark::DoNotOptimize (editor.getPageControls().size());
    }

    state.counters["controls"] = (double) editor.getPageControls().size();
    state.counters["block"] = largest.blockId;
}
} // namespace

BENCHMARK (BM_ShowLargestPage)->Unit (benchmark::kMillisecond);

namespace
{
/** The window of the panel: only the shared picker. */
struct PickerHost final : public EffectEditorHost
{
    PickerWindow* getPickerWindow() const override { return picker.get(); }
    juce::Component* getVisiblePanel() const override { return nullptr; }
    bool isPopupPanelVisible() const override { return false; }
    bool isPerformPanelVisible() const override { return false; }
    juce::ChangeBroadcaster* getWindowBroadcaster() const override { return nullptr; }
    bool getCommStateFlag() const override { return false; }
    void showBubbleMessage (const juce::String&, int) override {}
    void addPendingCode (int) override {}
    SequencerDialog* getSequencerDialog() const override { return nullptr; }

    std::unique_ptr<PickerWindow> picker = std::make_unique<PickerWindow> (1280, 932, "PickerWindow");
};

/** The cab picker of the first Cabinet over full banks (3,277 names), from the picker button's
    action to the picker shown: the bank list built and the picker filled (goal: under 50 ms). */
void BM_OpenCabPicker (benchmark::State& state)
{
    loadServicesOnce();
    auto& effects = *KR5EffectManager::getInstanceWithoutCreating();
    auto& devices = *KR5DeviceManager::getInstance();

    // Factory 1, Factory 2, User and Legacy keep their names in lists of the cabinet block; a
    // second run of the benchmark finds them filled.
    const std::pair<juce::uint16, int> lists[] { { 0xFFF0, 1024 }, { 0xFFF1, 1024 }, { 0xFFF3, 1024 }, { 0xFFF2, 189 } };
    static bool filled = false;

    for (const auto& [listId, size] : lists)
    {
        if (filled)
            break;

        for (int slot = 0; slot < size; ++slot)
        {
            effects.addParamValueName (Ded3DeviceManager::cabinetBlockId, listId,
                                       slot % 7 == 6 ? juce::String ("EMPTY") : "Cab " + juce::String (listId) + " " + juce::String (slot));
            effects.addCabinetParamValue (0, listId, slot % 3);
        }
    }

    filled = true;
    juce::Array<std::pair<juce::String, int>> scratch;

    for (int slot = 0; slot < 16; ++slot)
        scratch.add ({ "Scratch " + juce::String (slot), 0 });

    devices.getCabinets().replaceScratchCabinets (scratch);

    PickerHost host;
    KR5EffectEditorContent editor { &host };
    editor.showBlock (Ded3DeviceManager::cabinetBlockId, false);

    for (auto _ : state)
    {
        editor.showCabPicker (0xFF00);
        benchmark::DoNotOptimize (host.picker->getItemCopies().size());
        state.PauseTiming();
        editor.closeDropDownPickers();
        state.ResumeTiming();
    }

    state.counters["items"] = (double) editor.getPickerItems().size();
    editor.showBlock (0, false);
}
} // namespace

BENCHMARK (BM_OpenCabPicker)->Unit (benchmark::kMillisecond);
