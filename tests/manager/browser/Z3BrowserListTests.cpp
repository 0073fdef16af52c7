/*
 * Tests a browser list whose search widgets, colours and empty-list text come from the
 * "BrowserList" section of a skin. BrowserSkin parses the built-in skin document, lets a callback
 * edit the XML tree and then loads the edited text, so a list built on it reads the changed
 * section. The tests check which widgets the list takes up, that a replaced clear button still
 * resets the search, and what is painted. Each changed skin is declared before its list and so
 * outlives it.
 */
#include "manager/browser/Z3BrowserList.h"
#include "skin/SkinManager.h"
#include "support/BuiltInResources.h"
#include "support/WidgetTesting.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ZibFxReadout.h"

namespace
{
/** The built-in skin with its "BrowserList" section changed (or removed) before loading. */
struct BrowserSkin
{
    explicit BrowserSkin (const std::function<void (juce::XmlElement* document)>& change)
    {
        auto archive = BuiltInResources::openArchive();
        auto document = juce::parseXML (BuiltInResources::readEntry (*archive, "__components.xml").toString());
        change (document.get());
        const auto text = document->toString();
        // The EXPECT macros are used because the ASSERT ones contain a return statement, which a
        // constructor cannot hold. The text stays in a local so that the raw UTF-8 pointer is
        // valid while MemoryBlock copies from it.
        EXPECT_EQ (skin.loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0), "");
        EXPECT_EQ (skin.loadResources (*archive), "");
    }

    SkinManager skin;
};

void keepOnly (juce::XmlElement* document, const juce::StringArray& names)
{
    auto* section = document->getChildByName ("BrowserList");

    for (auto* widget = section->getFirstChildElement(); widget != nullptr;)
    {
        // The next sibling is read first, because removing with true deletes the widget together
        // with its link.
        auto* next = widget->getNextElement();

        if (! names.contains (widget->getStringAttribute ("name")))
            section->removeChildElement (widget, true);

        widget = next;
    }
}

bool isChild (const juce::Component& parent, const juce::Component* child)
{
    return child != nullptr && child->getParentComponent() == &parent;
}

/** Counts clicks. */
struct ClickCounter final : public juce::Button::Listener
{
    int clicks = 0;
    void buttonClicked (juce::Button*) override { ++clicks; }
};

using Z3BrowserListTest = WidgetTesting::BuiltInSkinTest;
} // namespace

TEST_F (Z3BrowserListTest, ReadsTheSearchFrameClearButtonAndEmptyTextFromTheSkin)
{
    struct Case
    {
        const char* title;
        std::function<void (juce::XmlElement*)> change;
        // What the list should show: a search field frame with bounds, a clear button named
        // btnSearchClear instead of searchClear, and grey text in an empty list.
        bool frame, ownClearButton, emptyLook;
    };

    const Case cases[] = {
        { "no section", [] (juce::XmlElement* d) { d->removeChildElement (d->getChildByName ("BrowserList"), true); }, false, false, false },
        { "base keys only", [] (juce::XmlElement* d) { keepOnly (d, { "backgroundFill", "searchBackground", "searchField", "searchClear", "list" }); }, false, false, false },
        { "all widgets", [] (juce::XmlElement*) {}, true, true, true },
        { "wrong case", [] (juce::XmlElement* d)
          {
              // Changing one capital in each name must give the same result as leaving the widgets
              // out, which shows that names are matched by case.
              for (auto* w : d->getChildByName ("BrowserList")->getChildIterator())
                  w->setAttribute ("name", w->getStringAttribute ("name").replace ("fieldSearch", "FieldSearch").replace ("btnSearchClear", "BtnSearchClear").replace ("emptyListText", "EmptyListText"));
          }, false, false, false },
    };

    for (const auto& c : cases)
    {
        BrowserSkin changed (c.change);
        Z3BrowserList browser (nullptr, nullptr, &changed.skin);
        SCOPED_TRACE (c.title);

        EXPECT_EQ (! browser.getSearchFieldLook().bounds.isEmpty(), c.frame);
        EXPECT_EQ (browser.getSearchClearButton().getName(), c.ownClearButton ? "btnSearchClear" : "searchClear");
        EXPECT_TRUE (isChild (browser, &browser.getSearchClearButton()));
        EXPECT_TRUE (browser.getSearchClearButton().isVisible());

        browser.setEmptyListText ("Nothing here");
        const auto image = [&]
        {
            browser.setBounds (0, 0, 340, 500);
            // The list control is painted by itself, so the pixel area below is relative to it and
            // not to the browser.
            return WidgetTesting::paintToImage (browser.getListControl());
        }();

        const auto grey = juce::Colour (0xFF6A6A6A);
        // One pixel near the grey is enough, so the check does not depend on the exact glyph
        // shapes.
        EXPECT_EQ (WidgetTesting::countPixelsNear (image, { 16, 24, 300, 60 }, grey, 40) > 0, c.emptyLook);
    }
}

