/*
 * Exercises the control that links a block to a global number, by calling it directly rather than
 * through real input. The fixture reads the style from the built-in skin, creates the control from
 * it and puts it in a parent, while a scripted runner takes the place of the popup menu and hands
 * back a preset item id. The control turns that id into an action and an index and announces them
 * by a change message, after which a listener fetches the pair with getAction. Change messages are
 * asynchronous, so a test has to pump the message queue before it looks at what was recorded.
 */
#include "controls/GlobalBlockCtrl.h"

#include "support/ScriptedMenuRunner.h"
#include "support/WidgetTesting.h"

using namespace WidgetTesting;

namespace
{
/** Counts the change messages of a control and keeps the action pair read at each. */
struct ActionRecorder : public juce::ChangeListener
{
    explicit ActionRecorder (GlobalBlockCtrl& controlToWatch) : control (controlToWatch)
    {
        control.addChangeListener (this);
    }

    // The recorder holds only a reference, so it must be destroyed before the control. As a local
    // of a test body it goes before the fixture's members do.
    ~ActionRecorder() override { control.removeChangeListener (this); }

    // The message carries no data, so the pair is read from the control at delivery. Several sends
    // before one delivery leave a single entry with the latest pair.
    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        juce::int16 index = -1;
        const auto action = control.getAction (index);
        actions.push_back ({ action, index });
    }

    GlobalBlockCtrl& control;
    std::vector<std::pair<int, int>> actions;
};

class GlobalBlockCtrlTest : public BuiltInSkinTest
{
protected:
    GlobalBlockCtrlTest()
    {
        readGlobalBlockCtrlProperties (&skin(), findWidget ("EffectEditorSkin", "dropdownGlobalBlock"), style);
        control = GlobalBlockCtrl::create (style);
        parent.setBounds (0, 0, 400, 100);
        parent.addAndMakeVisible (*control);
    }

    juce::MouseEvent pressOn (juce::Component& label) { return mouseEventIn (label); }

    GlobalBlockCtrlStyle style;
    // The parent does not own the control. Members are destroyed in reverse order, so the control
    // goes first and its Component destructor takes it out of the parent.
    juce::Component parent;
    std::unique_ptr<GlobalBlockCtrl> control;
    ScriptedMenuRunner menus;
};

// Gives the first entry with this text, or null. The pointer leads into the given vector, so it is
// good only as long as that menu record is left unchanged.
const ScriptedMenuRunner::Entry* findEntry (const std::vector<ScriptedMenuRunner::Entry>& entries, const juce::String& text)
{
    for (auto& entry : entries)
        if (entry.text == text)
            return &entry;

    return nullptr;
}
} // namespace

TEST_F (GlobalBlockCtrlTest, TheBuiltInStyleHasAFieldAndBothLabels)
{
    EXPECT_EQ (style.bounds, juce::Rectangle<int> (1084, 4, 180, 44));
    EXPECT_TRUE (style.label.valid);
    EXPECT_TRUE (style.labelValue.valid);
    EXPECT_TRUE (style.labelValue.hasStateColours);
    EXPECT_NE (style.labelValue.selectedTextColour, style.labelValue.normalTextColour);
    EXPECT_EQ (style.field.fillColor, juce::Colour (0xff3a3d41));

    ASSERT_NE (control->getNameLabel(), nullptr);
    ASSERT_NE (control->getValueLabel(), nullptr);
    EXPECT_EQ (control->getBounds(), style.bounds);
    EXPECT_TRUE (control->getWantsKeyboardFocus());

    // The field is painted behind the labels.
    const auto image = paintToImage (*control);
    EXPECT_TRUE (isNear (pixelAt (image, 20, 38), juce::Colour (0xff3a3d41)));
}

TEST_F (GlobalBlockCtrlTest, TheReaderTakesOnlyItsOwnChildrenAndResets)
{
    GlobalBlockCtrlStyle read;
    readGlobalBlockCtrlProperties (&skin(), widgetElement ("bounds=\"\"").get(), read);
    EXPECT_TRUE (read.bounds.isEmpty()) << "an empty bounds attribute keeps the default";

    const auto element = juce::parseXML ("<Widget bounds=\"4,8,100,30\">"
                                         "<Widget name=\"Label\" bounds=\"0,0,10,10\"/>"
                                         "<Widget name=\"labelValue\" bounds=\"0,10,100,20\"/>"
                                         "<Widget name=\"other\" bounds=\"1,1,1,1\"/></Widget>");
    readGlobalBlockCtrlProperties (&skin(), element.get(), read);
    EXPECT_EQ (read.bounds, juce::Rectangle<int> (4, 8, 100, 30));
    EXPECT_FALSE (read.label.valid) << "names are matched with their case";
    EXPECT_TRUE (read.labelValue.valid);

    // A null skin leaves the defaults, wiping the bounds and the labelValue read just before, even
    // though the element is valid.
    readGlobalBlockCtrlProperties (nullptr, element.get(), read);
    EXPECT_TRUE (read.bounds.isEmpty());
    EXPECT_FALSE (read.labelValue.valid);
}

