/*
 * Runs the block editor panel against a simulated KR5 to check page layout, value display, device
 * requests and the export and import of a cabinet. The fixture identifies the device and loads the
 * built-in layout documents into a layout model that outlives each test. Values reach the panel in
 * two ways: put in the cache before a block is shown, or cached and then dispatched to the page
 * already open. Where the device has to answer, the tests pump messages, clock and device manager
 * together until nothing is pending.
 */
#include "controls/CabNameLabel.h"
#include "controls/CabNumReadout.h"
#include "device/DeviceTestFixture.h"
#include "editor/KR5EffectEditorContent.h"
#include "controls/factory/ControlManager.h"
#include "editor/EffectEditorDispatch.h"
#include "editor/EffectEditorPages.h"
#include "effects/KR5EffectLayoutManager.h"
#include "effects/LayoutVocabularies.h"
#include "files/cabs/CabTestHelpers.h"
#include "platform/XmlReader.h"
#include "simulator/SimulatedMemory.h"
#include "support/BuiltInResources.h"
#include "support/ScriptedMenuRunner.h"
#include "support/ScriptedPromptService.h"
#include "support/WidgetTesting.h"
#include "widgets/QELRotaryKnob.h"

namespace
{
constexpr juce::uint16 amp = 58, cab1 = 62, cab2 = 63;
constexpr juce::uint16 cabBank1 = 0, cabSlot1 = 4;
constexpr int userBank = KR5CabinetBanks::userCabBank;

EffectLayoutManager& layouts()
{
    return *KR5EffectLayoutManager::getInstanceWithoutCreating();
}

/** The block editor panel on the fixture's KR5 device manager, with the built-in layout
    documents in the layout model. */
class PageDeviceTest : public KR5DeviceTest
{
protected:
    PageDeviceTest()
    {
        folder.createDirectory();
        settings.set (Setting::importFolder, folder);
        settings.set (Setting::mruFolder, folder);
        EXPECT_TRUE (identifyKr5());
        // Empties the log after identification, so that a test starts without the requests
        // identification made.
        device.clearRequestLog();
        editor.setModel (SimulatedKR5::model);

        // The layout model is shared between tests, so the vocabularies are added once, while the
        // editor controls are cleared and loaded anew each time.
        if (layouts().getBlockTypeNames().empty())
            addLayoutVocabularies (layouts());

        layouts().clearEditorControls();
        auto archive = BuiltInResources::openArchive();

        for (auto* name : { "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v06p00.xml" })
        {
            auto document = XmlReader::parse (BuiltInResources::readEntry (*archive, name).toString());
            // The ASSERT macros return from the function and cannot be used in a constructor, so a
            // failed parse is recorded here and the check below skips the load.
            EXPECT_NE (document, nullptr) << name;

            if (document != nullptr)
                layouts().loadLayouts (*document);
        }
    }

    ~PageDeviceTest() override
    {
        // The panel lets go of its block before the layout model is emptied, because the pages it
        // shows come from that model.
        editor.showBlock (0, false);
        layouts().clearEditorControls();
        folder.deleteRecursively();
    }

    // Stores the value for channel 0 without telling the page. A failed assertion ends just this
    // helper, and the calling test runs on.
    void cache (juce::uint16 block, juce::uint16 parameter, int intValue, float value = 0.0f, const juce::String& text = {})
    {
        ParamInfo info;
        info.effectId = block;
        info.parameterId = parameter;
        info.intValue = intValue;
        info.value = value;
        info.text = text;
        ASSERT_TRUE (effects.storeParamInfo (0, info));
    }

    /** A value as the device reports it: into the cache, then to the page. */
    void report (juce::uint16 block, juce::uint16 parameter, int intValue, const juce::String& text)
    {
        cache (block, parameter, intValue, 0.0f, text);
        ParamInfo info;
        // The value is read back from the cache, so the page is sent what was stored and not the
        // arguments.
        ASSERT_TRUE (effects.getParamInfo (block, parameter, 0, info));
        editor.getDispatch().dispatchParamValue (nullptr, info);
    }

    // Finds hidden controls too, so a test can tell a control that was built but not shown from
    // one that does not exist.
    juce::Component* componentNamed (const juce::String& name)
    {
        for (auto* control : editor.getPageControls())
            if (control->getParamName() == name)
                return KR5ControlManager::asComponent (control);

        return nullptr;
    }

    // Returns the first match in page order, or null if the page has no control of that class.
    template <typename Type>
    Type* firstControlOf()
    {
        for (auto* control : editor.getPageControls())
            if (auto* found = dynamic_cast<Type*> (control))
                return found;

        return nullptr;
    }

