/*
 * Checks how the block editor panel turns layout documents, cached values and the firmware version
 * into page buttons, controls and their visibility. Helper functions build small XML documents,
 * which are loaded into the layout model; showing a block then makes the panel choose a variant,
 * fill the page slots and build the current page. What a test sets up takes effect when the block
 * is shown or its pages are rebuilt, so loops often show block 0 first to start over. Later tests
 * put controls into the page by hand to check dispatched values and controlling parameters. Layout
 * model and device manager outlive each test, so the fixture resets what it uses of them.
 */
#include "controls/DropDownCtrl.h"
#include "controls/PelvoxControl.h"
#include "controls/Z3MeterCtrl.h"
#include "controls/Z3PaintedButton.h"
#include "controls/Z3ToggleCtrl.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/EffectEditorDispatch.h"
#include "editor/EffectEditorPages.h"
#include "effects/EffectCatalogue.h"
#include "controls/factory/ControlManager.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/KR5EffectManager.h"
#include "effects/LayoutVocabularies.h"
#include "platform/MillisecondClock.h"
#include "platform/XmlReader.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "settings/SettingsStorage.h"
#include "support/FakeEffectEditorHost.h"
#include "support/PanelServices.h"
#include "support/WidgetTesting.h"
#include "tools/MidiRemotePanel.h"
#include "tools/PickerWindow.h"
#include "tools/SequencerDialog.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELRotaryKnob.h"
#include "widgets/ZibFxReadout.h"

// The panel's services (skin, device manager, control factory, layout model) are the test
// program's global environments, registered with the panel's other tests.

namespace
{
constexpr juce::uint16 amp = 58, controllers = 2, global = 1;
constexpr juce::uint16 distortLevel = 1, distortType = 10, distortDrive = 11, distortBass = 12, distortTreble = 14,
                       distortBoost = 46;
// The block type of the Amp, as opposed to its block id 58. Remembered pages are looked up by
// type.
constexpr int ampType = 10;
constexpr int mixer1LayoutId = 2;

/** A block editor panel whose picker link a test can open. */
struct LinkableEditor final : public EffectEditorContent
{
    using EffectEditorContent::EffectEditorContent;

    void showBlock (juce::uint16, bool) override {}
    // Just records the id, which gives closeDropDownPickers something to reset.
    void showCabPicker (juce::uint16 pseudoParamId) override { pickerParamId = pseudoParamId; }
    void buildCabBankList (bool, bool, bool, bool, int) override {}
};

EffectLayoutManager& layouts()
{
    return *KR5EffectLayoutManager::getInstanceWithoutCreating();
}

/** A page on "LAYOUT_MIXER1" unless the attributes name a layout. */
juce::String page (const juce::String& attributes, const juce::String& inside = {})
{
    // The test is on the text of the attributes: name="S0" becomes a page on LAYOUT_MIXER1, while
    // attributes that contain "layout=" are passed on as they are.
    const auto layout = attributes.contains ("layout=") ? juce::String() : juce::String ("layout=\"LAYOUT_MIXER1\" ");
    return "<Page " + layout + attributes + ">" + inside + "</Page>";
}

juce::String variant (const juce::String& attributes, const juce::String& pages)
{
    return "<EffectVariant " + attributes + ">" + pages + "</EffectVariant>";
}

juce::String knob (const juce::String& name, const juce::String& parameter, const juce::String& more = {})
{
    return "<EditorControl type=\"knob\" name=\"" + name + "\" parameterName=\"" + parameter + "\" " + more + "/>";
}

// Puts all the given controls into one row of each grid, so they take successive columns. Without
// mixer controls the Mixer element is left out altogether.
juce::String rows (const juce::String& parameters, const juce::String& mixer = {})
{
    auto text = "<Parameters><Row>" + parameters + "</Row></Parameters>";

    if (mixer.isNotEmpty())
        text << "<Mixer><Row>" << mixer << "</Row></Mixer>";

    return text;
}

/** The panel over its own effect manager, with a layout model that each test fills from small
    documents and empties again. */
class PagesTest : public ::testing::Test
{
protected:
    PagesTest()
    {
        if (layouts().getBlockTypeNames().empty())
            addLayoutVocabularies (layouts());

        layouts().clearEditorControls();
        // The device manager is shared, so a version set by an earlier test would otherwise still
        // apply. Tests that need other firmware set it again before they show the block.
        setVersion (5, 0);
        editor.setConfiguration (&settings);
        host.sequencer = &sequencer;
        sequencer.setControlManager (KR5ControlManager::getInstanceWithoutCreating(), nullptr);
        // Read before any page is shown, because a page with a mixer moves the divider to this
        // place plus the layout's mixerX.
        skinDividerX = editor.getPages().getMixerDivider().bounds.getX();
    }

    ~PagesTest() override
    {
        // Closes the block while its pages still exist in the layout model, which the next line
        // empties for the next test.
        editor.showBlock (0, false);
        layouts().clearEditorControls();
    }

    /** Reads the variants of one block type's editor. */
    void load (const juce::String& blockType, const juce::String& variants, const juce::String& parameters = {})
    {
        // The trigger parameters go into the "parameters" attribute, separated by spaces; with
        // none, the attribute is left out.
        const auto triggers = parameters.isEmpty() ? juce::String() : " parameters=\"" + parameters + "\"";
        auto document = XmlReader::parse ("<CONFIG name=\"KR5-Edit\" version=\"1\"><EffectLayouts><EditorControls name=\""
                                          + blockType + "\"" + triggers + "><EffectVariants>" + variants
                                          + "</EffectVariants></EditorControls></EffectLayouts></CONFIG>");
        ASSERT_NE (document, nullptr);
        // Loading adds to the model: after "Global" and then "Amp" are loaded, both can be shown.
        // A test that replaces the editor of a type clears the model first.
        layouts().loadLayouts (*document);
        const auto type = EffectLayoutManager::lookupNameId (layouts().getBlockTypeNames(), blockType);
        // Looking the type up by name proves that the document was accepted under it, so a
        // misspelt block type fails here and not in a later check.
        ASSERT_NE (layouts().getEditorControls (type), nullptr) << blockType;
    }