TEST_F (Z3BrowserListTest, ASecondClearButtonReplacesTheFirstAndTheListListensOnce)
{
    BrowserSkin doubled ([] (juce::XmlElement* d)
    {
        auto* section = d->getChildByName ("BrowserList");
        // This is a full copy of the first button, altered below so that its bounds tell the two
        // apart.
        auto* second = new juce::XmlElement (*SkinManager::findWidget (*section, "btnSearchClear"));
        second->setAttribute ("bounds", "200,10,20,20");
        second->removeAttribute ("imageNormal");
        second->removeAttribute ("imageOver");
        second->removeAttribute ("imageDown");
        // The section takes ownership of the raw pointer. The copy is appended, so it comes after
        // the original in document order.
        section->addChildElement (second);
    });

    Z3BrowserList browser (nullptr, nullptr, &doubled.skin);
    browser.setBounds (0, 0, 340, 500);
    auto& button = browser.getSearchClearButton();
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (200, 10, 20, 20)) << "the second one, without images";

    int clearButtons = 0;

    // Both names are counted, so a leftover first button or a leftover default one would raise the
    // sum to 2.
    for (auto* child : browser.getChildren())
        clearButtons += child->getName() == "btnSearchClear" || child->getName() == "searchClear" ? 1 : 0;

    EXPECT_EQ (clearButtons, 1);

    auto item = std::make_unique<BrowserItem>();
    item->name = "Tone";
    browser.getCurrentList().add (item.release());
    browser.getSearchField().setEnteredText ("x");
    // "Tone" contains no "x", so the filter hides the single item and the click has something to
    // bring back.
    browser.applyFilter ("x");
    ASSERT_EQ (browser.getNumRows (false), 0);

    button.triggerClick();
    // triggerClick posts the click as a message, so the loop must run before the result is read.
    WidgetTesting::pumpMessages();
    EXPECT_EQ (browser.getSearchText(), "");
    EXPECT_EQ (browser.getNumRows (false), 1) << "the replaced button clears the search";

    juce::TextButton plain;
    ClickCounter counter;
    plain.addListener (&counter);
    plain.addListener (&counter);
    plain.triggerClick();
    WidgetTesting::pumpMessages();
    EXPECT_EQ (counter.clicks, 1) << "a listener added twice hears a click once";
}

TEST_F (Z3BrowserListTest, PaintsTheBackgroundTheSearchBandAndTheFieldFrame)
{
    Z3BrowserList browser (nullptr, nullptr, &skin());
    browser.setBounds (0, 0, 340, 300);

    // With the children hidden, the sampled pixels can come from nothing but the browser's own
    // painting.
    for (auto* child : browser.getChildren())
        child->setVisible (false);

    const auto image = WidgetTesting::paintToImage (browser);
    const auto& frame = browser.getSearchFieldLook();
    // The centre of an empty frame would be no useful sample point, so the test stops here.
    ASSERT_FALSE (frame.bounds.isEmpty());
    EXPECT_EQ (WidgetTesting::pixelAt (image, 300, 20), browser.getSearchBackgroundColour());
    EXPECT_EQ (WidgetTesting::pixelAt (image, 300, browser.getSearchBarHeight() + 5), browser.getBackgroundColour());
    EXPECT_EQ (WidgetTesting::pixelAt (image, (int) frame.bounds.getCentreX(), (int) frame.bounds.getCentreY()), frame.fillColor);
}