    /** Ticks the KR5 manager and the message loop until its operations have ended. */
    bool settle()
    {
        // Each round delivers messages, moves the clock on by 20, passes on a pending event, runs
        // the operations and lets the panel poll its requests. All three end conditions are
        // needed: an operation may have ended while a reply is still awaited or an event still
        // waits to be delivered.
        return tickUntil ([&]
                          {
                              juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
                              clock.advance (20);
                              kr5.getEvents().dispatchPendingEvent();
                              kr5.runOperations (false);
                              editor.pollRequests();
                              return kr5.getRunningOperations().isEmpty() && kr5.getNumPendingReplies() == 0
                                     && ! kr5.getEvents().isEventPending();
                          });
    }

    // This only picks an unused name; the constructor creates the directory.
    juce::File folder { juce::File::createTempFile ("pages") };
    ScriptedPromptService prompts;
    ScriptedMenuRunner menus;
    // Declared last and so destroyed first, while the settings, prompts and menus its controls use
    // still exist.
    KR5EffectEditorContent editor { nullptr, Z3ComponentComm::Services { &engine, &effects, &settings, &kr5 } };
};
} // namespace

TEST_F (PageDeviceTest, TheFirstAmpShowsItsControlsWhereItsPageLayoutPutsThem)
{
    // Both values are cached before the block is shown and nothing is dispatched, so the knob text
    // checked at the end must have been read from the cache when the page opened.
    cache (amp, 10, 20, 0.2f, "Plexi");
    cache (amp, 11, 0, 0.65f, "6.50");
    editor.showBlock (amp, false);

    ASSERT_NE (editor.getPages().getPageButton (4), nullptr);
    EXPECT_TRUE (editor.getPages().getPageButton (0)->isVisible());
    EXPECT_EQ (editor.getPages().getPageButton (0)->getText(), "Tone") << "the Preamp page, titled so from firmware 2.01";
    EXPECT_EQ (editor.getPages().getPageButton (1)->getText(), "EQ");
    EXPECT_EQ (editor.getPages().getPageButton (2)->getText(), "Power Amp");
    EXPECT_EQ (editor.getPages().getPageButton (3)->getText(), "Speaker");
    EXPECT_EQ (editor.getPages().getPageButton (4)->getText(), "Input");
    EXPECT_EQ (editor.getPages().getPageButton (8)->getText(), "Transformer");
    EXPECT_FALSE (editor.getPages().getPageButton (9)->isVisible());

    const auto* page = editor.getPages().getCurrentPage();
    ASSERT_NE (page, nullptr);
    const auto* layout = layouts().findPageLayout (page->layoutId);
    ASSERT_NE (layout, nullptr);

    struct Case
    {
        const char* name;
        int column, row;
        bool mixer;
    };

    // Column and row count within a control's own grid, and the position is the grid's origin plus
    // the index times the spacing. "Type" and "Level" are both at cell 0, 0 but start from
    // different origins; "Boost" stands one spacing right of and one below the parameter origin.
    for (const auto& c : { Case { "Type", 0, 0, false }, Case { "Input\nTrim", 0, 1, false }, Case { "Boost", 1, 1, false },
                           Case { "Level", 0, 0, true }, Case { "Balance", 1, 0, true } })
    {
        auto* component = componentNamed (c.name);
        ASSERT_NE (component, nullptr) << c.name;
        const auto x = c.mixer ? layout->mixerX + c.column * layout->mixerSpacingX
                               : layout->parametersX + c.column * layout->parametersSpacingX;
        const auto y = c.mixer ? layout->mixerY + c.row * layout->mixerSpacingY
                               : layout->parametersY + c.row * layout->parametersSpacingY;
        EXPECT_EQ (component->getPosition(), juce::Point<int> (x, y)) << c.name;
        EXPECT_TRUE (component->isVisible()) << c.name;
    }

    auto* drive = dynamic_cast<QELRotaryKnob*> (componentNamed ("Drive"));
    ASSERT_NE (drive, nullptr);
    EXPECT_EQ (drive->getValueText(), "6.50") << "the cached value shows at once";
    EXPECT_FALSE (componentNamed ("Boost Level")->isVisible()) << "its controlling value is not known";
}