    void setVersion (int major, int minor)
    {
        DeviceVersionInfo version;
        version.major = major;
        version.minor = minor;
        version.model = DeviceModel::kr5;
        devices.getIdentity().setDeviceVersion (version);
    }

    // Fills the cache and dispatches nothing, so an open panel has to rebuild its pages or show
    // the block again to take the value into account. Values stay for the rest of the test, as
    // nothing here removes them.
    void cache (juce::uint16 block, juce::uint16 parameter, int intValue, float value = 0.0f, const juce::String& text = {},
                int channel = 0)
    {
        ParamInfo info;
        info.effectId = block;
        info.parameterId = parameter;
        info.intValue = intValue;
        info.value = value;
        info.text = text;
        ASSERT_TRUE (effects.storeParamInfo (channel, info));
    }

    /** Places the block at cell 0 with the channel count and current channel. */
    void placeBlock (juce::uint16 blockId, int channels, int channel)
    {
        PresetStatus status;
        // The routing entry of cell 0 names the block before its record is placed, so that both
        // agree on which block stands there.
        status.setRoutingEntry (0, { blockId, 0 });
        devices.getRecords().setPresetStatus (status);
        GridBlockRecord record;
        record.setBlockId (blockId);
        record.setChannelCount (channels);
        record.setChannel (channel);
        ASSERT_TRUE (devices.getRecords().placeBlockRecord (record));
    }

    /** The texts of the ten page buttons, "-" for a hidden one. */
    juce::StringArray buttonTexts() const
    {
        juce::StringArray texts;

        for (int i = 0; i < EffectEditorPages::numPageButtons; ++i)
        {
            auto* button = editor.getPages().getPageButton (i);
            texts.add (button != nullptr && button->isVisible() ? button->getText() : "-");
        }

        // Hidden buttons at the end are dropped so that the expected lists stay short, but gaps
        // between shown buttons remain. With slots 0, 1 and 3 filled the result has four entries,
        // the third of them "-".
        while (texts.size() > 0 && texts[texts.size() - 1] == "-")
            texts.remove (texts.size() - 1);

        return texts;
    }

    juce::String shownPage() const { return editor.getPages().getCurrentPage() != nullptr ? editor.getPages().getCurrentPage()->name : "-"; }

    /** The page control whose parameter name is given, or null. */
    QELEffectParam* controlNamed (const juce::String& name)
    {
        for (auto* control : editor.getPageControls())
            if (control->getParamName() == name)
                return control;

        return nullptr;
    }

    juce::Component* componentNamed (const juce::String& name)
    {
        return KR5ControlManager::asComponent (controlNamed (name));
    }

    PanelServices::EmptyDeviceModel emptyModel;
    ManualClock clock;
    // Refers to the clock above, which therefore has to be declared first.
    MillisecondClock::ScopedOverride useClock { clock };
    KR5DeviceManager& devices = PanelServices::getDevices();
    Ded3GlobalConfiguration settings { "In", "Out", "", SettingsStorage() };
    KR5EffectManager effects;
    SequencerDialog sequencer;
    FakeEffectEditorHost host;
    // Holds the addresses of the effect manager and the settings, and the editor below is built on
    // it and on the host. Members are destroyed in reverse order, so keep the editor after all of
    // these.
    Z3ComponentComm::Services services { nullptr, &effects, &settings, &devices };
    KR5EffectEditorContent editor { &host, services };
    float skinDividerX = 0.0f;
};

// The variant names no selector value, so it is the fallback when no other variant matches. Its
// pages have no numbers and take slots 0, 1 and 2 in the order written.
const juce::String threePages = variant ("name=\"Small\"", page ("name=\"S0\"") + page ("name=\"S1\"") + page ("name=\"S2\""));
} // namespace

//==============================================================================
TEST_F (PagesTest, TheVariantFollowsTheCachedSelectorAndTheFirmware)
{
    load ("Amp", variant ("name=\"Clean\"", page ("name=\"C\""))
                     + variant ("name=\"Lead\" value=\"5\" version_gtet=\"5,0\"", page ("name=\"L\"")));

    struct Case
    {
        int selector; // -1: nothing cached
        int major, minor;
        const char* variant;
    };

    // The case with nothing cached has to come first, since a later round cannot take a cached
    // selector away. Selector 5 matches "Lead" but firmware 4.9 rules it out, and selector 3
    // matches no value, so both fall back to "Clean".
    for (const auto& c : { Case { -1, 5, 0, "Clean" }, Case { 5, 5, 0, "Lead" }, Case { 5, 0x45, 0, "Lead" },
                           Case { 5, 4, 9, "Clean" }, Case { 3, 5, 0, "Clean" } })
    {
        // Starts each round without a block, so the variant is chosen afresh for the new version
        // and selector.
        editor.showBlock (0, false);
        setVersion (c.major, c.minor);

        if (c.selector >= 0)
            cache (amp, distortType, c.selector);

        editor.showBlock (amp, false);
        const auto scope = juce::String::formatted ("selector %d on %d.%d", c.selector, c.major, c.minor);
        ASSERT_NE (editor.getPages().getCurrentVariant(), nullptr) << scope;
        EXPECT_EQ (editor.getPages().getCurrentVariant()->getName(), c.variant) << scope;
        EXPECT_EQ (shownPage(), c.variant[0] == 'C' ? "C" : "L") << scope;
        EXPECT_EQ (buttonTexts(), juce::StringArray ("Tone")) << scope << ": the Amp's first page from 2.01";
        EXPECT_TRUE (editor.getPages().isPageShown());
    }
}

