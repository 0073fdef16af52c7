// kr5_grid_harness: draws the grid's widgets with the built-in skin into PNG files, so that their
// look can be checked by eye without a device:
//
//   kr5_grid_harness [FOLDER]
//
// grid-cells.png: cells empty, engaged, bypassed, shunt, selected, linked to a global block, in
// block-information mode, under a drag, dimmed and pressed; grid-cables.png: two cables between
// cells with their jacks in the make and break looks, a selected cable and the selectors. Each
// also at twice the size (-2x); grid-panel.png, grid-panel-navigation.png and
// grid-panel-disconnected.png: the whole grid panel with a full preset, in keyboard navigation
// mode, while a connection is made, while a column and a row are dragged (grid-panel-connect.png,
// grid-panel-column-drag.png, grid-panel-row-drag.png) and after the link dropped. FOLDER defaults to "gallery" in the build folder.

#include "BuiltInSkin.h"
#include "GridPanelPictures.h"
#include "GridSkinArt.h"
#include "controls/BlockComponent.h"
#include "controls/CableComponent.h"
#include "controls/GlobalBlockLabel.h"
#include "controls/GridSliderComponent.h"
#include "controls/JackComponent.h"
#include "controls/Z3BlockComponent.h"
#include "skin/KR5ImageDepot.h"
#include "skin/KR5SkinManager.h"

#include <iostream>

namespace
{
// The spacing is measured from one cell's left or top edge to the next, so the gaps are 88 - 72 =
// 16 pixels across and 57 - 48 = 9 down.
constexpr int cellWidth = 72, cellHeight = 48, spacingX = 88, spacingY = 57;

struct Styles
{
    // The default thickness of 3 holds only when the skin has no Cable element. An element without
    // the attribute gives 0, the default of getDoubleAttribute.
    BlockStyle empty, block, shunt;
    GlobalBlockLabelStyle badge;
    JackStyle jackInput, jackOutput;
    float cableThickness = 3.0f;
    juce::Colour cable, cableSelected;
};

Styles readStyles (SkinManager& skin)
{
    Styles styles;
    auto* section = skin.getSection ("GridUnitSkin");

    // Without the section the default styles are returned and the harness carries on; this is not
    // reported as a failure.
    if (section == nullptr)
        return styles;

    if (auto* icons = section->getChildByName ("BlockIcons"))
    {
        for (auto* property : icons->getChildWithTagNameIterator ("BlockProperty"))
        {
            const auto name = property->getStringAttribute ("name");
            // Any name other than the two special ones is read into the general block style, so if
            // there are several such properties they are all read into the same object, in
            // document order.
            readBlockStyle (skin, property, name == "empty-block" ? styles.empty : name == "shunt-block" ? styles.shunt : styles.block);
        }
    }

    styles.badge = readGlobalBlockLabelStyle (&skin, SkinManager::findWidget (*section, "globalBlockBadge"), cellWidth);
    readJackStyle (skin, SkinManager::findWidget (*section, "jackInput"), styles.jackInput);
    readJackStyle (skin, SkinManager::findWidget (*section, "jackOutput"), styles.jackOutput);

    if (auto* cable = section->getChildByName ("Cable"))
    {
        styles.cableThickness = (float) cable->getDoubleAttribute ("cableThickness");
        styles.cable = parseSkinColour (cable->getStringAttribute ("cableColor"));
        styles.cableSelected = parseSkinColour (cable->getStringAttribute ("cableColorSelected"));
    }

    return styles;
}

GridBlockRecord makeRecord (juce::uint16 id, bool bypassed, int channel = 0, int global = 0)
{
    // Every record gets four channels. A global number of 0 is what the unlinked cells use; the
    // linked cell passes 3.
    GridBlockRecord record;
    record.setBlockId (id);
    record.setBypassed (bypassed);
    record.setChannel (channel);
    record.setChannelCount (4);
    record.setGlobalNumber (global);
    return record;
}

/** A cell with the skin's styles and a badge as the grid panel builds it. */
Z3BlockComponent& addCell (juce::Component& page, juce::OwnedArray<Z3BlockComponent>& cells, const Styles& styles,
                           int row, int column, juce::Point<int> origin)
{
    // The array owns the cell and holds pointers, so the returned reference stays valid as more
    // cells are added. With the origin at (24, 32), row 1 and column 2 give x = 24 + 2 * 88 = 200
    // and y = 32 + 57 = 89.
    auto* cell = cells.add (new Z3BlockComponent (row, column, { origin.x + column * spacingX, origin.y + row * spacingY,
                                                                 cellWidth, cellHeight }));
    cell->setStyles (styles.empty, styles.block);
    cell->setShuntStyle (styles.shunt);
    cell->createGlobalBlockLabel (styles.badge);
    page.addAndMakeVisible (cell);
    return *cell;
}

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.setColour (juce::Colour (0xffb8bdc2));
    g.setFont (11.0f);
    g.drawFittedText (text, area, juce::Justification::centredTop, 2);
}

