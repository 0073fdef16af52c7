// Rebuilding the scrollable list, as the picker does on every character typed into its search
// field: resetCells() with 1,024 presets, each with an icon (the cab resolution marks of the
// built-in skin), in a list of the picker's size with the skin's "scrollableList" style, then a
// paint of the list with the cells it shows. The goal is to stay under one 60 Hz frame (16 ms).
// The argument 0 runs the same without icons: each cell holds a copy of its item, whose copies
// share the item's icon; a clone per copy used to be the largest single cost of a rebuild.

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QelScrollableListCtrl.h"

#include "BuiltInSkin.h"
#include <benchmark/benchmark.h>

namespace
{
constexpr int itemCount = 1024;

/** The built-in skin, a list of 1200 x 700 in its list style, and 1,024 items with icons. */
struct PickerList
{
    PickerList()
    {
        BuiltInSkin::load (skin);
        applyStyle (*SkinManager::findWidget (*skin.getSection ("GenericControls"), "scrollableList"));
        makeItems (items, true);
        makeItems (plainItems, false);
    }

    void applyStyle (const juce::XmlElement& style)
    {
        const auto colour = [&] (const char* name) { return parseSkinColour (style.getStringAttribute (name)); };
        const auto number = skin.getFont (style.getStringAttribute ("fontNumber"), 13.0f);
        const auto plain = skin.getFont (style.getStringAttribute ("fontPresetName"), 13.0f);
        const auto bold = skin.getFont (style.getStringAttribute ("fontBold"), 13.0f);

        list.setScrollBarThickness();
        list.getLayout().setCellSize (style.getIntAttribute ("cellWidth"), style.getIntAttribute ("cellHeight"));
        list.getLayout().setIconColumnWidth (style.getIntAttribute ("columnWidthSpacer"));
        list.getStyle().setNumberFont (&number, 13.0f, colour ("numbersColor"));
        list.getStyle().setNameFonts (&plain, &bold, &plain, &bold, 13.0f, colour ("namesColor"));
        list.getStyle().setCellColours (colour ("mouseOverColor"), colour ("selectionColor"),
                                        colour ("overlappingColor"));
        list.getStyle().setBackground (true, colour ("backgroundColor"));
    }

    void makeItems (juce::OwnedArray<PickerItem>& made, bool withIcons)
    {
        const char* icons[] = { "svg/indicator-icon-standardres.svg", "svg/indicator-icon-finedex.svg",
                                "svg/indicator-icon-plenex.svg" };

        for (int i = 0; i < itemCount; ++i)
        {
            auto* item = made.add (new PickerItem());
            item->value = i;
            item->numberText = "  " + juce::String (i).paddedLeft ('0', 4) + "  ";
            item->numberJustification = juce::Justification::centred;
            item->nameText = "Preset name " + juce::String (i);
            item->hasIcon = withIcons;

            if (withIcons)
                item->icon.reset (skin.getDrawable (icons[i % 3], true));
        }
    }

    const juce::Array<PickerItem*> pointersTo (bool withIcons) const
    {
        juce::Array<PickerItem*> pointers;
        pointers.addArray (withIcons ? items : plainItems);
        return pointers;
    }

    SkinManager skin;
    QelScrollableListCtrl list { 0, 0, 1200, 700 };
    juce::OwnedArray<PickerItem> items, plainItems;
    juce::Image canvas { juce::Image::ARGB, 1200, 700, true };
};

PickerList& pickerList()
{
    static PickerList shared;
    return shared;
}

void paintList (PickerList& picker)
{
    juce::Graphics g (picker.canvas);
    picker.list.paintEntireComponent (g, false);
}

/** resetCells() and a paint, as after each typed character. */
void rebuildAndPaint (benchmark::State& state)
{
    auto& picker = pickerList();
    const auto pointers = picker.pointersTo (state.range (0) != 0);

    for (auto _ : state)
    {
        picker.list.resetCells (pointers);
        paintList (picker);
    }

    if (picker.list.getNumNonEmptyCells() != itemCount)
        state.SkipWithError ("the list did not show every item");

    state.counters["cells"] = picker.list.getNumCells();
}

/** resetCells() alone. */
void rebuild (benchmark::State& state)
{
    auto& picker = pickerList();
    const auto pointers = picker.pointersTo (state.range (0) != 0);

    for (auto _ : state)
        picker.list.resetCells (pointers);
}

/** A paint of the visible cells alone. */
void paintVisibleCells (benchmark::State& state)
{
    auto& picker = pickerList();
    picker.list.resetCells (picker.pointersTo (state.range (0) != 0));

    for (auto _ : state)
        paintList (picker);
}
} // namespace

BENCHMARK (rebuildAndPaint)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (rebuild)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (paintVisibleCells)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
