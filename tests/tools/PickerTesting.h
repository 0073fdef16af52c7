#pragma once

#include "../widgets/ListTesting.h"
#include "platform/MillisecondClock.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5ImageDepot.h"
#include "skin/SkinValues.h"
#include "support/BuiltInResources.h"
#include "support/ScriptedMenuRunner.h"
#include "support/ScriptedPromptService.h"
#include "support/TestFolder.h"
#include "tools/PickerWindow.h"

/**
    Helpers for the picker's tests: the built-in skin and the colour swatches built from it once
    per suite, a picker of the main content's size on them with its own settings (documents in
    a temporary folder), a manual clock and scripted prompts and menus, and an owner that records
    every result the picker announces.
*/
namespace PickerTesting
{
using ListTesting::ctrl;
using ListTesting::shift;

/** The colour swatches of the skin, as the main content builds them into the image depot. */
inline void addSwatches (const SkinManager& skin, ImageDepot& depot)
{
    auto* section = skin.getSection ("ColorFilterMenu");

    if (section == nullptr)
        return;

    depot.colourItemWidth = section->getIntAttribute ("width");
    depot.colourItemHeight = section->getIntAttribute ("height");

    for (auto* widget : section->getChildWithTagNameIterator ("Widget"))
        depot.colourItems.add (new ColoredMenuItem (widget->getStringAttribute ("name"),
                                                    parseSkinColour (widget->getStringAttribute ("color"))));
}

constexpr juce::uint32 red = 0xFFFEBCBC, orange = 0xFFFFD086, green = 0xffD7F184;

/** The index of a swatch of the shipped skin: None, Red, Orange, Yellow, Green, Blue, Purple. */
constexpr int redSwatch = 1, orangeSwatch = 2, greenSwatch = 4;

/** An owner: records each result it is told of and hides the picker as owners do (on 1 and
    4, and on 2 unless pinned). */
class RecordingOwner final : public juce::ChangeListener
{
public:
    explicit RecordingOwner (PickerWindow& pickerToWatch) : picker (pickerToWatch) {}

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        juce::Array<int> values;
        codes.push_back (picker.getChosenValues (values));
        chosen.push_back (values);

        if (hidesAsOwnersDo)
        {
            const auto code = codes.back();

            if (code == pickerClosed || code == pickerManage || (code == pickerChosen && ! picker.isPinned()))
                picker.hidePicker();
        }
    }

    PickerWindow& picker;
    bool hidesAsOwnersDo = false;
    std::vector<int> codes;
    std::vector<juce::Array<int>> chosen;
};

/** A shown-or-hidden picker over the built-in skin with everything a test steps by hand. */
/** The built-in skin and an image depot with its swatches, loaded for a suite. */
struct PickerSkin
{
    static void load()
    {
        skin = std::make_unique<SkinManager>();
        auto archive = BuiltInResources::openArchive();
        ASSERT_EQ (skin->loadSkinXml (BuiltInResources::readEntry (*archive, "__components.xml"), 2.0), "");
        ASSERT_EQ (skin->loadResources (*archive), "");
        depot = std::make_unique<KR5ImageDepot>();
        addSwatches (*skin, *depot);
    }

    static void unload()
    {
        depot.reset();
        skin.reset();
    }

    static inline std::unique_ptr<SkinManager> skin;
    static inline std::unique_ptr<KR5ImageDepot> depot;
};

class PickerTest : public ::testing::Test
{
public:
    static void SetUpTestSuite() { PickerSkin::load(); }
    static void TearDownTestSuite() { PickerSkin::unload(); }

protected:
    static SkinManager* skinManager() { return PickerSkin::skin.get(); }
    static ImageDepot* imageDepot() { return PickerSkin::depot.get(); }

    PickerTest()
    {
        settings.set (Setting::mruFolder, documents.getFullPathName());
    }

    static SettingsStorage storageIn (const juce::File& folder)
    {
        SettingsStorage storage;
        storage.documentsFolder = folder;
        return storage;
    }

    /** Items "000" / "Preset 0" and on, or the given names, each with its index as value. */
    void makeItems (int count, const juce::StringArray& names = {})
    {
        items.clear();

        for (int i = 0; i < count; ++i)
        {
            auto* item = items.add (new PickerItem());
            item->value = i;
            item->numberText = juce::String (i).paddedLeft ('0', 3);
            item->nameText = names.isEmpty() ? "Preset " + juce::String (i) : names[i];
        }
    }

    juce::Array<PickerItem*> pointers() const
    {
        juce::Array<PickerItem*> result;
        result.addArray (items.begin(), items.size());
        return result;
    }

    /** Shows the items to the owner and lets the choice guard pass. */
    void show (int selectedValue = 0, const juce::Array<PickerBank>* banks = nullptr, bool numbering = false,
               const juce::String& search = {})
    {
        picker.showPicker (&owner, pointers(), banks, selectedValue, numbering, search);
        clock.advance (PickerWindow::choiceGuardMs + 1);
    }

    QelScrollableListCtrl& list() { return *picker.getList(); }
    ScrollableListCell& cell (int index) { return *list().getCell (index); }

    /** The name texts of the list's non-empty cells, in cell order. */
    juce::StringArray shownNames()
    {
        juce::StringArray names;

        for (int i = 0; i < list().getNumCells(); ++i)
        {
            juce::String number, name;
            cell (i).getSlot().getTexts (number, name);

            if (cell (i).getSlot().isNonEmpty())
                names.add (name);
        }

        return names;
    }

    /** A left press and release on the cell, with the click count and keys, each handled. */
    void click (int index, int clicks = 1, int modifiers = 0)
    {
        const ListTesting::HeldModifiers held (modifiers);
        juce::Component::SafePointer<ScrollableListCell> target (&cell (index));
        target->mouseDown (ListTesting::mouseAt (*target, { 30, 10 }, ListTesting::left | modifiers, clicks));
        WidgetTesting::pumpMessages();

        // An owner may hide the picker on the press, deleting the cells.
        if (target != nullptr)
            target->mouseUp (ListTesting::mouseAt (*target, { 30, 10 }, ListTesting::left | modifiers, clicks));

        WidgetTesting::pumpMessages();
    }

    /** A right press and release on the cell, each handled. */
    void rightClick (int index)
    {
        list().getSelection().cellRightPressed (&cell (index));
        list().getSelection().cellRightReleased (&cell (index));
        WidgetTesting::pumpMessages();
    }

    /** Clicks the named child button and handles what follows. */
    void press (const juce::String& widgetName)
    {
        auto* button = dynamic_cast<juce::Button*> (picker.findWidget (widgetName));
        ASSERT_NE (button, nullptr) << widgetName;
        button->triggerClick();
        WidgetTesting::pumpMessages();
    }

    bool isShown (const juce::String& widgetName)
    {
        auto* widget = picker.findWidget (widgetName);
        return widget != nullptr && widget->isVisible();
    }

    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    ScriptedPromptService prompts;
    ScriptedMenuRunner menus;
    TestFolder folder;
    juce::File documents { folder.getFile() };
    Ded3GlobalConfiguration settings { "In", "Out", "", storageIn (documents) };
    PickerWindow picker { 1280, 932, "PickerWindow", { skinManager(), &settings, imageDepot() } };
    RecordingOwner owner { picker };
    juce::OwnedArray<PickerItem> items;
};
} // namespace PickerTesting
