// The control factory: reading every style of "GenericControls" from the built-in skin, as start-up
// does once, and building every control of the largest page of the shipped layout files, which the
// block editor does within one 33 ms tick when the user selects a block.

#include "controls/factory/ControlManager.h"
#include "effects/EffectPage.h"
#include "effects/EffectVariant.h"
#include "effects/EditorControls.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "controls/factory/PageLayoutReader.h"
#include "skin/SkinManager.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

namespace
{
/** The built-in skin and layout model, loaded once. */
struct Fixture
{
    Fixture()
    {
        auto archive = BuiltInSkin::openArchive();
        BuiltInSkin::load (skin);

        addLayoutVocabularies (layouts);

        // parseXML() gives null for text it can't parse; that file is then passed over without an
        // error and findLargestPage() searches fewer pages.
        for (auto* name : { "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v06p00.xml" })
            if (auto xml = juce::parseXML (BuiltInSkin::readEntry (*archive, name).toString()))
                layouts.loadLayouts (*xml);

        if (auto* root = skin.getSkinXml())
            readPageLayouts (skin, *root, layouts);
    }

    /** The page with the most controls of every block type's every variant. */
    const EffectPage* findLargestPage (int& effectId) const
    {
        const EffectPage* largest = nullptr;
        // Starts below zero so that even a page without controls beats it. A null result therefore
        // means that no page was found at all, and effectId is then left as the caller set it.
        int most = -1;

        for (int id = 1; id <= 201; ++id)
        {
            auto* record = layouts.getEditorControls (layouts.getBlockType ((juce::uint16) id));

            if (record == nullptr)
                continue;

            // Values that select the same variant count its pages again. The strict comparison
            // below keeps the first page of a tie, so the repeats change nothing.
            for (int value = 0; value < 64; ++value)
            {
                auto* variant = record->selectVariant (value, 99, 0);

                for (int p = 0; variant != nullptr && p < variant->getNumPages(); ++p)
                {
                    auto* page = variant->getPage (p);
                    auto count = page->pageControls.size() + page->parameterRowControls.size()
                               + page->mixerRowControls.size();

                    for (auto* table : page->tables)
                        count += table->controls.size();

                    if (count > most)
                    {
                        most = count;
                        largest = page;
                        effectId = id;
                    }
                }
            }
        }

        return largest;
    }

    SkinManager skin;
    KR5EffectLayoutManager layouts;
};

Fixture& fixture()
{
    // Built on the first call, which both benchmarks make ahead of their timed loops, so the
    // loading isn't measured. It lives until the program ends, which keeps the page pointers taken
    // from it valid.
    static Fixture instance;
    return instance;
}

void loadControlStyles (benchmark::State& state)
{
    auto& f = fixture();
    KR5ControlManager factory { { &f.skin, nullptr, nullptr, nullptr, nullptr, nullptr } };

    // The same factory is loaded again on each pass, so passes after the first run on one that has
    // been loaded before.
    for (auto _ : state)
        factory.loadControlStyles (&f.skin);
}

void buildLargestPage (benchmark::State& state)
{
    auto& f = fixture();
    KR5ControlManager factory { { &f.skin, nullptr, &f.layouts, nullptr, nullptr, nullptr } };
    factory.loadControlStyles (&f.skin);

    int effectId = 0;
    const auto* page = f.findLargestPage (effectId);

    if (page == nullptr)
    {
        state.SkipWithError ("no page");
        // SkipWithError() doesn't leave the function; without the return, page->layoutId below
        // would read through null.
        return;
    }

    const auto* layout = f.layouts.findPageLayout (page->layoutId);
    int built = 0;

    for (auto _ : state)
    {
        // Declared inside the loop, so each pass also pays for growing the vector and destroying
        // its controls.
        std::vector<std::unique_ptr<QELEffectParam>> controls;

        auto add = [&] (const EditorControl& item, bool mixer)
        {
            // An item for which the factory returns null is left out, so the "controls" counter
            // gives the controls built and can be lower than the page's item count.
            if (auto control = factory.createControl (effectId, item, layout, mixer, nullptr))
                controls.push_back (std::move (control));
        };

        for (auto* item : page->pageControls)
            add (*item, false);

        for (auto* item : page->parameterRowControls)
            add (*item, false);

        for (auto* table : page->tables)
            for (auto* item : table->controls)
                add (*item, false);

        for (auto* item : page->mixerRowControls)
            add (*item, true);

        built = (int) controls.size();
    }

    state.counters["controls"] = built;
}
} // namespace

BENCHMARK (loadControlStyles)->Unit (benchmark::kMillisecond);
BENCHMARK (buildLargestPage)->Unit (benchmark::kMillisecond);