TEST_F (PagesTest, PagesFillTheSlotsOfTheirNumbersAndUnnamedOnesCountTheShownButtons)
{
    // Numbers 0, 1 and 3 leave slot 2 empty. The unnamed page in slot 3 is the third button shown
    // and so is titled "Page 3", just as the one in slot 0 is "Page 1".
    load ("Amp", variant ("", page ("pageNum=\"0\"") + page ("pageNum=\"1\" name=\"Tone\"") + page ("pageNum=\"3\"")));
    setVersion (2, 0); // before 2.01 the Amp's first page keeps its own title
    editor.showBlock (amp, false);

    EXPECT_EQ (buttonTexts(), juce::StringArray ({ "Page 1", "Tone", "-", "Page 3" }));
    EXPECT_EQ (editor.getPages().getPageButton (3)->getAccessibilityLabel(), "Page: Page 3");
    EXPECT_EQ (editor.getPages().getPageButton (1)->getTitle(), "Page: Tone");
    EXPECT_EQ (editor.getPages().getPageOfSlot (2), nullptr);

    // The buttons shown stand in a gap-free column from the style's place: the empty slot 2
    // takes no room.
    const auto* style = KR5ControlManager::getInstanceWithoutCreating()->findLabelStyle ("labelPage");
    ASSERT_NE (style, nullptr);
    // Counts rows over the buttons shown, not over slots: slot 3 stands in row 2, at y plus twice
    // the height.
    const auto rowOf = [&] (int row) { return juce::Rectangle<int> (style->x, style->y + style->height * row, style->width, style->height); };

    EXPECT_EQ (editor.getPages().getPageButton (0)->getBounds(), rowOf (0));
    EXPECT_EQ (editor.getPages().getPageButton (1)->getBounds(), rowOf (1));
    EXPECT_EQ (editor.getPages().getPageButton (3)->getBounds(), rowOf (2));

    // The frames follow the selected button.
    EXPECT_TRUE (editor.getPages().getPageButton (0)->isSelected());
    EXPECT_EQ (editor.getPages().getPageStroke().bounds.getY(), (float) style->y);
    // The fill starts one unit below the top of the stroke, so the stroke's upper edge stays
    // visible around it.
    EXPECT_EQ (editor.getPages().getPageFill().bounds.getY(), (float) style->y + 1.0f);

    editor.getPages().getPageButton (3)->sendParamChange (ParamChangeKind::click, true, 0);
    EXPECT_EQ (editor.getPages().getCurrentPage(), editor.getPages().getPageOfSlot (3)) << "a click opens the page";
    EXPECT_FALSE (editor.getPages().getPageButton (0)->isSelected());
    EXPECT_TRUE (editor.getPages().getPageButton (3)->isSelected());
    // Slot 3 is selected but stands in row 2, so the frames move by two heights and not by three.
    EXPECT_EQ (editor.getPages().getPageStroke().bounds.getY(), (float) (style->y + 2 * style->height));
    EXPECT_EQ (editor.getPages().getPageFill().bounds.getY(), (float) (style->y + 2 * style->height) + 1.0f);
    EXPECT_EQ (editor.getPages().getRememberedPage (ampType), 3);

    // A remembered empty slot below the filled count gives way to the first filled one.
    editor.getPages().showPage (editor.getPages().getPageButton (2));
    EXPECT_EQ (editor.getPages().getRememberedPage (ampType), 2);
    editor.showBlock (0, false);
    editor.showBlock (amp, false);
    EXPECT_EQ (editor.getPages().getCurrentPage(), editor.getPages().getPageOfSlot (0));
    EXPECT_TRUE (editor.getPages().getPageButton (0)->isSelected());
    EXPECT_EQ (editor.getPages().getRememberedPage (ampType), 0);
}

TEST_F (PagesTest, PagesOfOneNumberTakeTheSlotByFirmware)
{
    // Both pages ask for slot 0, and their version limits meet at 6.0 without overlapping, so
    // exactly one of them qualifies on a given firmware.
    load ("Amp", variant ("", page ("name=\"Old\" pageNum=\"0\" version_lt=\"6,0\"")
                                  + page ("name=\"New\" pageNum=\"0\" version_gtet=\"6,0\"")));

    struct Case
    {
        int major, minor;
        const char* shown;
    };

    // The upper bits of the major number do not count: 0x45 is treated as 5 and 0x46 as 6. Taken
    // as a whole, 0x45 would be 69, and version 0x45.99 would wrongly get the "New" page.
    for (const auto& c : { Case { 5, 9, "Old" }, Case { 6, 0, "New" }, Case { 0x46, 0, "New" }, Case { 0x45, 99, "Old" } })
    {
        editor.showBlock (0, false);
        setVersion (c.major, c.minor);
        editor.showBlock (amp, false);
        EXPECT_EQ (buttonTexts(), juce::StringArray ("Tone")) << c.major << "." << c.minor << ": the Amp's first page from 2.01";
        EXPECT_EQ (shownPage(), c.shown);
    }
}

