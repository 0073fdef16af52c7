/*
 * Checks how the effect editor imports a parameter script, an XML file whose PARAMETER elements
 * name a block, a parameter and a value. The tests build script text with the fixture's helpers,
 * write it to disk, hand the path to importParamScript, let the messages settle and compare the
 * writes the simulated device received. The cases cover a value that is applied and undone,
 * elements that are skipped while the import still succeeds, and files that make it fail.
 */
#include "EffectEditorEditFixture.h"
#include "editor/EffectEditorEdits.h"
#include "effects/ModelCatalogue.h"
#include "support/TestFolder.h"

using namespace EditorEditTesting;

namespace
{
constexpr juce::uint16 ampBassParam = 12;

/** Parameter import scripts against the simulated KR5, written to a folder of the test's own. */
class ParamScriptTest : public EditorEditTest
{
protected:
    juce::String writeScript (const juce::String& text)
    {
        // The counter rises before use, so the first file is script1.xml and no later call of the
        // same test overwrites it.
        const auto file = folder.getFile().getChildFile ("script" + juce::String (++scripts) + ".xml");
        EXPECT_TRUE (file.replaceWithText (text));
        return file.getFullPathName();
    }

    // The elements go in as raw text, which lets a test pass foreign or incomplete ones.
    static juce::String scriptOf (const juce::String& parameters)
    {
        return "<?xml version=\"1.0\"?>\n<PARAM_IMPORT_SCRIPT>" + parameters + "</PARAM_IMPORT_SCRIPT>";
    }

    static juce::String parameter (const juce::String& effect, const juce::String& param, const juce::String& value)
    {
        return "<PARAMETER effect=\"" + effect + "\" param=\"" + param + "\" value=\"" + value + "\"/>";
    }

    /** The symbolic name of a block id 37-205 the device does not offer. */
    juce::String unavailableInstance() const
    {
        // Availability depends on the firmware the simulated device reports, so the block is
        // looked up at run time. The first match in table order wins.
        DeviceVersionInfo version;
        kr5.getIdentity().getVersionInfo (version, false);

        for (const auto& row : effectIdNameTable)
            if (row.id >= 37 && row.id <= 205
                && ! isEffectInstanceAvailable ((juce::uint16) row.id, FirmwareVersion { version.major, version.minor }))
                return row.name;

        // Empty when the device offers the whole range; the caller has to check for it.
        return {};
    }

    TestFolder folder;
    int scripts = 0;
};
} // namespace

TEST_F (ParamScriptTest, AKnownParameterOfAnOfferedBlockIsWrittenUndoably)
{
    // Gives the editor a known earlier value, which is what the undo below returns to. It is
    // normalised, unlike the script's 5, so the two checks read the device through different
    // helpers.
    ParamInfo before;
    before.effectId = amp;
    before.parameterId = ampBassParam;
    before.value = 0.3f;
    ASSERT_TRUE (effects.storeParamInfo (0, before));

    // OTHER carries the same attributes as a real entry, so its tag name is what keeps it from
    // being written.
    EXPECT_TRUE (editor.getEdits().importParamScript (writeScript (scriptOf ("<OTHER effect=\"ID_DISTORT1\" param=\"DISTORT_MID\" value=\"9\"/>"
                                                                  + parameter ("ID_DISTORT1", "DISTORT_BASS", "5")))));
    settle();

    expectWrites (writes(), { { paramKindSetValue, amp, ampBassParam, 5.0f } }, "the amp's bass, nothing else");
    EXPECT_FLOAT_EQ (deviceValue (amp, ampBassParam), 5.0f);

    ASSERT_TRUE (editor.undo());
    settle();
    EXPECT_FLOAT_EQ (deviceNormalisedValue (amp, ampBassParam), 0.3f) << "one undo restores it";
}

TEST_F (ParamScriptTest, ElementsNamingNothingTheDeviceOffersWriteNothing)
{
    const auto unavailable = unavailableInstance();
    // With an empty name the row for the missing instance would test an empty effect attribute
    // instead.
    ASSERT_TRUE (unavailable.isNotEmpty());

    struct Row
    {
        const char* what;
        juce::String element;
    };

    const Row rows[] {
        { "the Controllers block, below 37", parameter ("ID_CONTROL", "CONTROLLERS_ADSR1MODE", "1") },
        { "a shunt, above 205", parameter ("ID_SHUNT", "DISTORT_BASS", "1") },
        { "an instance the device lacks", parameter (unavailable, "DISTORT_BASS", "1") },
        { "an unknown block name", parameter ("ID_DISTORT9", "DISTORT_BASS", "1") },
        { "a block name in the wrong case", parameter ("id_distort1", "DISTORT_BASS", "1") },
        { "an unknown parameter name", parameter ("ID_DISTORT1", "DISTORT_LOUDNESS", "1") },
        { "an input block without a name table", parameter ("ID_INPUT4", "WRONG_NAME", "1") },
        { "no effect", "<PARAMETER param=\"DISTORT_BASS\" value=\"1\"/>" },
        { "no param", "<PARAMETER effect=\"ID_DISTORT1\" value=\"1\"/>" },
        { "a value that is no number", parameter ("ID_DISTORT1", "DISTORT_BASS", "inf") },
    };

    for (const auto& row : rows)
    {
        // Clearing the log per row ties an unexpected write to the row that caused it.
        device.clearRequestLog();
        // The result tells that the file was a script, not that something in it was applied.
        EXPECT_TRUE (editor.getEdits().importParamScript (writeScript (scriptOf (row.element)))) << row.what;
        settle();
        EXPECT_TRUE (writes().empty()) << row.what;
    }

    // A value without digits is 0.
    device.clearRequestLog();
    // Unlike "inf" in the table above, which is dropped, this text still leads to a write.
    EXPECT_TRUE (editor.getEdits().importParamScript (writeScript (scriptOf (parameter ("ID_DISTORT1", "DISTORT_BASS", "loud")))));
    settle();
    expectWrites (writes(), { { paramKindSetValue, amp, ampBassParam, 0.0f } }, "no digits");
}

TEST_F (ParamScriptTest, AFileThatIsNoScriptIsRefusedAndChangesNothing)
{
    // The first text is well-formed and holds a valid PARAMETER, so its root element alone is the
    // reason for the refusal. The third breaks off inside a tag.
    for (const auto& text : { juce::String ("<PRESET><PARAMETER effect=\"ID_DISTORT1\" param=\"DISTORT_BASS\" value=\"5\"/></PRESET>"),
                              juce::String ("not XML at all"), juce::String ("<PARAM_IMPORT_SCRIPT><PARAMETER") })
    {
        device.clearRequestLog();
        EXPECT_FALSE (editor.getEdits().importParamScript (writeScript (text))) << text;
        settle();
        EXPECT_TRUE (writes().empty()) << text;
    }

    EXPECT_FALSE (editor.getEdits().importParamScript (folder.getFile().getChildFile ("missing.xml").getFullPathName()));
    // Asked after the four failed imports, so it covers them together.
    EXPECT_FALSE (editor.canUndo());
}
