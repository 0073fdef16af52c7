#pragma once

#include "support/WidgetTesting.h"
#include "widgets/QelScrollableListCtrl.h"

#include <functional>

/**
    Helpers for the tests of the scrollable list and its cells: items, a list in the skin's
    fonts, event recorders, held modifier keys and synthetic mouse events.
*/
namespace ListTesting
{
/** Holds the framework's current modifier keys for the life of the object, then restores them. */
class HeldModifiers
{
public:
    explicit HeldModifiers (int flags) : previous (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags);
    }

    ~HeldModifiers() { juce::ModifierKeys::currentModifiers = previous; }

private:
    juce::ModifierKeys previous;

    JUCE_DECLARE_NON_COPYABLE (HeldModifiers)
};

constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

/** Records the code a broadcaster holds each time its change message arrives. */
class EventRecorder : public juce::ChangeListener
{
public:
    EventRecorder (juce::ChangeBroadcaster& source, std::function<int()> readCode)
        : broadcaster (source), read (std::move (readCode))
    {
        broadcaster.addChangeListener (this);
    }

    ~EventRecorder() override { broadcaster.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        codes.push_back (read());

        if (onEvent)
            onEvent (codes.back());
    }

    std::vector<int> codes;
    std::function<void (int)> onEvent;

private:
    juce::ChangeBroadcaster& broadcaster;
    std::function<int()> read;
};

/** The list's events as they reach its owner. */
inline std::unique_ptr<EventRecorder> recordEvents (QelScrollableListCtrl& list)
{
    return std::make_unique<EventRecorder> (list, [&list] { return list.getLastEvent(); });
}

/** The cell's events as they reach its list. */
inline std::unique_ptr<EventRecorder> recordEvents (ScrollableListCell& cell)
{
    return std::make_unique<EventRecorder> (cell, [&cell] { return cell.getEvent(); });
}

//==============================================================================
/** A mouse event on the component at the position, with the buttons and keys, the click count
    and whether the mouse moved since the press (which was at pressPosition). */
inline juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> position, int modifiers = 0,
                                 int clicks = 1, bool dragged = false, juce::Point<int> pressPosition = {})
{
    const auto now = juce::Time::getCurrentTime();
    const auto pressedAt = dragged ? pressPosition.toFloat() : position.toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(),
                             juce::ModifierKeys (modifiers), juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component,
                             &component, now, pressedAt, now, clicks, dragged);
}

constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;

//==============================================================================
/** A list in the skin's DejaVu Sans, 13 pixels for numbers and names, with its items. */
class ListTest : public WidgetTesting::BuiltInSkinTest
{
protected:
    void SetUp() override { makeList (400, 100); }

    /** A new list of the size, with cells 120 x 20 and the test's fonts and colours. */
    void makeList (int width, int height)
    {
        list = std::make_unique<QelScrollableListCtrl> (0, 0, width, height);
        list->getLayout().setCellSize (120, 20);
        const auto regular = font (WidgetTesting::regularFont, 13.0f);
        const auto bold = font (WidgetTesting::boldFont, 13.0f);
        list->getStyle().setNumberFont (&regular, 13.0f, numberColour);
        list->getStyle().setNameFonts (&regular, &bold, &regular, &bold, 13.0f, nameColour);
        list->getStyle().setCellColours (hoverColour, selectedColour, selectedHoverColour);
    }

    /** n items "000" / "Preset 0" and on, each with its index as value. */
    void makeItems (int n)
    {
        items.clear();

        for (int i = 0; i < n; ++i)
        {
            auto* item = items.add (new PickerItem());
            item->value = i;
            item->numberText = juce::String (i).paddedLeft ('0', 3);
            item->nameText = "Preset " + juce::String (i);
        }
    }

    juce::Array<PickerItem*> itemPointers() const
    {
        juce::Array<PickerItem*> pointers;

        for (auto* item : items)
            pointers.add (item);

        return pointers;
    }

    /** n items shown in the list. */
    void fill (int n)
    {
        makeItems (n);
        list->resetCells (itemPointers());
    }

    ScrollableListCell& cell (int index) { return *list->getCell (index); }

    /** The indices of the selected cells. */
    std::vector<int> selection() const
    {
        juce::Array<int> indices;
        list->getSelection().getSelectedIndices (indices);
        return { indices.begin(), indices.end() };
    }

    /** A left press and release on the cell, each handled by the list, with the keys held. */
    void click (int index, int modifiers = 0)
    {
        const HeldModifiers held (modifiers);
        auto& target = cell (index);
        target.mouseDown (mouseAt (target, { 30, 10 }, left | modifiers));
        WidgetTesting::pumpMessages();
        target.mouseUp (mouseAt (target, { 30, 10 }, left | modifiers));
        WidgetTesting::pumpMessages();
    }

    void press (int index, int modifiers = 0)
    {
        const HeldModifiers held (modifiers);
        cell (index).mouseDown (mouseAt (cell (index), { 30, 10 }, left | modifiers));
        WidgetTesting::pumpMessages();
    }

    void release (int index, int modifiers = 0)
    {
        const HeldModifiers held (modifiers);
        cell (index).mouseUp (mouseAt (cell (index), { 30, 10 }, left | modifiers));
        WidgetTesting::pumpMessages();
    }

    bool key (int keyCode, int modifiers = 0)
    {
        return list->keyPressed (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0));
    }

    const juce::Colour numberColour { 0xff102030 }, nameColour { 0xff203040 };
    const juce::Colour hoverColour { 0xff40c040 }, selectedColour { 0xff2040c0 }, selectedHoverColour { 0xffc040c0 };

    std::unique_ptr<QelScrollableListCtrl> list;
    juce::OwnedArray<PickerItem> items;
};
} // namespace ListTesting