TEST_F (PagesTest, APageWithAControllingParameterNeedsItsCachedValueInItsList)
{
    load ("Amp", variant ("", page ("name=\"Main\"") + page ("name=\"Extra\" parameterName=\"DISTORT_BOOST\" value=\"1 2\"")
                                  + page ("name=\"Any\" parameterName=\"DISTORT_BOOST\"")));
    setVersion (2, 0); // before 2.01 the Amp's first page keeps its own title

    struct Case
    {
        int boost; // -1: nothing cached
        juce::StringArray buttons;
    };

    // "Any" lists no values, so every cached value will do, but there has to be one: with nothing
    // cached it stays away like "Extra". For value 3 the slot of "Extra" remains a gap, and "Any"
    // does not move up into it.
    for (const auto& c : { Case { -1, { "Main" } }, Case { 2, { "Main", "Extra", "Any" } }, Case { 3, { "Main", "-", "Any" } } })
    {
        editor.showBlock (0, false);

        if (c.boost >= 0)
            cache (amp, distortBoost, c.boost);

        editor.showBlock (amp, false);
        EXPECT_EQ (buttonTexts(), c.buttons) << c.boost;
    }
}

TEST_F (PagesTest, TheRememberedPageFallsBackToTheFirstAndTheAmpStartsOnTheSecondWhenAsked)
{
    // "Big" has five pages and "Small" three, so slot 4 can be remembered in one and is out of
    // range in the other.
    load ("Amp", variant ("name=\"Big\" value=\"5\"", page ("name=\"B0\"") + page ("name=\"B1\"") + page ("name=\"B2\"")
                                                          + page ("name=\"B3\"") + page ("name=\"B4\""))
                     + threePages);

    cache (amp, distortType, 5);
    editor.showBlock (amp, false);
    ASSERT_TRUE (editor.getPages().selectPage (4));
    EXPECT_EQ (shownPage(), "B4");
    EXPECT_EQ (editor.getPages().getRememberedPage (ampType), 4);

    // Value 0 matches no listed value and selects "Small". The remembered slot 4 does not exist
    // there, so page and memory both go back to 0.
    cache (amp, distortType, 0);
    editor.getPages().rebuildPages();
    EXPECT_EQ (editor.getPages().getCurrentVariant()->getName(), "Small");
    EXPECT_EQ (shownPage(), "S0");
    EXPECT_TRUE (editor.getPages().getPageButton (0)->isSelected());
    EXPECT_EQ (editor.getPages().getRememberedPage (ampType), 0);

    for (const auto ideal : { true, false })
    {
        settings.set (Setting::defaultAmpIdeal, ideal);
        // The setting is read when a panel is constructed, so each value needs a new one; the
        // fixture's own editor was built before the setting was changed. The type next to the Amp
        // starts on 0 either way.
        KR5EffectEditorContent other { &host, services };
        EXPECT_EQ (other.getPages().getRememberedPage (ampType), ideal ? 1 : 0);
        EXPECT_EQ (other.getPages().getRememberedPage (ampType + 1), 0);
    }
}

TEST_F (PagesTest, SteppingWrapsAndSkipsEmptySlotsAndIsRefusedBehindAToolPanel)
{
    load ("Amp", threePages);
    editor.showBlock (amp, false);

    struct Case
    {
        int index;
        const char* shown;
    };

    // With three pages, -1 wraps to the last and 3 to the first, while indices in range are opened
    // as they are.
    for (const auto& c : { Case { -1, "S2" }, Case { 3, "S0" }, Case { 1, "S1" }, Case { 2, "S2" } })
    {
        EXPECT_TRUE (editor.getPages().selectPage (c.index)) << c.index;
        EXPECT_EQ (shownPage(), c.shown) << c.index;
    }

    juce::Component panel;
    // While the host reports a visible tool panel, selecting is refused and the page stays as it
    // was.
    host.visiblePanel = &panel;
    EXPECT_FALSE (editor.getPages().selectPage (0));
    EXPECT_EQ (shownPage(), "S2");
    // The host outlives the local panel, so its pointer to it has to be cleared before the test
    // ends.
    host.visiblePanel = nullptr;

    editor.showBlock (0, false);
    EXPECT_FALSE (editor.getPages().selectPage (0)) << "no button shows";

    // Pages 0, 1 and 3: a step from 1 goes to 3 and back.
    layouts().clearEditorControls();
    load ("Amp", variant ("", page ("name=\"P0\" pageNum=\"0\"") + page ("name=\"P1\" pageNum=\"1\"")
                                  + page ("name=\"P3\" pageNum=\"3\"")));
    editor.showBlock (amp, false);
    ASSERT_TRUE (editor.getPages().selectPage (1));
    // The index asked for is 2, which is empty. Coming from page 1 it leads on to 3, and coming
    // from page 3 the same index leads back to 1, so the remembered page decides the direction of
    // the search.
    ASSERT_TRUE (editor.getPages().selectPage (editor.getPages().getRememberedPage (ampType) + 1));
    EXPECT_EQ (shownPage(), "P3");
    ASSERT_TRUE (editor.getPages().selectPage (editor.getPages().getRememberedPage (ampType) - 1));
    EXPECT_EQ (shownPage(), "P1");
    // From page 1 this asks for index 4, beyond the last filled slot 3, and so wraps to the first
    // page.
    ASSERT_TRUE (editor.getPages().selectPage (editor.getPages().getRememberedPage (ampType) + 3));
    EXPECT_EQ (shownPage(), "P0") << "past the last filled slot";
}

