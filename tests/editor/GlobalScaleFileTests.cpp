/*
 * Exercises the round trip of a global scale file and the controls that use it. The fixture shows
 * the Global block, adds twelve readouts and sets the matching parameters of a simulated device to
 * 55, so a value that was not written can be told from one that was. A test queues the answer of
 * the file chooser, starts an export or import, and then checks the file, the device's values, the
 * logged writes and the prompts shown. Imported values go by position: the first to parameter 916,
 * the twelfth to 927.
 */
#include "EffectEditorEditFixture.h"

#include "controls/Z3ReadoutCtrl.h"
#include "editor/EffectEditorGlobalScale.h"
#include "editor/EffectEditorPoll.h"
#include "editor/GlobalScaleFile.h"
#include "support/ScriptedMenuRunner.h"
#include "widgets/QELPaintedButton.h"

using namespace EditorEditTesting;

namespace
{
// The shifts have consecutive parameter ids, so index i stands for id 916 + i, ending at 927.
// Indexes 12 and 13 are used on purpose by the import test to look past the end.
constexpr int firstShift = 916, shiftCount = 12;

/** A file of the text in a folder of the test's own. */
juce::File writeFile (const juce::TemporaryFile& folder, const juce::String& name, const juce::String& text)
{
    // The folder must already exist on disk, which the fixture's constructor sees to. A second
    // call with the same name replaces the content.
    auto file = folder.getFile().getChildFile (name);
    EXPECT_TRUE (file.replaceWithText (text));
    return file;
}

// Builds the XML by plain joining, with nothing escaped, so the attributes and values passed in
// must already be valid XML text. An empty list gives a root without params. Texts with quotes or
// angle brackets are tested through the real writer instead.
juce::String scaleFile (const juce::String& rootAttributes, const juce::StringArray& values, const juce::String& root = "Global-Scale")
{
    juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " " + rootAttributes + ">\n");

    for (const auto& value : values)
        text << "  <param value=\"" << value << "\"/>\n";

    return text + "</" + root + ">\n";
}

/** The edit tests on the Global block's "Scales" page: twelve readouts of the note shifts, the
    "Set All" button with its value field and the arrow, in a folder of the test's own. */
class GlobalScaleTest : public EditorEditTest
{
protected:
    // The order matters: the folder has to exist before the settings point to it, and the Global
    // block is shown before controls are added to it.
    GlobalScaleTest()
    {
        // A TemporaryFile only reserves a unique path, so the folder has to be made here.
        EXPECT_TRUE (folder.getFile().createDirectory());
        settings.set (Setting::mruFolder, folder.getFile());
        settings.set (Setting::importFolder, folder.getFile());
        editor.showBlock (global, false);
        settle();

        // Adding the readouts in id order keeps shifts[i] in step with parameter 916 + i, which
        // the export test relies on when it sets the shown texts.
        for (int i = 0; i < shiftCount; ++i)
        {
            shifts.push_back (addControl<Z3ReadoutCtrl> ("readoutLeftLabel", 0, (juce::uint16) (firstShift + i)));
            setDeviceShift (i, 55.0f);
        }

        // Comes last, so that the messages caused by the setup are not counted by a test that
        // expects an exact number of writes or none.
        device.clearRequestLog();
    }

    // Changes the simulated device directly and not through the editor. The index may go past the
    // twelve shifts, which lets a test place marks behind them.
    void setDeviceShift (int index, float value)
    {
        device.changeParameters ([=] (SimulatedParameters& p) { p.setGlobalSetting (firstShift + index, value); });
    }

    // Reads what the device holds, not what the readouts show, so a value that stayed in the
    // editor would not pass for a written one. A smaller count looks at the first shifts alone.
    std::vector<float> deviceShifts (int count = shiftCount) const
    {
        std::vector<float> values;

        for (int i = 0; i < count; ++i)
            values.push_back (deviceValue (global, firstShift + i));

        return values;
    }

    /** Picks "Import..." with the file chosen, and lets the writes reach the device. */
    void importFile (const juce::File& file)
    {
        // The answer has to be queued before the call that asks for a file. The argument false
        // means import; the export tests pass true.
        prompts.queueFiles ({ file });
        editor.getEdits().getGlobalScale().exportImportGlobalScale (false);
        settle();
    }

    juce::TemporaryFile folder;
    std::vector<Z3ReadoutCtrl*> shifts;
};
} // namespace

