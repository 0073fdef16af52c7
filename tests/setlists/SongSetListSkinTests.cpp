/*
 * Builds the set list window from altered copies of the program's skin and checks which widgets
 * appear, where they lie and what they show. A test changes the XML document first; build() then
 * turns it into text, loads it into the skin manager and constructs the dialog from that, so later
 * changes to the document have no effect on the window. Expected places are read from the same
 * document and moved by the content's origin, which keeps most checks independent of the skin's
 * actual numbers.
 */
#include "setlists/SongSectionControls.h"
#include "setlists/SongSetListDlg.h"
#include "setlists/SongSetListFields.h"
#include "setlists/SongSetListTestFixture.h"
#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "support/BuiltInResources.h"
#include "widgets/QELControlField.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELLine.h"
#include "widgets/QELPaintedButton.h"

#include <gtest/gtest.h>

namespace
{
// The tests recognise an arrow label by this single character, as the label has no other mark they
// could look for.
const juce::String arrowText = juce::String::charToString ((juce::juce_wchar) 201);

/** Where the window's content starts: the skin's rectangles are moved by it. */
constexpr juce::Point<int> contentOrigin { 13, 6 };

/** The program's skin document, changed by the test before the window is built from it. */
std::unique_ptr<juce::XmlElement> readProgramSkin()
{
    // The skin is read afresh from the built-in archive for each fixture, so one test's changes
    // cannot reach another.
    auto archive = BuiltInResources::openArchive();
    const auto data = BuiltInResources::readEntry (*archive, "__components.xml");
    return juce::parseXML (data.toString());
}

/** The child of the group with the name. */
juce::XmlElement* findChild (juce::XmlElement& section, const juce::String& group, const juce::String& name)
{
    // Returns the first match in document order, or null if there is none; a later element with
    // the same name is not reached.
    for (auto* child : section.getChildWithTagNameIterator (group))
        if (child->getStringAttribute ("name") == name)
            return child;

    return nullptr;
}

// Looks at direct children only, in the parent's child order. Objects of derived classes are found
// as well, because the cast accepts them.
template <typename Type>
juce::Array<Type*> childrenOfType (juce::Component& parent)
{
    juce::Array<Type*> found;

    for (auto* child : parent.getChildren())
        if (auto* typed = dynamic_cast<Type*> (child))
            found.add (typed);

    return found;
}
} // namespace

/** The window built from a changed copy of the program's skin. */
class SongSetListSkinTest : public SongSetListTest
{
protected:
    // The section is a pointer into the document, which keeps ownership. It is null if the skin
    // has no such element, which the first test asserts before the others matter.
    SongSetListSkinTest() : document (readProgramSkin())
    {
        section = document->getChildByName ("SongSetListDlg");
    }

    // The skin has to be loaded before the dialog is constructed from it. The dialog is given a
    // pointer to the fixture's skin manager, so it must not outlive the fixture.
    std::unique_ptr<SongSetListDlg> build()
    {
        const auto text = document->toString();
        // Failures are reported with EXPECT because ASSERT can only be used in functions that
        // return void. The size is counted in UTF-8 bytes, not characters, to match the raw
        // pointer.
        EXPECT_EQ (skin.loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0), "");
        auto archive = BuiltInResources::openArchive();
        EXPECT_EQ (skin.loadResources (*archive), "");
        return std::make_unique<SongSetListDlg> (Z3ComponentComm::Services { &engine, &effects, &settings, &devices }, &skin);
    }

    /** The rectangle the skin gives a widget, as written. */
    juce::Rectangle<int> skinBounds (const juce::String& group, const juce::String& name) const
    {
        // Reads the document rather than the window, so the result is not yet moved by
        // contentOrigin; callers add it where it applies.
        auto* element = findChild (*section, group, name);
        EXPECT_NE (element, nullptr) << name;
        return element != nullptr ? parseIntRectangle (element->getStringAttribute ("bounds")) : juce::Rectangle<int>();
    }

    std::unique_ptr<juce::XmlElement> document;
    juce::XmlElement* section = nullptr;
    SkinManager skin;
};