TEST_F (PagesTest, ATriggerValueThatKeepsThePageKeepsItsControls)
{
    load ("Amp", variant ("name=\"Clean\"", page ("name=\"C\"", rows (knob ("Drive", "DISTORT_DRIVE"))))
                     + variant ("name=\"Lead\" value=\"5\"", page ("name=\"L\"", rows (knob ("Gain", "DISTORT_DRIVE")))),
         "DISTORT_TYPE");
    editor.showBlock (amp, false);
    auto* drive = componentNamed ("Drive");
    ASSERT_NE (drive, nullptr);
    // Marks this very object. A rebuilt control would lack the property, whereas a comparison of
    // addresses could be fooled by a new control at the old address.
    drive->getProperties().set ("kept", true);

    // Value 2 matches no variant and leaves "Clean" in place, so rebuilding must not recreate the
    // control. Value 5 below switches to "Lead", whose knob has the same parameter but another
    // name.
    cache (amp, distortType, 2);
    editor.getPages().rebuildPages();
    ASSERT_EQ (editor.getPageControls().size(), 1);
    EXPECT_TRUE (KR5ControlManager::asComponent (editor.getPageControls()[0])->getProperties()["kept"]);

    cache (amp, distortType, 5);
    editor.getPages().rebuildPages();
    EXPECT_EQ (controlNamed ("Drive"), nullptr);
    EXPECT_NE (controlNamed ("Gain"), nullptr);
}

//==============================================================================
TEST_F (PagesTest, ThePageIsBuiltInThreePassesWithFocusOrderAndWatchers)
{
    // The document gives one control to each way of placing: by exact position, in the parameter
    // grid and in the mixer grid. The expected order of names below follows these three passes.
    const auto inside = knob ("Direct", "DISTORT_BASS", "positionExact=\"400,60\"")
                      + rows (knob ("Drive", "DISTORT_DRIVE")
                                  + knob ("Boosted", "DISTORT_TREBLE", "controllingParamName=\"DISTORT_BOOST\" controllingParamValue=\"1\""),
                              knob ("Level", "DISTORT_LEVEL"));
    load ("Amp", variant ("", page ("name=\"Main\"", inside) + page ("name=\"Other\"")), "DISTORT_TYPE DISTORT_BOOST");
    editor.showBlock (amp, false);

    juce::StringArray names;

    for (auto* control : editor.getPageControls())
        names.add (control->getParamName());

    ASSERT_EQ (names, juce::StringArray ({ "Direct", "Drive", "Boosted", "Level" }));

    for (int i = 0; i < names.size(); ++i)
    {
        auto* component = componentNamed (names[i]);
        EXPECT_EQ (component->getParentComponent(), &editor);
        // "Boosted" is built and keeps its place in the focus order, but stays hidden because
        // nothing is cached for its controlling parameter.
        EXPECT_EQ (component->isVisible(), names[i] != "Boosted") << names[i];
        EXPECT_EQ (component->getExplicitFocusOrder(), i + 1) << names[i];
    }

    // The page buttons go on where the four controls end, so the keyboard reaches the page's
    // contents first.
    EXPECT_EQ (editor.getPages().getPageButton (0)->getExplicitFocusOrder(), 5);
    EXPECT_EQ (editor.getPages().getPageButton (1)->getExplicitFocusOrder(), 6);

    // Placed by the page layout's grids, exact positions as they are.
    const auto* layout = layouts().findPageLayout (mixer1LayoutId);
    ASSERT_NE (layout, nullptr);
    auto* drive = componentNamed ("Drive");
    // Positions are compared with that of "Drive", which stands at the parameter origin, so an
    // offset common to all knobs cancels out. "Direct" is not on a grid and its difference is 400
    // minus parametersX.
    EXPECT_EQ (componentNamed ("Boosted")->getX() - drive->getX(), layout->parametersSpacingX);
    EXPECT_EQ (componentNamed ("Level")->getX() - drive->getX(), layout->mixerX - layout->parametersX);
    EXPECT_EQ (componentNamed ("Level")->getY() - drive->getY(), layout->mixerY - layout->parametersY);
    EXPECT_EQ (componentNamed ("Direct")->getX() - drive->getX(), 400 - layout->parametersX);

    // The trigger parameter without a control gets an invisible watcher; the type's control is
    // the header's type drop-down.
    ASSERT_EQ (editor.getWatcherControls().size(), 1);
    auto* watcher = editor.getWatcherControls()[0];
    EXPECT_EQ (watcher->getEffectId(), amp);
    EXPECT_EQ (watcher->getParamId(), distortBoost);
    // Without a parent the watcher cannot appear on the panel, yet the dispatcher finds it like
    // any other control.
    EXPECT_EQ (KR5ControlManager::asComponent (watcher)->getParentComponent(), nullptr);
    EXPECT_EQ (editor.getDispatch().findControl (amp, distortType), editor.getWidgets().dropdownType.get());
    EXPECT_EQ (editor.getDispatch().findControl (amp, distortBoost), watcher);
}