TEST_F (PageDeviceTest, AControlOfAnotherBlockAsksTheDeviceForThatBlock)
{
    // A Cab page whose name label belongs to Cab 1, shown for Cab 2.
    layouts().clearEditorControls();
    auto document = XmlReader::parse ("<CONFIG name=\"KR5-Edit\" version=\"1\"><EffectLayouts><EditorControls name=\"Cab\">"
                                      "<EffectVariants><EffectVariant><Page name=\"Cabinets\" layout=\"LAYOUT_MIXER2\">"
                                      "<EditorControl type=\"labelCabName\" effectName=\"ID_CAB1\" parameterName=\"CABINET_NAME1\" positionExact=\"136,268\"/>"
                                      "</Page></EffectVariant></EffectVariants></EditorControls></EffectLayouts></CONFIG>");
    ASSERT_NE (document, nullptr);
    layouts().loadLayouts (*document);

    editor.showBlock (cab2, false);
    ASSERT_NE (firstControlOf<CabNameLabel>(), nullptr);
    EXPECT_EQ (firstControlOf<CabNameLabel>()->getEffectId(), cab1);

    // The query goes out some ticks after the block is shown, so the test waits for the first one
    // before it collects them.
    ASSERT_TRUE (tickUntil ([&]
    {
        for (auto& message : receivedParamMessages())
            if (message.kind == paramKindBlockQuery)
                return true;

        return false;
    }));

    std::vector<std::pair<int, int>> queries;

    for (auto& message : receivedParamMessages())
        if (message.kind == paramKindBlockQuery)
            queries.emplace_back (message.a, message.b);

    // Comparing the whole list makes an extra query, or one for Cab 2, fail the test as well.
    EXPECT_EQ (queries, (std::vector<std::pair<int, int>> { { cab1, 16301 } })) << "the cab of the name, not the block shown";
}

TEST_F (PageDeviceTest, TheCabinetPageShowsColouredNamesAndACabImportedIntoAnotherSlot)
{
    const auto image = patternImage (CabImage::standardWords);
    // The cab goes straight into the simulated memory, so the names have to be read from the
    // device before the label can show it.
    device.changeMemory ([&] (SimulatedMemory& memory)
                         { memory.storeCab (SimulatedMemory::cabNumber (SimulatedMemory::user, 3), image.words); });
    ASSERT_TRUE (kr5.getCabinets().startRefreshCabNames (false));
    ASSERT_TRUE (settle());

    cache (cab1, cabBank1, userBank, 0.0f, "User");
    // Slots count from 0 and their texts from 1: slot 3 reads "4".
    cache (cab1, cabSlot1, 3, 0.0f, "4");
    editor.showBlock (cab1, false);
    ASSERT_TRUE (settle());

    auto* name = firstControlOf<CabNameLabel>();
    auto* number = firstControlOf<CabNumReadout>();
    ASSERT_NE (name, nullptr);
    ASSERT_NE (number, nullptr);
    EXPECT_EQ (name->getText(), "Pattern 4x12");
    EXPECT_EQ (name->findColour (juce::Label::textColourId), name->getKindColours().standard);
    EXPECT_EQ (number->getReadout()->getValueText(), "4");

    // Exported from slot 4 and imported into slot 6, the cab shows there once the names are read.
    prompts.queueFiles ({ folder.getChildFile ("Mine.syx") });
    menus.answer = CabNameLabel::exportItem;
    name->mouseDown (WidgetTesting::mouseEventIn (*name, juce::ModifierKeys::rightButtonModifier));
    name->mouseExit (WidgetTesting::mouseEventIn (*name, {})); // the mouse leaves with the menu
    ASSERT_TRUE (settle());
    ASSERT_TRUE (folder.getChildFile ("Mine.syx").existsAsFile()) << prompts.texts().joinIntoString ("|") << " "
                                                                   << prompts.fileRequests.size();

    // Moves the label on to slot 5. That its name differs from the pattern's here shows that the
    // match at the end comes from the import.
    report (cab1, cabSlot1, 5, "6");
    EXPECT_EQ (name->getSlot(), 5);
    EXPECT_EQ (number->getReadout()->getValueText(), "6");
    EXPECT_NE (name->getText(), "Pattern 4x12");

    // The call takes just a path; the cab goes to the slot the label stands on, which is now 5.
    name->importCabFile (folder.getChildFile ("Mine.syx").getFullPathName());
    ASSERT_TRUE (settle());
    EXPECT_TRUE (prompts.shown.empty()) << prompts.texts().joinIntoString ("|");
    ASSERT_TRUE (kr5.getCabinets().startRefreshCabNames (false));
    ASSERT_TRUE (settle());

    // Reporting the unchanged slot once more makes the label take its name from the list just
    // read.
    report (cab1, cabSlot1, 5, "6");
    EXPECT_EQ (name->getText(), "Pattern 4x12");
    EXPECT_EQ (name->findColour (juce::Label::textColourId), name->getKindColours().standard);
}
