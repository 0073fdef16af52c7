// Painting the block grid as the main window's 33 ms tick may have to: 84 cells of the built-in
// skin's styles and icons (engaged, bypassed, shunts and empty cells mixed) and 60 cables between
// them, drawn into one 1280 x 375 image. Goal: under 8 ms per frame.

#include "BuiltInSkin.h"
#include "GridSkinArt.h"
#include "controls/CableComponent.h"
#include "controls/Z3BlockComponent.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int rows = 6, columns = 14, cableCount = 60;
constexpr int cellX = 32, cellY = 22, cellWidth = 72, cellHeight = 48, spacingX = 88, spacingY = 57;

struct GridPage
{
    GridPage()
    {
        auto& skin = *KR5SkinManager::getInstance();
        BuiltInSkin::load (skin);
        GridSkinArt::fillImageDepot (skin, *KR5ImageDepot::getInstance());

        BlockStyle empty, block;

        if (auto* icons = skin.getSection ("GridUnitSkin")->getChildByName ("BlockIcons"))
            for (auto* property : icons->getChildWithTagNameIterator ("BlockProperty"))
                readBlockStyle (skin, property, property->getStringAttribute ("name") == "empty-block" ? empty : block);

        page.setSize (1280, 375);
        const juce::uint16 ids[] = { 0, 58, 62, 66, 70, 1024, 46, 118, 78, 0, 86, 150 };

        for (int r = 0; r < rows; ++r)
        {
            for (int c = 0; c < columns; ++c)
            {
                auto* cell = cells.add (new Z3BlockComponent (r, c, { cellX + c * spacingX, cellY + r * spacingY, cellWidth, cellHeight }));
                cell->setStyles (empty, block);
                GridBlockRecord record;
                record.setBlockId (ids[(r * columns + c) % std::size (ids)]);
                record.setBypassed ((r + c) % 3 == 0);
                cell->setBlockRecord (record);
                page.addAndMakeVisible (cell);
            }
        }

        for (int i = 0; i < cableCount; ++i)
        {
            const auto column = i % (columns - 1), fromRow = (i / (columns - 1)) % rows, toRow = (fromRow + i) % rows;
            auto* cable = cables.add (new CableComponent (3.0f, juce::Colour (0xffb8bdc2), juce::Colour (0xffe0a030), 6));
            cable->setEndPoints ({ cellX + column * spacingX + cellWidth, cellY + fromRow * spacingY + cellHeight / 2 },
                                 { cellX + (column + 1) * spacingX, cellY + toRow * spacingY + cellHeight / 2 });
            page.addAndMakeVisible (cable);
            cable->toBack();
        }
    }

    juce::Component page;
    juce::OwnedArray<Z3BlockComponent> cells;
    juce::OwnedArray<CableComponent> cables;
};

void paintGrid (benchmark::State& state)
{
    // Built once: the skin and the image depot live for the whole process.
    static GridPage grid;
    juce::Image image (juce::Image::ARGB, 1280, 375, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        grid.page.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (640, 180));
    }
}
} // namespace

BENCHMARK (paintGrid)->Unit (benchmark::kMillisecond);