TEST_F (PagesTest, InitialValuesComeFromTheCacheOfTheBlocksChannel)
{
    load ("Amp", variant ("", page ("name=\"Main\"", rows (knob ("Drive", "DISTORT_DRIVE") + knob ("Bass", "DISTORT_BASS")
                                                         + knob ("Boosted", "DISTORT_TREBLE",
                                                                 "controllingParamName=\"DISTORT_BOOST\" controllingParamValue=\"1\"")))));
    // Names are numbered in the order added: "Low" is 0 and "Mid" is 1, the value cached for the
    // bass below.
    ASSERT_TRUE (effects.addParamValueName (amp, distortBass, "Low"));
    ASSERT_TRUE (effects.addParamValueName (amp, distortBass, "Mid"));

    // The values are cached for channel 1 in both rounds. In the second the block stands on
    // channel 4, so values from the wrong channel would show up at once.
    for (const int channel : { 1, 4 })
    {
        editor.showBlock (0, false);
        placeBlock (amp, 6, channel);
        cache (amp, distortDrive, 3, 0.5f, "5.0", 1);
        cache (amp, distortBass, 1, 0.25f, {}, 1);
        cache (amp, distortTreble, 2, 0.75f, "7.5", 1);
        cache (amp, distortBoost, 1, 1.0f, "On", 1);
        editor.showBlock (amp, false);

        auto* drive = controlNamed ("Drive");
        auto* bass = controlNamed ("Bass");
        ASSERT_NE (drive, nullptr);
        ASSERT_NE (bass, nullptr);

        if (channel == 1)
        {
            // One push per control: a reply count of 1 shows that the cached value arrived exactly
            // once.
            EXPECT_EQ (drive->valueRequest.replyCount, 1);
            EXPECT_EQ (drive->valueRequest.value, 3);
            EXPECT_EQ (drive->getValueText(), "5.0");
            EXPECT_EQ (bass->valueRequest.text, "Mid") << "an empty text takes the value name";
            EXPECT_TRUE (componentNamed ("Boosted")->isVisible()) << "shown once its value is pushed";
        }
        else
        {
            EXPECT_EQ (drive->valueRequest.replyCount, 0) << "channel 4 has no values";
            EXPECT_FALSE (componentNamed ("Boosted")->isVisible());
        }

        // Applies to both rounds: a value missing from the cache does not start a request either.
        EXPECT_TRUE (editor.getOutstandingRequests().isEmpty()) << "nothing is asked of the device";
    }
}

TEST_F (PagesTest, TheSequencerAndTheMidiRemotePanelTakeOverTheirPages)
{
    // On the SEQUENCER_DIALOG layout the page's controls are built into the dialog, so the
    // editor's own list stays empty and the knob counts among the dialog's controls.
    load ("Controllers", variant ("", page ("name=\"Sequencer\" layout=\"SEQUENCER_DIALOG\"",
                                            rows (knob ("Rate", "CONTROLLERS_SEQFREQ")))));
    editor.showBlock (controllers, false);
    EXPECT_TRUE (editor.getPageControls().isEmpty());
    EXPECT_TRUE (sequencer.isVisible()) << "the dialog opens over the window";
    EXPECT_EQ (sequencer.getBlockId(), controllers);
    EXPECT_EQ (sequencer.getControls().size(), 1);

    load ("Global", variant ("", page ("name=\"MIDI/Remote\" layout=\"LAYOUT_MIXER0\"",
                                       "<EditorControl type=\"sectionLabel\" name=\"Remote\" positionExact=\"310,40\"/>")));
    load ("Amp", threePages);

    editor.showBlock (global, false);
    EXPECT_TRUE (sequencer.isVisible()) << "the dialog stays until the user closes it";
    EXPECT_TRUE (sequencer.close());
    EXPECT_EQ (editor.getPageControls().size(), 1);
    // Kept for the comparison at the end: leaving the page hides the panel, and coming back has to
    // show this same object.
    auto* panel = editor.getPages().getEmbeddedPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getParentComponent(), &editor);
    const auto* layout = layouts().findPageLayout (editor.getPages().getCurrentPage()->layoutId);
    ASSERT_NE (layout, nullptr);
    EXPECT_EQ (panel->getPosition(), juce::Point<int> (layout->parametersX, layout->parametersY))
        << "where the page layout places its first control";
    // A layout whose mixerX is 0 has no mixer, so there is nothing for the divider to separate.
    EXPECT_FALSE (editor.getPages().isMixerDividerShown()) << "mixerX 0";

    editor.showBlock (amp, false);
    EXPECT_FALSE (panel->isVisible());
    EXPECT_TRUE (editor.getPages().isMixerDividerShown());
    // The divider's place in the skin is the base and the layout's mixerX is added to it. Moving
    // it from its current place instead would add up the offsets from page to page.
    EXPECT_EQ (editor.getPages().getMixerDivider().bounds.getX(), skinDividerX + (float) layouts().findPageLayout (mixer1LayoutId)->mixerX);

    editor.showBlock (global, false);
    EXPECT_EQ (editor.getPages().getEmbeddedPanel(), panel) << "created once";
    EXPECT_TRUE (panel->isVisible());
}

TEST_F (PagesTest, TheLibraryShowsForOrdinaryBlocksOnPagesThatOfferIt)
{
    load ("Amp", variant ("", page ("name=\"Main\"") + page ("name=\"Plain\" show_block_library=\"false\"")));
    editor.showBlock (amp, false);
    auto* library = editor.getWidgets().dropdownBlockLib.get();
    ASSERT_NE (library, nullptr);

    // Block 58 comes last so that the library is visible when the loop ends; otherwise the check
    // on the "Plain" page below would pass without the page having hidden anything.
    for (const int id : { 0, 1, 199, 200, 1024, 1087, 58 })
    {
        editor.getPages().updateLibraryVisibility ((juce::uint16) id);
        EXPECT_EQ (library->isVisible(), id == 58) << id;
        EXPECT_EQ (editor.getWidgets().labelBlockLibArrow->isVisible(), id == 58) << id;
    }

    editor.getPages().openPage (editor.getPages().getPageButton (1));
    EXPECT_FALSE (library->isVisible());
}