/** The page with its captions painted over the background, each under its cell. */
struct Page final : public juce::Component
{
    // JUCE paints a component before its children, so captions lie beneath cells and cables. They
    // must be in the list before the snapshot is taken.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff1e1f22));

        for (const auto& caption : captions)
            drawCaption (g, caption.first, caption.second);
    }

    std::vector<std::pair<juce::String, juce::Rectangle<int>>> captions;
};

bool writePng (const juce::File& file, juce::Component& page, float scale)
{
    const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, scale);
    // FileOutputStream appends to an existing file, so an old picture has to be deleted first or
    // the new PNG would land behind it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    // False covers both a file that cannot be opened and a failed write, and it travels up to
    // main's exit code.
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

bool renderCells (const Styles& styles, const juce::File& folder)
{
    Page page;
    // Room for two rows of five cells, each row 24 pixels taller than the grid spacing to hold its
    // caption: 5 * 88 + 16 = 456 wide and 2 * (57 + 24) + 16 = 178 high.
    page.setSize (5 * spacingX + 16, 2 * (spacingY + 24) + 16);
    juce::OwnedArray<Z3BlockComponent> cells;
    const juce::Point<int> origin (16, 12);

    struct State
    {
        const char* caption;
        std::function<void (Z3BlockComponent&)> apply;
    };

    // Never added to the page; it only serves as the source component of the simulated drag. The
    // lambda below captures it by reference, so it must live until the loop has run.
    Z3BlockComponent dragSource (0, 0, { 0, 0, cellWidth, cellHeight });
    dragSource.setBlockId (70);

    // The position in this table decides the place on the page: "drag over" has index 7 and so
    // lands in row 1, column 2. An eleventh state would start a third row, for which the page
    // height must grow.
    const State states[] = {
        { "empty", [] (Z3BlockComponent&) {} },
        { "engaged", [] (Z3BlockComponent& c) { c.setBlockRecord (makeRecord (58, false)); } },
        { "bypassed", [] (Z3BlockComponent& c) { c.setBlockRecord (makeRecord (58, true)); } },
        { "shunt", [] (Z3BlockComponent& c) { c.setBlockRecord (makeRecord (1024, false)); } },
        { "selected", [] (Z3BlockComponent& c) { c.setBlockRecord (makeRecord (70, false)); c.setToggleState (true, juce::dontSendNotification); } },
        { "linked (G3)", [] (Z3BlockComponent& c) { c.setBlockRecord (makeRecord (66, false, 0, 3)); } },
        { "block information",
          [] (Z3BlockComponent& c)
          {
              auto record = makeRecord (58, false, 1, 2);
              record.setInformationFlag (1);
              record.setInstanceIndex (1);
              record.setShortName ("AMP");
              c.setBlockRecord (record);
              c.setDisplayMode (2);
          } },
        { "drag over", [&dragSource] (Z3BlockComponent& c)
          {
              c.setBlockRecord (makeRecord (118, false));
              // The cell is told to accept the description before the drag enters, and both
              // strings must be the same for the drag to match.
              c.addAcceptedDragDescription ("Grid Block");
              c.itemDragEnter ({ "Grid Block", &dragSource, {} });
          } },
        { "dimmed", [] (Z3BlockComponent& c) { c.setBlockRecord (makeRecord (46, false)); c.setDimmed (true); } },
        { "down highlight", [] (Z3BlockComponent& c) { c.setBlockRecord (makeRecord (86, true)); c.setDownHighlight (true); } },
    };

    int index = 0;

    for (const auto& state : states)
    {
        const auto row = index / 5, column = index % 5;
        auto& cell = addCell (page, cells, styles, row * 1, column, origin.translated (0, row * 24));
        state.apply (cell);
        // The badge was created before the state set its record, so it is refreshed here to pick
        // up the global number.
        cell.updateGlobalBlockLabel();
        // The caption is 72 + 16 = 88 pixels wide, exactly one column step, so neighbouring
        // captions touch but do not overlap.
        page.captions.push_back ({ state.caption, cell.getBounds().translated (-8, cellHeight + 2).withSize (cellWidth + 16, 20) });
        ++index;
    }

    return writePng (folder.getChildFile ("grid-cells.png"), page, 1.0f)
           && writePng (folder.getChildFile ("grid-cells-2x.png"), page, 2.0f);
}