//==============================================================================
TEST_F (GlobalScaleTest, AWrittenFileReadsBackTheSameValuesInOrder)
{
    // The current version record is fetched first, so that only the major and minor numbers are
    // replaced. The flag 0x40 joined with 12 gives 76, and the file must hand back that same
    // number.
    DeviceVersionInfo version;
    kr5.getIdentity().getVersionInfo (version, false);
    version.major = 0x40 | 12; // a beta firmware
    version.minor = 3;
    kr5.getIdentity().setDeviceVersion (version);
    editor.getPoll().pollDevice(); // the panel takes the device's version
    settle();

    // The file carries texts and not numbers: signs, units and the last entry's quotes, ampersand
    // and angle brackets must come back exactly as given, which needs escaping on writing.
    const juce::StringArray values { "0", "+3", "-7 cents", "12", "-100", "100", "1", "2", "3", "4", "5", "a \"quoted\" & <text>" };
    const auto file = folder.getFile().getChildFile ("scale.glblscale");
    ASSERT_EQ (editor.getEdits().getGlobalScale().writeGlobalScaleFile (file, values), "");

    juce::StringArray read;
    GlobalScaleRecord record;
    ASSERT_EQ (readGlobalScaleFile (file, read, record), "");
    EXPECT_EQ (read, values);
    EXPECT_EQ (record.deviceId, (int) SimulatedKR5::model);
    EXPECT_EQ (record.deviceMajor, 0x40 | 12) << "the beta flag as held";
    EXPECT_EQ (record.deviceMinor, 3);

    // The bytes are loaded raw because the line ends themselves are under test.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;

    // Steps from one line feed to the next and looks at the character before it; a lone line feed
    // anywhere in the file fails.
    for (int i = text.indexOfChar ('\n'); i >= 0; i = text.indexOfChar (i + 1, '\n'))
        EXPECT_EQ (text[i - 1], '\r') << "every line ends in CR LF, at " << i;

    const auto root = XmlReader::parse (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Global-Scale");
    ASSERT_EQ (root->getNumAttributes(), 4);

    // Comparing by index pins the order of the attributes as well as their names.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (root->getAttributeName (i), (juce::StringArray { "version", "deviceId", "deviceMajor", "deviceMinor" })[i]);

    EXPECT_EQ (root->getStringAttribute ("version"), "1");
}

TEST_F (GlobalScaleTest, TheReaderTakesVersionOneFilesOfAnyRootAndRefusesTheRest)
{
    struct Case
    {
        const char* what;
        juce::String text; // none: the path names the test's folder
        // An empty text means the file was accepted.
        const char* error;
        juce::StringArray values;
    };

    // The list goes in already holding a value. A refused file must leave it as it was, and an
    // accepted one must replace it, not append to it.
    const juce::StringArray earlier { "kept" };
    const juce::StringArray three { "1", "-2", "" };

    // Positions matter, so a param without a value still counts, as an empty text, while other
    // elements are skipped: the third case has three children and yields two values, an empty one
    // and "4". A missing version is refused just like a wrong one.
    const Case cases[] {
        { "a file as written", scaleFile ("version=\"1\" deviceId=\"18\" deviceMajor=\"12\" deviceMinor=\"0\"", three), "", three },
        { "another root name", scaleFile ("version=\"1\"", three, "Other"), "", three },
        { "a param without a value", "<Global-Scale version=\"1\"><param/><other value=\"9\"/><param value=\"4\"/></Global-Scale>",
          "", { "", "4" } },
        { "no version", scaleFile ("deviceId=\"18\"", three), "Bad file version.", earlier },
        { "version 0", scaleFile ("version=\"0\"", three), "Bad file version.", earlier },
        { "version 2", scaleFile ("version=\"2\"", three), "Bad file version.", earlier },
        { "broken XML", "<Global-Scale version=\"1\"><param value=\"1\">", "Unable to open file.", earlier },
        { "not XML at all", "global scale", "Unable to open file.", earlier },
        { "a folder", {}, "Unable to open file.", earlier },
    };

    int n = 0;

    for (const auto& c : cases)
    {
        // The counter advances only when a file is written, so the folder case uses up no name.
        const auto file = c.text.isEmpty() ? folder.getFile() : writeFile (folder, "case" + juce::String (++n) + ".glblscale", c.text);
        auto values = earlier;
        GlobalScaleRecord record;
        EXPECT_EQ (readGlobalScaleFile (file, values, record), c.error) << c.what;
        EXPECT_EQ (values, c.values) << c.what;
    }

    juce::StringArray values (earlier);
    GlobalScaleRecord record;
    EXPECT_EQ (readGlobalScaleFile (juce::File(), values, record), "Unable to open file.") << "an empty path";
    EXPECT_EQ (readGlobalScaleFile (folder.getFile().getChildFile ("missing.glblscale"), values, record), "Unable to open file.");
    EXPECT_EQ (values, earlier);

    // Numbers in the record are read leniently: a deviceMajor too large for an int is held at
    // 2147483647 and the text "x" reads as 0, both without an error. The file has no params, so
    // the successful read also empties the list that still held "kept".
    writeFile (folder, "record.glblscale", scaleFile ("version=\"1\" deviceId=\"7\" deviceMajor=\"99999999999999\" deviceMinor=\"x\"", {}));
    ASSERT_EQ (readGlobalScaleFile (folder.getFile().getChildFile ("record.glblscale"), values, record), "");
    EXPECT_EQ (record.deviceId, 7);
    EXPECT_EQ (record.deviceMajor, 2147483647) << "held at the end of the range";
    EXPECT_EQ (record.deviceMinor, 0);
    EXPECT_TRUE (values.isEmpty());
}

//==============================================================================
TEST_F (GlobalScaleTest, AnImportWritesTheValuesByPositionToTheDevice)
{
    struct Case
    {
        const char* what;
        juce::StringArray values;
        std::vector<float> expected;
    };

    // Each text is read as a leading whole number: "-7 cents" gives -7, "abc" gives 0, and a
    // number beyond the int range stops at its upper end. The first case has five values, so the
    // other seven shifts keep their 55.
    const Case cases[] {
        { "signs, units and no digits", { "+3", "-7 cents", "abc", " 12", "99999999999" },
          { 3.0f, -7.0f, 0.0f, 12.0f, 2147483647.0f, 55, 55, 55, 55, 55, 55, 55 } },
        { "fourteen values on twelve readouts", { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14" },
          { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 } },
        { "ten values", { "-1", "-2", "-3", "-4", "-5", "-6", "-7", "-8", "-9", "-10" },
          { -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, 55, 55 } },
    };

    int n = 0;

    for (const auto& c : cases)
    {
        // Resets two parameters more than the page has readouts, since the fourteen-value case
        // would otherwise have nothing behind the twelfth to compare. The log is cleared after
        // this so that it holds the import alone.
        for (int i = 0; i < shiftCount + 2; ++i)
            setDeviceShift (i, 55.0f);

        device.clearRequestLog();
        importFile (writeFile (folder, "import" + juce::String (++n) + ".glblscale", scaleFile ("version=\"1\"", c.values)));

        EXPECT_EQ (deviceShifts(), c.expected) << c.what;
        EXPECT_EQ (deviceValue (global, firstShift + 12), 55.0f) << c.what << ": past the page's readouts";
        // One write for each value that has a readout: 5, 12 and 10 for the three cases. This also
        // shows that the thirteenth and fourteenth values are dropped without a message.
        EXPECT_EQ (writes().size(), (size_t) juce::jmin (shiftCount, c.values.size())) << c.what;

        for (auto& message : writes())
            EXPECT_EQ (message.kind, 9);
    }

    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_FALSE (editor.canUndo()) << "an import is not undoable";
    ASSERT_FALSE (prompts.fileRequests.empty());
    EXPECT_EQ (prompts.fileRequests[0].title, "Import Global Scale");
    EXPECT_EQ (prompts.fileRequests[0].mode, PromptService::FileRequest::Mode::openFile);
    EXPECT_EQ (prompts.fileRequests[0].patterns, "*.glblscale");
    EXPECT_EQ (prompts.fileRequests[0].initialLocation, folder.getFile());
}

TEST_F (GlobalScaleTest, AFileThatCannotBeReadIsReportedAndChangesNothing)
{
    // A folder other than the one the files lie in, so that a change of the remembered folder
    // would show after the cancel.
    const auto elsewhere = folder.getFile().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());

    for (const auto& [text, error] : { std::pair<juce::String, juce::String> { "<broken", "Unable to open file." },
                                       { scaleFile ("version=\"2\"", { "1" }), "Bad file version." } })
    {
        // The list of prompts grows with each failure, so it is emptied to let the count of one
        // hold for both files.
        prompts.shown.clear();
        importFile (writeFile (folder, "bad.glblscale", text));
        ASSERT_EQ (prompts.shown.size(), 1u);
        EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
        EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
        EXPECT_EQ (prompts.shown[0].prompt.text, error);
        EXPECT_TRUE (receivedParamMessages().empty());
        EXPECT_EQ (deviceShifts(), std::vector<float> (shiftCount, 55.0f));
    }

    // A cancelled chooser: nothing happens, the folder is not remembered.
    settings.set (Setting::importFolder, elsewhere);
    prompts.shown.clear();
    // An empty list of files stands for a cancelled chooser.
    prompts.queueFiles ({});
    editor.getEdits().getGlobalScale().exportImportGlobalScale (false);
    EXPECT_TRUE (prompts.shown.empty());
    EXPECT_EQ (settings.get (Setting::importFolder), elsewhere);
}

//==============================================================================
TEST_F (GlobalScaleTest, AnExportProposesAUniqueNameAndWritesTheShownTexts)
{
    // The texts run from "-5 cents" at index 0 to "6 cents" at index 11, while the device still
    // holds 55. The file can therefore match only if the export takes the shown texts.
    for (int i = 0; i < shiftCount; ++i)
        shifts[(size_t) i]->showDeviceValue (0, 0, juce::String (i - 5) + " cents");

    // Custom scale 0 shown: the first proposal; a chosen name without extension gets it.
    ParamInfo scale;
    // The proposed name takes its number from parameter 110 of the Global block, counted from one
    // and padded to two digits: value 0 gives 01 and value 4 gives 05.
    scale.effectId = global;
    scale.parameterId = 110;
    ASSERT_TRUE (effects.storeParamInfo (0, scale));

    const auto chosen = folder.getFile().getChildFile ("mine");
    prompts.queueFiles ({ chosen });
    editor.getEdits().getGlobalScale().exportImportGlobalScale (true);
    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Export Global Scale");
    EXPECT_EQ (prompts.fileRequests[0].mode, PromptService::FileRequest::Mode::saveFile);
    EXPECT_EQ (prompts.fileRequests[0].patterns, "*.glblscale");
    EXPECT_EQ (prompts.fileRequests[0].initialLocation, folder.getFile().getChildFile ("global-scale-01.glblscale"));
    EXPECT_TRUE (prompts.shown.empty());

    const auto written = folder.getFile().getChildFile ("mine.glblscale");
    juce::StringArray values;
    GlobalScaleRecord record;
    ASSERT_EQ (readGlobalScaleFile (written, values, record), "");
    EXPECT_EQ (values, juce::StringArray ({ "-5 cents", "-4 cents", "-3 cents", "-2 cents", "-1 cents", "0 cents", "1 cents",
                                            "2 cents", "3 cents", "4 cents", "5 cents", "6 cents" }));
    EXPECT_TRUE (receivedParamMessages().empty()) << "an export writes nothing to the device";

    // With that name taken the proposal gets a number; a capitalised extension is kept.
    writeFile (folder, "global-scale-01.glblscale", "taken");
    // Choosing a file in a second folder shows that the remembered folder follows the choice. The
    // proposal for this export is made before the choice, so it still meets the taken name in the
    // first folder.
    const auto subfolder = folder.getFile().getChildFile ("sub");
    ASSERT_TRUE (subfolder.createDirectory());
    prompts.queueFiles ({ subfolder.getChildFile ("LOUD.GLBLSCALE") });
    editor.getEdits().getGlobalScale().exportImportGlobalScale (true);
    EXPECT_EQ (prompts.fileRequests[1].initialLocation.getFileName(), "global-scale-01(2).glblscale");
    EXPECT_TRUE (subfolder.getChildFile ("LOUD.GLBLSCALE").existsAsFile());
    EXPECT_FALSE (subfolder.getChildFile ("LOUD.GLBLSCALE.glblscale").exists());
    EXPECT_EQ (settings.get (Setting::mruFolder), subfolder) << "the chosen file's folder is remembered";

    // Custom scale 4 shown: its number; a cancel remembers nothing.
    scale.value = 4.0f;
    scale.intValue = 4;
    ASSERT_TRUE (effects.storeParamInfo (0, scale));
    // The proposal now starts in the subfolder, and the single file found there at the end is the
    // earlier export, so the cancelled one wrote nothing.
    prompts.queueFiles ({});
    editor.getEdits().getGlobalScale().exportImportGlobalScale (true);
    EXPECT_EQ (prompts.fileRequests[2].initialLocation, subfolder.getChildFile ("global-scale-05.glblscale"));
    EXPECT_EQ (settings.get (Setting::mruFolder), subfolder);
    EXPECT_EQ (subfolder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (GlobalScaleTest, AFileThatCannotBeWrittenIsReportedAndLeavesNoFile)
{
    // A folder that cannot be made: its name is taken by a file.
    const auto blocker = writeFile (folder, "blocker", "a file, not a folder");
    // Counted after the blocker is written, so that any further file or folder left by the failed
    // export raises the number.
    const auto before = folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles);

    prompts.queueFiles ({ blocker.getChildFile ("scale") });
    editor.getEdits().getGlobalScale().exportImportGlobalScale (true);

    ASSERT_EQ (prompts.shown.size(), 1u);
    EXPECT_EQ (prompts.shown[0].prompt.title, "KR5-Edit");
    EXPECT_EQ (prompts.shown[0].prompt.icon, PromptService::Icon::warning);
    EXPECT_EQ (prompts.shown[0].prompt.text, "Unable to create file.");
    EXPECT_EQ (folder.getFile().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), before)
        << "no partial file";
    EXPECT_EQ (blocker.loadFileAsString(), "a file, not a folder");
}

//==============================================================================
TEST_F (GlobalScaleTest, SetAllWritesTheTypedValueToTheTwelveShiftsOncePerPress)
{
    // The value has to reach the editor before the button is pressed, because the press sends what
    // the editor holds at that moment.
    change (addTypedControl (0, 0xFFF1, 5.0f), ParamChangeKind::typedValue);
    EXPECT_TRUE (receivedParamMessages().empty()) << "the value is kept in the editor";

    // The button as the layout builds it: a press reports the click that focuses it and the value change.
    auto* button = addControl<QELPaintedButton> ("btnRectangle", 0, 0xFFF0);
    ASSERT_NE (button, nullptr);
    // Both reports belong to one press and only one of them may act; if both did, the log below
    // would hold 24 writes.
    change (button, ParamChangeKind::click);
    change (button, ParamChangeKind::discreteChange);

    EXPECT_EQ (writes().size(), 12u) << "one press, twelve writes";
    EXPECT_EQ (deviceShifts(), std::vector<float> (shiftCount, 5.0f));
    EXPECT_FALSE (editor.canUndo());

    // The arrow only clicks: its menu opens once per press; choosing nothing does nothing.
    ScriptedMenuRunner menus;
    auto* arrow = addControl<QELEffectParam> ("labelMenuArrow", 0, 0xFFF2);
    ASSERT_NE (arrow, nullptr);
    // Removes the twelve writes of the button, so that the empty log checked below speaks for the
    // menu alone.
    device.clearRequestLog();
    change (arrow, ParamChangeKind::click);
    ASSERT_EQ (menus.shownMenus.size(), 1u);
    ASSERT_EQ (menus.shownMenus[0].size(), 2u);
    EXPECT_EQ (menus.shownMenus[0][0].id, 1);
    EXPECT_EQ (menus.shownMenus[0][0].text, "Export...");
    EXPECT_EQ (menus.shownMenus[0][1].id, 2);
    EXPECT_EQ (menus.shownMenus[0][1].text, "Import...");
    EXPECT_EQ (menus.targets[0], dynamic_cast<juce::Component*> (arrow));
    EXPECT_TRUE (prompts.fileRequests.empty());
    EXPECT_TRUE (receivedParamMessages().empty());

    // Item 2 imports.
    prompts.queueFiles ({ writeFile (folder, "two.glblscale", scaleFile ("version=\"1\"", { "7", "8" })) });
    menus.answer = 2;
    change (arrow, ParamChangeKind::click);
    EXPECT_EQ (menus.shownMenus.size(), 2u);
    // The file has two values, so the third shift keeps the 5 left by "Set All".
    EXPECT_EQ (deviceShifts (3), (std::vector<float> { 7.0f, 8.0f, 5.0f }));
}