TEST_F (PagesTest, DisablingDropsOpenNameEditsAndSkipsPlainLabels)
{
    load ("Amp", variant ("", page ("name=\"Main\"", "<EditorControl type=\"sectionLabel\" name=\"Section\" positionExact=\"310,40\"/>"
                                                         + rows (knob ("Drive", "DISTORT_DRIVE")))));
    editor.showBlock (amp, false);
    editor.setControlsEnabled (true);

    auto& name = *editor.getWidgets().labelPresetName.get();
    // Set without notification, so preparing the name does not count as an edit by the user.
    name.setText ("Lead", juce::dontSendNotification);
    name.setVisible (true);
    name.showEditor();
    ASSERT_NE (name.getCurrentTextEditor(), nullptr);
    // Typed but not confirmed. Were the edit committed on disabling, the label would read
    // "Changed" afterwards.
    name.getCurrentTextEditor()->setText ("Changed");

    editor.setControlsEnabled (false);
    EXPECT_EQ (name.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (name.getText(), "Lead") << "the edit was dropped";
    EXPECT_FALSE (editor.areControlsEnabled());

    // Samples the header, the page buttons and the page's own controls. The casts give the list a
    // single element type, without which it could not be deduced.
    for (auto* component : { static_cast<juce::Component*> (editor.getWidgets().btnChannel[0].get()), static_cast<juce::Component*> (editor.getWidgets().labelSceneName[3].get()),
                             static_cast<juce::Component*> (editor.getWidgets().labelSceneNumber[3].get()), static_cast<juce::Component*> (editor.getWidgets().dropdownType.get()),
                             static_cast<juce::Component*> (editor.getPages().getPageButton (0)), componentNamed ("Drive") })
        EXPECT_FALSE (component->isEnabled()) << component->getName();

    EXPECT_TRUE (componentNamed ("Section")->isEnabled()) << "plain labels are left alone";
    EXPECT_TRUE (editor.isEnabled()) << "the panel itself stays enabled";

    editor.setControlsEnabled (true);
    EXPECT_TRUE (componentNamed ("Drive")->isEnabled());
    EXPECT_TRUE (editor.getPages().getPageButton (0)->isEnabled());
}

TEST_F (PagesTest, ClosingThePickersCanKeepThePushpinAndTheSearchText)
{
    PickerWindow picker { 1280, 932, "PickerWindow", { KR5SkinManager::getInstanceWithoutCreating(), &settings, nullptr } };
    host.picker = &picker;
    LinkableEditor linked { &host, services };

    struct Listener final : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override {}
    } listener;

    // The first round stores the pushpin and the text "greenback". The second closes the picker
    // without keeping anything, so the stored text must stay as it was and "v30" must not replace
    // it.
    for (const auto keep : { true, false })
    {
        linked.showCabPicker (0xFF00);
        picker.showPicker (&listener, {}, nullptr, 0, false, keep ? "greenback" : "v30");
        picker.setPinned (true);
        linked.closeDropDownPickers (true, true, keep);

        // The id set by showCabPicker is reset in both rounds, whatever the last argument says.
        EXPECT_EQ (linked.getPickerParamId(), 0xFFFF);
        EXPECT_FALSE (picker.isVisible());
        EXPECT_TRUE (linked.isPickerPinned()) << "kept from the first round";
        EXPECT_EQ (linked.getPickerText(), "greenback") << keep;
    }

    // The host belongs to the fixture and outlives the local picker.
    host.picker = nullptr;
}