bool renderCables (const Styles& styles, const juce::File& folder)
{
    Page page;
    page.setSize (4 * spacingX + 40, 3 * spacingY + 40);
    juce::OwnedArray<Z3BlockComponent> cells;
    juce::OwnedArray<JackComponent> jacks;
    juce::OwnedArray<CableComponent> cables;
    const juce::Point<int> origin (24, 32);

    const auto jackFor = [&] (Z3BlockComponent& cell, bool input) -> JackComponent&
    {
        const auto& style = input ? styles.jackInput : styles.jackOutput;
        auto* jack = jacks.add (new JackComponent (cell, input));
        // Centres the jack on the cell's height, one pixel higher: a jack 12 high gets t = 24 - 6
        // - 1 = 17. Horizontally it overlaps the cell's edge by one pixel.
        const auto t = (int) ((float) cellHeight * 0.5f - (float) (style.height / 2) - 1.0f);
        jack->setBounds (input ? cell.getX() - style.width + 1 : cell.getRight() - 1, cell.getY() + t, style.width, style.height);
        jack->applyStyle (style);
        page.addAndMakeVisible (jack);
        // toBehind works only between siblings, so the jack must already be on the page. Behind
        // the cell, its overlapping pixel is covered and no gap shows.
        jack->toBehind (&cell);
        return *jack;
    };

    const auto cableBetween = [&] (Z3BlockComponent& from, Z3BlockComponent& to)
    {
        auto* cable = cables.add (new CableComponent (styles.cableThickness, styles.cable, styles.cableSelected,
                                                      styles.jackInput.width / 2));
        // A cable runs from the middle of one cell's right edge to the middle of the other's left
        // edge. From amp to cab that is (184, 56) to (200, 113).
        cable->setEndPoints ({ from.getRight(), from.getBounds().getCentreY() }, { to.getX(), to.getBounds().getCentreY() });
        page.addAndMakeVisible (cable);
        // Cables go to the very back so that cells and jacks cover their ends.
        cable->toBack();
        return cable;
    };

    auto& input = addCell (page, cells, styles, 0, 0, origin);
    input.setBlockRecord (makeRecord (37, false));
    auto& amp = addCell (page, cells, styles, 0, 1, origin);
    amp.setBlockRecord (makeRecord (58, false));
    auto& cab = addCell (page, cells, styles, 1, 2, origin);
    cab.setBlockRecord (makeRecord (62, false));
    auto& reverb = addCell (page, cells, styles, 2, 2, origin);
    reverb.setBlockRecord (makeRecord (66, true));
    auto& output = addCell (page, cells, styles, 1, 3, origin);
    output.setBlockRecord (makeRecord (42, false));

    cableBetween (input, amp);
    cableBetween (amp, cab)->setToggleState (true, juce::dontSendNotification);
    cableBetween (cab, output);

    // The amp's output jack is selected: the cab's input would break the cable, the reverb's
    // input would make one.
    auto& ampOut = jackFor (amp, false);
    // No notification is sent and there is no grid panel here, so the target flags that follow are
    // set by hand. Only the cab's jack is marked as connected to the selection, which matches the
    // cable drawn from amp to cab.
    ampOut.setToggleState (true, juce::dontSendNotification);
    auto& cabIn = jackFor (cab, true);
    cabIn.setTargeted (true);
    cabIn.setConnectedToSelection (true);
    auto& reverbIn = jackFor (reverb, true);
    reverbIn.setTargeted (true);
    jackFor (input, false).setShown (true);
    jackFor (output, true).setShown (true);

    page.captions.push_back ({ "selected cable", { amp.getRight(), cab.getY() - 30, spacingX, 20 } });
    // Moved 30 pixels left, the 40-pixel caption is centred near the cell's left edge, under the
    // input jack it describes.
    page.captions.push_back ({ "break", cab.getBounds().translated (-30, cellHeight + 2).withSize (40, 16) });
    page.captions.push_back ({ "make", reverb.getBounds().translated (-30, cellHeight + 2).withSize (40, 16) });

    // The column selector over the four columns, with the third handle highlighted.
    auto* section = SkinManager::findWidget (*KR5SkinManager::getInstance()->getSection ("GridUnitSkin"), "columnSelector");
    // A skin without this widget gives a null image, and the selector is still built with it.
    auto* handleImage = section != nullptr ? KR5SkinManager::getInstance()->getDrawable (section->getStringAttribute ("imageButton"), false) : nullptr;
    GridSliderComponent selector ("columnSelector", false, handleImage, { 0, 0, 28, 14 });
    selector.setBounds (origin.x, 8, 4 * spacingX, 14);
    juce::Array<juce::Rectangle<int>> slots;

    // Slots are relative to the selector, which starts at the cells' origin, so slot c sits over
    // column c: slot 2 begins at 2 * 88 = 176 and is as wide as a cell.
    for (int c = 0; c < 4; ++c)
        slots.add ({ c * spacingX, 0, cellWidth, 14 });

    selector.createButtons (slots);
    selector.setHighlight (2, true);
    page.addAndMakeVisible (selector);

    return writePng (folder.getChildFile ("grid-cables.png"), page, 1.0f)
           && writePng (folder.getChildFile ("grid-cables-2x.png"), page, 2.0f);
}
} // namespace