TEST_F (GlobalBlockCtrlTest, TheMenuOffersEverySlotAndUnlinkOnlyWhileLinked)
{
    control->showLinkMenu();
    ASSERT_EQ (menus.calls(), 1);
    EXPECT_EQ (menus.targets.back(), control.get());

    const auto& entries = menus.lastMenu();
    struct SubMenu { const char* text; int action; };

    for (auto sub : { SubMenu { "Link", 1 }, SubMenu { "Link-to and Load-from", 3 }, SubMenu { "Load", 2 } })
    {
        auto it = std::find_if (entries.begin(), entries.end(), [&] (auto& e) { return e.text == sub.text; });
        ASSERT_NE (it, entries.end()) << sub.text;
        EXPECT_EQ (it->depth, 0);

        // The runner lists the menu flat, with the items of a submenu following its header one
        // level deeper. An id packs the zero-based slot above the low 16 bits and the action into
        // them: "3" under "Load" is slot 2, so (2 << 16) | 2 = 131074.
        for (int slot = 0; slot < 8; ++slot)
        {
            const auto& item = *(it + 1 + slot);
            EXPECT_EQ (item.depth, 1);
            EXPECT_EQ (item.text, juce::String (slot + 1)) << sub.text;
            EXPECT_EQ (item.id, (slot << 16) | sub.action) << sub.text;
            EXPECT_TRUE (item.enabled);
            EXPECT_FALSE (item.ticked);
        }
    }

    EXPECT_EQ (std::count_if (entries.begin(), entries.end(), [] (auto& e) { return e.separator; }), 3);

    struct Case { juce::uint16 globalNumber; int unlinkId; bool enabled; };

    // Unlink carries the global number in place of a slot: number 5 gives (5 << 16) | 4 = 327684.
    // With number 0 the item is still listed, but disabled, and its id is plain 4.
    for (auto c : { Case { 0, 4, false }, Case { 5, (5 << 16) | 4, true } })
    {
        control->setGlobalNumber (c.globalNumber);
        control->showLinkMenu();
        const auto* unlink = findEntry (menus.lastMenu(), "Unlink");
        ASSERT_NE (unlink, nullptr);
        EXPECT_EQ (unlink->depth, 0);
        EXPECT_EQ (unlink->id, c.unlinkId);
        EXPECT_EQ (unlink->enabled, c.enabled);
    }
}

TEST_F (GlobalBlockCtrlTest, AChoiceBecomesTheActionPairAndADismissalBroadcastsNothing)
{
    ActionRecorder recorder (*control);
    control->setGlobalNumber (5);

    // The expected pairs are (action, index), so the low half of the answer comes first. An answer
    // of 0 can mean a dismissal because the menu's ids have an action from 1 to 4 in their low
    // half.
    struct Case { int answer; std::vector<std::pair<int, int>> expected; };

    for (const auto& c : { Case { (2 << 16) | 2, { { 2, 2 } } },       // "Load", "3"
                           Case { (7 << 16) | 3, { { 3, 7 } } },       // "Link-to and Load-from", "8"
                           Case { (0 << 16) | 1, { { 1, 0 } } },       // "Link", "1"
                           Case { (5 << 16) | 4, { { 4, 5 } } },       // "Unlink" while linked to G5
                           Case { 0, {} } })                           // dismissed
    {
        recorder.actions.clear();
        menus.answer = c.answer;
        control->showLinkMenu();
        pumpMessages();
        EXPECT_EQ (recorder.actions, c.expected) << c.answer;
    }
}