//==============================================================================
TEST_F (PagesTest, ValuesReachEveryControlOfTheParameterByItsClass)
{
    // No document is loaded for the Amp, so the page has no controls of its own and the list holds
    // just those added below.
    editor.showBlock (amp, false);
    auto& controls = editor.getPageControls();

    // Sets both ids, then hands the control over to the page's list. The raw pointer returned
    // keeps the concrete type, so its state can be checked, and is valid while the list holds the
    // control.
    const auto bind = [&] (auto control, juce::uint16 parameter)
    {
        control->setEffectId (amp);
        control->setParamId (parameter);
        auto* raw = control.release();
        controls.add (raw);
        return raw;
    };

    auto& factory = *KR5ControlManager::getInstanceWithoutCreating();
    ASSERT_NE (factory.findDropDownStyle ("dropdown1"), nullptr);
    auto* dropDown = bind (Z3DropDownCtrl::create (*factory.findDropDownStyle ("dropdown1")), 20);
    // The ids differ from the positions in the list, so the check below can tell that the value 7
    // selects by item id and not by index.
    ASSERT_TRUE (dropDown->addItem ("A", "A", 3));
    ASSERT_TRUE (dropDown->addItem ("B", "B", 7));
    auto* toggle = bind (Z3ToggleCtrl::create (Z3ToggleCtrlProperties()), 21);
    auto* meter = bind (Z3MeterCtrl::create (Z3MeterCtrlProperties()), 22);
    const auto* buttonStyle = factory.findDeviceButtonStyle ("btnBypass");
    ASSERT_NE (buttonStyle, nullptr);
    auto* painted = bind (Z3PaintedButton::create (*buttonStyle), 23);

    PelvoxControlProperties pelvoxLook;
    pelvoxLook.bounds = { 0, 0, 120, 120 };
    // The handle's centre moves within x 10 to 110 and y 20 to 100, with zero at the top. The
    // expected places below follow from that: 10 + 0.5 * 100 = 60 and 20 + 0.25 * 80 = 40.
    pelvoxLook.travel = { 10, 20, 100, 80 };
    pelvoxLook.ringDiameter = 16;
    pelvoxLook.centreDiameter = 6;
    pelvoxLook.topIsZero = true;
    auto* pelvox = bind (PelvoxControl::create (pelvoxLook), 40);
    pelvox->setSecondaryParamId (41);

    // Dispatches the value without storing it in the cache, so the controls react to the message
    // alone.
    const auto push = [&] (juce::uint16 parameter, int intValue, float value, const juce::String& text)
    {
        ParamInfo info;
        info.effectId = amp;
        info.parameterId = parameter;
        info.intValue = intValue;
        info.value = value;
        info.text = text;
        editor.getDispatch().dispatchParamValue (nullptr, info);
    };

    push (20, 7, 0.0f, "B");
    EXPECT_EQ (dropDown->getCurrentItemId(), 7);
    EXPECT_EQ (dropDown->valueRequest.text, "B");

    // 0x10000 is not zero as a whole but its low 16 bits are, so the toggle stays off; 0x10001 has
    // the lowest bit set and turns it on.
    push (21, 0x10000, 1.0f, "On");
    EXPECT_FALSE (toggle->getToggleState()) << "the low 16 bits count";
    push (21, 0x10001, 1.0f, "On");
    EXPECT_TRUE (toggle->getToggleState());

    push (22, 0, 0.5f, "12 ms");
    EXPECT_EQ (meter->getValueText(), "") << "a meter shows no text";
    EXPECT_NE (meter->getUnitsId(), 0) << "the unit of the text";

    // The painted button goes by the float and ignores the integer: 0 with 0.25 turns it on, and 1
    // with 0.0 turns it off.
    push (23, 0, 0.25f, {});
    EXPECT_TRUE (painted->getToggleState()) << "any float other than 0";
    push (23, 1, 0.0f, {});
    EXPECT_FALSE (painted->getToggleState());

    push (40, 0, 0.5f, {});
    EXPECT_EQ (pelvox->getHandleCentre().x, 60);
    push (41, 0, 0.25f, {});
    EXPECT_EQ (pelvox->getHandleCentre().y, 40) << "the secondary parameter moves it vertically";

    auto& handle = *pelvox->getHandle();
    const auto centre = pelvox->getHandleCentre();
    // The event's position is relative to the handle, so the handle's own position is subtracted
    // to press at its centre.
    pelvox->mouseDown (WidgetTesting::mouseEventAt (handle, (centre - handle.getPosition()).toFloat(), {}, 1));
    // Without the drag this value would move the handle to x 110, the right end of its travel.
    push (40, 0, 1.0f, {});
    EXPECT_EQ (pelvox->getHandleCentre(), centre) << "a dragged handle stays";
    pelvox->mouseUp (WidgetTesting::mouseEventAt (handle, (centre - handle.getPosition()).toFloat(), {}, 1));

    // The search: the exact effect id, the page first, then the type drop-down.
    auto* foreign = bind (Z3MeterCtrl::create (Z3MeterCtrlProperties()), 20);
    // It has the same parameter 20 as the drop-down but another block, so a search that compared
    // parameters alone would find two controls.
    foreign->setEffectId (59);
    juce::Array<QELEffectParam*> found;
    editor.getDispatch().findControls (amp, 20, found);
    ASSERT_EQ (found.size(), 1);
    EXPECT_EQ (found[0], static_cast<QELEffectParam*> (dropDown));
    EXPECT_EQ (editor.getDispatch().findControl (59, 20), static_cast<QELEffectParam*> (foreign));
    EXPECT_EQ (editor.getDispatch().findControl (amp, 99), nullptr);

    // The search adds to the array it is given, so the earlier result is removed first.
    found.clear();
    editor.getDispatch().findControls (amp, editor.getTypeSelectorParamId(), found);
    EXPECT_TRUE (found.contains (editor.getWidgets().dropdownType.get()));
}

TEST_F (PagesTest, AControllingParameterShowsOrHidesItsControl)
{
    editor.showBlock (amp, false);
    auto* control = editor.getPageControls().add (Z3MeterCtrl::create (Z3MeterCtrlProperties()).release());
    auto* component = KR5ControlManager::asComponent (control);
    // Adds the control as a child without making it visible, so that visibility is left to the
    // dispatcher.
    editor.addChildComponent (component);
    control->hasControllingParam = true;
    control->controllingParamId = distortType;

    struct Case
    {
        juce::StringArray words;
        juce::Array<juce::uint16> values;
        bool invert;
        int cached; // -1: nothing cached
        const char* text;
        bool shown;
    };

    const juce::Array<juce::uint16> three { 3 };

    // Words are searched within the cached text: "Spring" is found in "Long Spring 2" but not in
    // "Hall". A blank word matches whatever the text is, which is why "Room" shows the control,
    // and inverting has no effect on words. Values are compared by their low 16 bits, so 0x10003
    // counts as 3, and here inverting does swap the result: 4 shows and 3 hides. The case with
    // nothing cached comes first because cached values stay.
    for (const auto& c : { Case { {}, three, false, -1, "", false }, Case { { "Spring" }, {}, false, 2, "Long Spring 2", true },
                           Case { { "Spring" }, {}, false, 2, "Hall", false }, Case { { "Hall", "  " }, {}, false, 2, "Room", true },
                           Case { { "Spring" }, {}, true, 2, "Spring", true }, Case { {}, three, false, 3, "", true },
                           Case { {}, three, false, 0x10003, "", true }, Case { {}, three, false, 4, "", false },
                           Case { {}, three, true, 4, "", true }, Case { {}, three, true, 3, "", false } })
    {
        control->controllingStrValues = c.words;
        control->controllingValues = c.values;
        control->invertControlling = c.invert;

        if (c.cached >= 0)
            cache (amp, distortType, c.cached, 0.0f, c.text);

        // Starts from the opposite of the expected state, so a call that did nothing would fail.
        component->setVisible (! c.shown);
        editor.getDispatch().updateControlVisibility (control);
        EXPECT_EQ (component->isVisible(), c.shown) << c.words.joinIntoString ("|") << " " << c.cached << " " << c.text;
    }

    control->hasControllingParam = false;
    component->setVisible (false);
    editor.getDispatch().updateControlVisibility (control);
    EXPECT_FALSE (component->isVisible()) << "a control without one is left alone";
}