int main (int argc, char* argv[])
{
    // JUCE's GUI must be initialised before any component or image is made and stay so until the
    // last one is gone, so this comes first.
    juce::ScopedJuceInitialiser_GUI juce;
    // An absolute argument is taken as it stands; a relative one is resolved against the working
    // directory.
    const juce::File folder (argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                      : juce::File (KR5_GRID_HARNESS_FOLDER));
    folder.createDirectory();

    auto& skin = *KR5SkinManager::getInstance();

    if (! loadBuiltInSkin (skin))
    {
        std::cerr << "The built-in skin does not load.\n";
        return 1;
    }

    // The depot is filled from the skin, so this has to follow the load and come before any
    // picture is drawn.
    GridSkinArt::fillImageDepot (skin, *KR5ImageDepot::getInstance());
    const auto styles = readStyles (skin);
    // Evaluation stops at the first picture that fails, so later ones are then not written.
    // Keeping the result in ok lets the singletons below be deleted in either case.
    const auto ok = renderCells (styles, folder) && renderCables (styles, folder) && renderGridPanel (folder);

    KR5ImageDepot::deleteInstance();
    KR5SkinManager::deleteInstance();

    if (! ok)
    {
        std::cerr << "Could not write the pictures into " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "Wrote the grid pictures into " << folder.getFullPathName() << "\n";
    return 0;
}
