#include "setlists/SongSetListDlg.h"
#include "setlists/SongSetListTestFixture.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "widgets/QELControlField.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELLine.h"
#include "widgets/QELPaintedButton.h"

#include <gtest/gtest.h>

namespace
{
const juce::String arrowText = juce::String::charToString ((juce::juce_wchar) 201);

/** The program's skin document, changed by the test before the window is built from it. */
std::unique_ptr<juce::XmlElement> readProgramSkin()
{
    auto archive = BuiltInResources::openArchive();
    const auto data = BuiltInResources::readEntry (*archive, "__components.xml");
    return juce::parseXML (data.toString());
}

/** The child of the group with the name. */
juce::XmlElement* findChild (juce::XmlElement& section, const juce::String& group, const juce::String& name)
{
    for (auto* child : section.getChildWithTagNameIterator (group))
        if (child->getStringAttribute ("name") == name)
            return child;

    return nullptr;
}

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
    SongSetListSkinTest() : document (readProgramSkin())
    {
        section = document->getChildByName ("SongSetListDlg");
    }

    std::unique_ptr<SongSetListDlg> build()
    {
        const auto text = document->toString();
        EXPECT_EQ (skin.loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0), "");
        return std::make_unique<SongSetListDlg> (Z3ComponentComm::Services { &engine, &effects, &settings, &devices }, &skin);
    }

    std::unique_ptr<juce::XmlElement> document;
    juce::XmlElement* section = nullptr;
    SkinManager skin;
};

TEST_F (SongSetListSkinTest, TheProgramSkinBuildsFramesLinesArrowsAndPaintedSetListButtons)
{
    ASSERT_NE (section, nullptr);
    auto dialog = build();

    EXPECT_EQ (childrenOfType<QELControlField> (*dialog).size(), 3);
    EXPECT_EQ (childrenOfType<QELLine> (*dialog).size(), 7);
    EXPECT_NE (dynamic_cast<QELPaintedButton*> (&dialog->getSetListButton (2)), nullptr);

    // The section arrows: one per section, each row 58 pixels below the one before.
    juce::Array<int> sectionArrowTops;

    for (auto* label : childrenOfType<QELLabelComponent> (*dialog))
        if (label->getText() == arrowText && label->getX() == 1213 + 13)
            sectionArrowTops.add (label->getY());

    ASSERT_EQ (sectionArrowTops.size(), 6);
    EXPECT_EQ (sectionArrowTops.getLast() - sectionArrowTops.getFirst(), 290);
    EXPECT_EQ (sectionArrowTops.getFirst(), 94 + 6);

    // Rectangles are moved by the content's corner, but the progress bar's.
    EXPECT_EQ (dialog->getProgressBar().getBounds(), juce::Rectangle<int> (709, 880, 540, 24));
    EXPECT_EQ (dialog->getSearchField().getBounds(), juce::Rectangle<int> (502 + 13, 6 + 6, 130, 24));
}

TEST_F (SongSetListSkinTest, WithoutItsSectionOnlyTheFixedWidgetsAreBuilt)
{
    document->removeChildElement (section, true);
    auto dialog = build();

    EXPECT_TRUE (childrenOfType<QELControlField> (*dialog).isEmpty());
    EXPECT_TRUE (childrenOfType<QELLine> (*dialog).isEmpty());
    EXPECT_EQ (dynamic_cast<QELPaintedButton*> (&dialog->getSetListButton (0)), nullptr);

    juce::StringArray slotTexts;

    for (auto* label : childrenOfType<juce::Label> (*dialog))
        if (label->getX() == 120)
            slotTexts.add (label->getText());

    ASSERT_EQ (slotTexts.size(), 32);
    EXPECT_EQ (slotTexts[0], "01");
    EXPECT_EQ (slotTexts[31], "32");
}

TEST_F (SongSetListSkinTest, TheSkinCannotMoveTheSetListButtonsAndABarWithoutBoundsIsEmpty)
{
    findChild (*section, "Widget-SetLists", "btnActiveSetList")->setAttribute ("bounds", "400,500,90,80");
    findChild (*section, "Widget", "progressBar")->removeAttribute ("bounds");
    auto dialog = build();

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
    font->setAttribute ("font", "");
    font->setAttribute ("fontSize", 17);
    font->setAttribute ("fontColor", "FF123456");
    auto dialog = build();

    const auto& model = dialog->getSetListModel();
    EXPECT_EQ (model.getFont().getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_FLOAT_EQ (model.getFont().getHeight(), 17.0f);
    EXPECT_EQ (model.getTextColour(), juce::Colour (0xff123456));
}

TEST_F (SongSetListSkinTest, ARepeatedNameReplacesTheWidgetBuiltFirst)
{
    auto* second = section->createNewChildElement ("Widget-Songs");
    second->setAttribute ("name", "labelTitle");
    second->setAttribute ("bounds", "428,300,50,24");
    second->setAttribute ("text", "Again");
    auto dialog = build();

    juce::StringArray titles;

    for (auto* label : childrenOfType<QELLabelComponent> (*dialog))
        if (label->getText() == "Songs" || label->getText() == "Again")
            titles.add (label->getText() + "@" + juce::String (label->getY()));

    EXPECT_EQ (titles, juce::StringArray ("Again@306"));
}