// Checks the unchanged skin: how many frames and lines it yields, that the set list buttons are
// painted ones, and that the search field appears only with the first showPanel.
TEST_F (SongSetListSkinTest, TheProgramSkinBuildsFramesLinesArrowsAndPaintedSetListButtons)
{
    ASSERT_NE (section, nullptr);
    auto dialog = build();

    EXPECT_EQ (childrenOfType<QELControlField> (*dialog).size(), 3);
    EXPECT_EQ (childrenOfType<QELLine> (*dialog).size(), 7);
    EXPECT_NE (dynamic_cast<QELPaintedButton*> (&dialog->getSetListButton (2)), nullptr);

    // The section arrows: one per section, each row 58 pixels below the one before.
    const auto arrowBounds = skinBounds ("Widget-Sections", "arrows") + contentOrigin;
    // One skin element gives six labels. They are picked by text and by column, so an arrow at
    // another horizontal position is not counted.
    juce::Array<int> sectionArrowTops;

    for (auto* label : childrenOfType<QELLabelComponent> (*dialog))
        if (label->getText() == arrowText && label->getX() == arrowBounds.getX())
            sectionArrowTops.add (label->getY());

    ASSERT_EQ (sectionArrowTops.size(), 6);
    // Six rows have five gaps between them: 5 * 58 = 290.
    EXPECT_EQ (sectionArrowTops.getLast() - sectionArrowTops.getFirst(), 290);
    EXPECT_EQ (sectionArrowTops.getFirst(), arrowBounds.getY());

    // Rectangles are moved by the content's corner, but the progress bar's.
    EXPECT_EQ (dialog->getProgressBar().getBounds(), skinBounds ("Widget", "progressBar"));

    // The search field is made when the dialog first shows, with the skin's place.
    EXPECT_EQ (dialog->getSearchField(), nullptr);
    dialog->showPanel (SimulatedKR5::model, version);
    ASSERT_NE (dialog->getSearchField(), nullptr);
    EXPECT_EQ (dialog->getSearchField()->getBounds(), skinBounds ("Widget-Songs", "editSearch") + contentOrigin);
    EXPECT_EQ (dialog->getSearchField()->getParentComponent(), dialog.get());
    dialog->hidePanel();
}

// Each field and section widget must lie where its element says and be a direct child of the
// dialog, since the rectangles are in the dialog's coordinates.
TEST_F (SongSetListSkinTest, TheSkinPlacesTheFieldsTheSectionRowsAndTheHelpText)
{
    auto dialog = build();
    auto& fields = dialog->getFields();

    // The name and number fields keep what they do in the skin's places.
    struct Field
    {
        const char* group;
        const char* name;
        QELLabelComponent& field;
        int maxLength;
    };

    // The last value is the number of characters the field accepts: one digit for a set list,
    // three for a song, ten for a name.
    for (const auto& f : { Field { "Widget-SetLists", "editNumber", fields.getSetListNumber(), 1 },
                           Field { "Widget-SetLists", "editName", fields.getSetListName(), 10 },
                           Field { "Widget-Sections", "editSongNum", fields.getSongNumber(), 3 },
                           Field { "Widget-Sections", "editSongName", fields.getSongName(), 10 } })
    {
        EXPECT_EQ (f.field.getBounds(), skinBounds (f.group, f.name) + contentOrigin) << f.name;
        EXPECT_EQ (f.field.getParentComponent(), dialog.get()) << f.name;
        EXPECT_TRUE (f.field.isEditableOnSingleClick()) << f.name;
        // The limit is tested through the editor: 15 digits are inserted, which number and name
        // fields both take, and the length that remains is the limit.
        f.field.showEditor();
        ASSERT_NE (f.field.getCurrentTextEditor(), nullptr) << f.name;
        f.field.getCurrentTextEditor()->insertTextAtCaret ("123456789012345");
        EXPECT_EQ (f.field.getCurrentTextEditor()->getText().length(), f.maxLength) << f.name;
        // Passing true discards the typed text, so the fields are left without a committed change.
        f.field.hideEditor (true);
    }

    // Each section's widgets: the element's rectangle for section 0, 58 pixels lower per section.
    for (int k = 0; k < 6; ++k)
    {
        auto& row = dialog->getSections().getRow (k);
        // Moves the element's rectangle to row k. For k = 2 that is 13 to the right, and 6 + 116 =
        // 122 down.
        const auto place = [&] (const char* name) { return skinBounds ("Widget-Sections", name) + contentOrigin + juce::Point<int> (0, 58 * k); };

        auto* button = dynamic_cast<QELPaintedButton*> (row.button.get());
        ASSERT_NE (button, nullptr) << k;
        EXPECT_EQ (button->getButtonText(), juce::String (k + 1));
        EXPECT_EQ (button->getBounds(), place ("btns")) << k;
        EXPECT_EQ (row.name->getBounds(), place ("editSectionName")) << k;
        EXPECT_TRUE (row.name->isEditableOnSingleClick()) << k;
        EXPECT_EQ (row.preset->getBounds(), place ("ddPreset")) << k;
        EXPECT_EQ (row.scene->getBounds(), place ("ddScene")) << k;
        EXPECT_EQ (row.presetName->getBounds(), place ("labelPresetName")) << k;
        EXPECT_EQ (row.sceneName->getBounds(), place ("labelSceneName")) << k;

        // The cast to the common base lets three different widget types share one list.
        for (juce::Component* widget : { static_cast<juce::Component*> (button), static_cast<juce::Component*> (row.preset.get()),
                                         static_cast<juce::Component*> (row.scene.get()) })
            EXPECT_EQ (widget->getParentComponent(), dialog.get()) << k;
    }

    EXPECT_EQ (dialog->getSections().getRow (5).button->getY() - dialog->getSections().getRow (0).button->getY(), 290);

    // The help text keeps its own size, its top right corner at 1248, 31; the link lies over it.
    auto images = childrenOfType<juce::Drawable> (*dialog);
    // The help text is expected to be the only drawable directly in the dialog, which is why index
    // 0 is used below.
    ASSERT_EQ (images.size(), 1);
    EXPECT_EQ (images[0]->getRight(), 1248);
    EXPECT_EQ (images[0]->getY(), 31);
    EXPECT_FALSE (images[0]->getBounds().isEmpty());
    auto* link = dialog->findChildWithID ("helpLink");
    ASSERT_NE (link, nullptr);
    // Only the link's centre has to lie within the text, so its edges may reach beyond it.
    EXPECT_TRUE (images[0]->getBounds().contains (link->getBounds().getCentre()));
}