TEST_F (GlobalBlockCtrlTest, ReturnAndAPressOnTheValueOpenTheMenuWhileEnabled)
{
    EXPECT_TRUE (control->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (menus.calls(), 1);

    for (auto key : { juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress ('a'), juce::KeyPress (juce::KeyPress::spaceKey) })
        EXPECT_FALSE (control->keyPressed (key));

    EXPECT_EQ (menus.calls(), 1) << "other keys pass on";

    // The event's component tells the control which label was pressed. The next press passes the
    // control itself and so matches neither label.
    control->mouseDown (pressOn (*control->getValueLabel()));
    EXPECT_EQ (menus.calls(), 2);

    control->mouseDown (mouseEventIn (*control));
    EXPECT_EQ (menus.calls(), 2) << "a press beside the labels does nothing";

    ActionRecorder recorder (*control);
    // A Component counts as disabled when its parent is, so the control needs no setEnabled call
    // of its own.
    parent.setEnabled (false);
    EXPECT_FALSE (control->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    control->mouseDown (pressOn (*control->getValueLabel()));
    control->mouseDown (pressOn (*control->getNameLabel()));
    pumpMessages();
    EXPECT_EQ (menus.calls(), 2) << "a disabled panel ignores keys and clicks";
    EXPECT_TRUE (recorder.actions.empty());
}

TEST_F (GlobalBlockCtrlTest, TheNameAndAUserFocusReportTheControlActivated)
{
    ActionRecorder recorder (*control);

    control->mouseDown (pressOn (*control->getNameLabel()));
    control->focusGained (juce::Component::focusChangedByMouseClick);
    control->focusGained (juce::Component::focusChangedByTabKey);
    control->focusGained (juce::Component::focusChangedDirectly);
    pumpMessages();

    // Change messages coalesce: what counts is that the pair is (5, 0) and no menu opened.
    ASSERT_FALSE (recorder.actions.empty());
    EXPECT_EQ (recorder.actions.back(), std::make_pair (5, 0));
    EXPECT_EQ (menus.calls(), 0);

    recorder.actions.clear();
    // Sent alone and after clearing, because in the group above a message from the direct change
    // would have merged with the others unnoticed.
    control->focusGained (juce::Component::focusChangedDirectly);
    pumpMessages();
    EXPECT_TRUE (recorder.actions.empty()) << "a direct focus change sends nothing";
}

TEST_F (GlobalBlockCtrlTest, TheLinkStateShowsInTheSelectedOrNormalColours)
{
    auto& value = *control->getValueLabel();

    struct Case { juce::uint16 g; const char* text; juce::Colour colour; };

    // The order linked, unlinked, linked runs through both transitions, so a colour or a selection
    // stuck from the case before would fail.
    for (auto c : { Case { 8, "Linked to: G8", style.labelValue.selectedTextColour },
                    Case { 0, "(Unlinked)", style.labelValue.normalTextColour },
                    Case { 1, "Linked to: G1", style.labelValue.selectedTextColour } })
    {
        control->setGlobalNumber (c.g);
        EXPECT_EQ (control->getGlobalNumber(), c.g);
        EXPECT_EQ (value.getText(), c.text);
        EXPECT_EQ (value.isSelected(), c.g != 0);
        EXPECT_EQ (value.findColour (juce::Label::textColourId), c.colour) << c.text;
    }

    // The accent reaches the screen: the linked text has pixels of the selected colour.
    control->setGlobalNumber (8);
    const auto linked = paintToImage (*control, juce::Colours::black);
    EXPECT_GT (countPixelsNear (linked, value.getBounds(), style.labelValue.selectedTextColour, 30), 0);
    control->setGlobalNumber (0);
    const auto unlinked = paintToImage (*control, juce::Colours::black);
    EXPECT_EQ (countPixelsNear (unlinked, value.getBounds(), style.labelValue.selectedTextColour, 30), 0);
}

TEST_F (GlobalBlockCtrlTest, SetBlockSplitsTheValueAndBlockZeroEmptiesTheText)
{
    control->setGlobalNumber (3);
    // The low 16 bits are the block id and the high 16 the global number: 0x40025 splits into 0x25
    // and 4. The label still shows the 3 from the call before.
    control->setBlock ((4u << 16) | 0x25u);
    EXPECT_EQ (control->getBlockId(), 0x25);
    EXPECT_EQ (control->getGlobalNumber(), 4);
    EXPECT_EQ (control->getValueLabel()->getText(), "Linked to: G3") << "the text waits for setGlobalNumber";

    // Block 0 clears the text altogether, unlike setGlobalNumber (0), which writes "(Unlinked)".
    control->setBlock (0);
    EXPECT_EQ (control->getBlockId(), 0);
    EXPECT_EQ (control->getGlobalNumber(), 0);
    EXPECT_TRUE (control->getValueLabel()->getText().isEmpty());
}

TEST_F (GlobalBlockCtrlTest, AControlDeletedWhileItsMenuIsOpenIsNotTouchedAfterwards)
{
    // The unique_ptr is emptied while the menu is open, so the calls go through a raw pointer,
    // which must not be used once showLinkMenu has returned.
    auto* raw = control.get();
    int messages = 0;

    // ActionRecorder will not do here: both its callback and its destructor use the control, which
    // is gone by then.
    struct Counter : juce::ChangeListener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter (messages);

    raw->addChangeListener (&counter);
    // This is a real choice, "1" under "Link", so the expected silence has to come from noticing
    // the deletion and not from a dismissal.
    menus.answer = (1 << 16) | 1;
    menus.whileOpen = [this] { control.reset(); };
    raw->showLinkMenu();
    pumpMessages();

    EXPECT_EQ (control, nullptr);
    EXPECT_EQ (messages, 0);
}

TEST_F (GlobalBlockCtrlTest, ScalingReachesBothLabels)
{
    // The zoom goes into the component's transform, while the unscaled bounds remain those of the
    // style.
    control->setScale (2.0, true);
    EXPECT_EQ (control->getUnscaledBounds(), style.bounds);
    EXPECT_EQ (control->getNameLabel()->getScale(), 2.0);
    EXPECT_EQ (control->getValueLabel()->getScale(), 2.0);
    EXPECT_FALSE (control->getTransform().isIdentity());
}