// Without its skin section the dialog must still be usable: frames, lines, painted buttons and the
// help image are gone, while slot numbers, fields and section rows remain.
TEST_F (SongSetListSkinTest, WithoutItsSectionOnlyTheFixedWidgetsAreBuilt)
{
    // Passing true deletes the element, so section dangles from here on and skinBounds must not be
    // called in this test.
    document->removeChildElement (section, true);
    auto dialog = build();

    EXPECT_TRUE (childrenOfType<QELControlField> (*dialog).isEmpty());
    EXPECT_TRUE (childrenOfType<QELLine> (*dialog).isEmpty());
    EXPECT_EQ (dynamic_cast<QELPaintedButton*> (&dialog->getSetListButton (0)), nullptr);

    juce::StringArray slotTexts;

    // The slot numbers are told from other labels by their horizontal position, 120; they run from
    // 01 to 32 with a leading zero.
    for (auto* label : childrenOfType<juce::Label> (*dialog))
        if (label->getX() == 120)
            slotTexts.add (label->getText());

    ASSERT_EQ (slotTexts.size(), 32);
    EXPECT_EQ (slotTexts[0], "01");
    EXPECT_EQ (slotTexts[31], "32");

    // The fields and section rows stay at their own places, the rows 58 pixels apart.
    EXPECT_EQ (dialog->getFields().getSongName().getParentComponent(), dialog.get());
    // The button still exists in the row but is not of the painted type that the skin would give
    // it.
    EXPECT_EQ (dynamic_cast<QELPaintedButton*> (dialog->getSections().getRow (0).button.get()), nullptr);
    EXPECT_EQ (dialog->getSections().getRow (5).preset->getY() - dialog->getSections().getRow (0).preset->getY(), 290);
    EXPECT_TRUE (childrenOfType<juce::Drawable> (*dialog).isEmpty());
}

// Two changes with opposite outcomes: new bounds for the set list buttons are ignored, while
// missing bounds for the progress bar leave it with an empty rectangle.
TEST_F (SongSetListSkinTest, TheSkinCannotMoveTheSetListButtonsAndABarWithoutBoundsIsEmpty)
{
    findChild (*section, "Widget-SetLists", "btnActiveSetList")->setAttribute ("bounds", "400,500,90,80");
    findChild (*section, "Widget", "progressBar")->removeAttribute ("bounds");
    auto dialog = build();

    // Two columns at 38 and 71 and two rows at 91 and 123, filled left to right and then down:
    // button 2 starts the second row.
    const juce::Rectangle<int> expected[] { { 38, 91, 27, 26 }, { 71, 91, 27, 26 }, { 38, 123, 27, 26 }, { 71, 123, 27, 26 } };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (dialog->getSetListButton (i).getBounds(), expected[i]) << i;
        EXPECT_EQ (dialog->getSetListButton (i).getButtonText(), juce::String (i + 1)) << i;
    }

    EXPECT_TRUE (dialog->getProgressBar().getBounds().isEmpty());
}

TEST_F (SongSetListSkinTest, ATableFontWithoutTypefaceStillSetsSizeAndColour)
{
    auto* font = findChild (*section, "Widget-SetLists", "tableFont");
    // An empty name must fall back to the default typeface without the other two attributes being
    // skipped.
    font->setAttribute ("font", "");
    font->setAttribute ("fontSize", 17);
    font->setAttribute ("fontColor", "FF123456");
    auto dialog = build();

    const auto& model = dialog->getSetListModel();
    EXPECT_EQ (model.getFont().getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_FLOAT_EQ (model.getFont().getHeight(), 17.0f);
    // The skin's eight hex digits start with alpha, so FF123456 is an opaque colour.
    EXPECT_EQ (model.getTextColour(), juce::Colour (0xff123456));
}

TEST_F (SongSetListSkinTest, ARepeatedNameReplacesTheWidgetBuiltFirst)
{
    // Appended to the end of the section, so it comes after the labelTitle already in the skin,
    // and the later one must win.
    auto* second = section->createNewChildElement ("Widget-Songs");
    second->setAttribute ("name", "labelTitle");
    second->setAttribute ("bounds", "428,300,50,24");
    second->setAttribute ("text", "Again");
    auto dialog = build();

    juce::StringArray titles;

    // Both texts are accepted, so a first label left behind would show up as a second entry
    // instead of passing unseen.
    for (auto* label : childrenOfType<QELLabelComponent> (*dialog))
        if (label->getText() == "Songs" || label->getText() == "Again")
            titles.add (label->getText() + "@" + juce::String (label->getY()));

    // The position proves that the new bounds are used too: 300 from the skin plus 6 from
    // contentOrigin.
    EXPECT_EQ (titles, juce::StringArray ("Again@306"));
}
