// Prints a first draft of editor pages, as "EditorControls" elements of "__block_layout.xml", from
// the parameter-name tables and the simulated KR5's parameter definitions. The shipped layout file
// is arranged by hand from such a draft; this program only saves the typing.
//
//   kr5_layout_draft                every block type that has a parameter-name table
//   kr5_layout_draft Delay Drive    those block types (their names in the layout files)
//
// What the draft decides:
// - the control: a toggle for a parameter with two value names or the on/off kind, a drop-down for
//   one with more names or whose name says it picks from a list (TYPE, MODE, TEMPO, SOURCE ...),
//   a knob for everything else; the block's type parameter comes first, as a wide drop-down;
// - the mixer column: mix, level, pan or balance, and the bypass mode; the bypass, ignore-scene
//   and kill-dry parameters become the page's buttons;
// - what is left off: monitors, meters, graph markers, spare and record parameters, and the
//   editor-side items (ids from 0xFF00); they are listed in a comment;
// - the order: the table's order within groups a player reads in turn (time and gain, then
//   feedback, then tone, then modulation, then the rest), two rows of eight cells per page.

#include "effects/EffectCatalogue.h"
#include "effects/ParameterNames.h"
#include "simulator/SimulatedDefinitions.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr int columnsPerRow = 8, rowsPerPage = 2, editorSideIds = 0xFF00;

enum class Role
{
    parameter,
    mixer,
    bypassMode,
    button,
    leftOff
};

struct Draft
{
    juce::String name, label, controlType;
    Role role = Role::parameter;
    int group = 0;
};

bool endsWithWord (const juce::String& suffix, std::initializer_list<const char*> words)
{
    for (auto* word : words)
        if (suffix == word)
            return true;

    return false;
}

bool containsAny (const juce::String& text, std::initializer_list<const char*> words)
{
    for (auto* word : words)
        if (text.contains (word))
            return true;

    return false;
}

/** The part of the name after the block's prefix ("DELAY_TIME" gives "TIME"). */
juce::String suffixOf (const juce::String& name)
{
    return name.fromFirstOccurrenceOf ("_", false, false);
}

/** A label a player reads: words of the suffix, abbreviations written out. */
juce::String labelFor (const juce::String& suffix)
{
    static const std::pair<const char*, const char*> words[] = {
        { "HICUT", "High Cut" }, { "HIGHCUT", "High Cut" }, { "LOCUT", "Low Cut" }, { "LOWCUT", "Low Cut" },
        { "FDBK", "Feedback" }, { "FEED", "Feedback" }, { "FREQ", "Freq" }, { "THRESH", "Threshold" },
        { "MSTR", "Master " }, { "LFO", "LFO " }, { "BAL", "Balance" }, { "INGAIN", "Input Gain" },
        { "PREDELAY", "Predelay" }, { "NUMTAPS", "Taps" }, { "BYPASSMODE", "Bypass Mode" },
    };

    for (auto& [from, to] : words)
        if (suffix == from)
            return to;

    auto text = suffix.replace ("_", " ").toLowerCase();
    juce::String result;
    bool startOfWord = true;

    for (auto c : text)
    {
        result += startOfWord ? juce::CharacterFunctions::toUpperCase (c) : c;
        startOfWord = c == ' ';
    }

    return result;
}

int groupOf (const juce::String& suffix)
{
    if (containsAny (suffix, { "TIME", "DRIVE", "GAIN", "THRESH", "RATIO", "ATTACK", "RELEASE", "SHIFT", "COARSE", "FINE" }))
        return 1;
    if (containsAny (suffix, { "FEED", "FDBK", "DECAY" }))
        return 2;
    if (containsAny (suffix, { "CUT", "TONE", "BASS", "MID", "TREBLE", "FREQ", "Q", "EQ", "HPF", "LPF" }))
        return 3;
    if (containsAny (suffix, { "LFO", "RATE", "DEPTH", "PHASE", "TEMPO", "SPEED" }))
        return 4;
    return 5;
}

Draft draftFor (int effectId, const ParameterNameEntry& entry)
{
    Draft draft;
    draft.name = entry.name;
    const auto suffix = suffixOf (draft.name);
    draft.label = labelFor (suffix);
    draft.group = groupOf (suffix);

    SimulatedDefinitions::Definition definition;
    const auto defined = entry.id < editorSideIds && SimulatedDefinitions::find (effectId, entry.id, definition);

    if (! defined || containsAny (suffix, { "XMARK", "YMARK", "SPARE", "MON", "VUMETER", "METER", "VERSION", "BEGIN" })
        || endsWithWord (suffix, { "VUL", "VUR", "GLOBALMIX" }))
    {
        draft.role = Role::leftOff;
        return draft;
    }

    if (endsWithWord (suffix, { "BYPASS", "SCENEIGNORE", "KILLDRY" }))
    {
        draft.role = Role::button;
        draft.controlType = suffix == "BYPASS" ? "btnBypass" : (suffix == "KILLDRY" ? "btnKillDry" : "btnIgnoreScene");
        return draft;
    }

    if (suffix == "BYPASSMODE")
    {
        draft.role = Role::bypassMode;
        draft.controlType = "dropdown1TightXtra";
        return draft;
    }

    if (endsWithWord (suffix, { "MIX", "LEVEL", "PAN", "BAL" }))
    {
        draft.role = Role::mixer;
        draft.label = suffix == "PAN" || suffix == "BAL" ? "Balance" : draft.label;
    }

    const auto names = definition.valueNames.size();

    if (names == 2 || definition.kind == 13)
        draft.controlType = "toggle";
    else if (names > 2 || containsAny (suffix, { "TYPE", "MODE", "TEMPO", "SOURCE", "INPUTSEL", "ORDER", "SHAPE", "DIRECTION" }))
        draft.controlType = "dropdown1TightXtra";
    else
        draft.controlType = "knob";

    return draft;
}

juce::String control (const Draft& draft, const juce::String& extra = {})
{
    auto text = "<EditorControl type=\"" + draft.controlType + "\"";

    if (draft.role == Role::button)
        text << " name=\"" << (draft.controlType == "btnBypass" ? "Bypass" : (draft.controlType == "btnKillDry" ? "Kill Dry" : "Ignore Scene")) << "\"";
    else
        text << " name=\"" << draft.label << "\"";

    text << " parameterName=\"" << draft.name << "\"";

    if (draft.name.endsWith ("PAN") || draft.name.endsWith ("BAL"))
        text << " knobDirection=\"bipolar\"";

    return text + extra + "/>";
}

void print (int indent, const juce::String& text)
{
    std::printf ("%s%s\n", juce::String::repeatedString ("  ", indent).toRawUTF8(), text.toRawUTF8());
}

void draftBlock (const ParameterNameTable& table)
{
    const auto effectId = getFirstEffectIdOfType (table.blockType);

    if (effectId < 0)
    {
        print (2, "<!-- " + juce::String (table.blockTypeName) + ": no effect id -->");
        return;
    }

    const auto typeParam = getTypeParamId ((juce::uint16) effectId);
    std::vector<Draft> parameters, mixer, buttons;
    juce::StringArray leftOff;
    juce::String typeName, bypassMode;

    for (auto& entry : table.names)
    {
        auto draft = draftFor (effectId, entry);

        if (entry.id == typeParam && draft.role != Role::leftOff)
            typeName = draft.name;
        else if (draft.role == Role::leftOff)
            leftOff.add (draft.name);
        else if (draft.role == Role::mixer)
            mixer.push_back (draft);
        else if (draft.role == Role::button)
            buttons.push_back (draft);
        else if (draft.role == Role::bypassMode)
            bypassMode = control (draft);
        else
            parameters.push_back (draft);
    }

    std::stable_sort (parameters.begin(), parameters.end(), [] (auto& a, auto& b) { return a.group < b.group; });

    const auto hasMixer = ! mixer.empty() || bypassMode.isNotEmpty() || ! buttons.empty();
    const auto layout = hasMixer ? "LAYOUT_MIXER2" : "LAYOUT_MIXER0";
    print (2, "<!-- " + juce::String (table.blockTypeName) + ", effect id " + juce::String (effectId) + ". Left off: "
                  + (leftOff.isEmpty() ? juce::String ("nothing") : leftOff.joinIntoString (", ")) + ". -->");
    print (2, "<EditorControls name=\"" + juce::String (table.blockTypeName) + "\""
                  + (typeName.isNotEmpty() ? " parameters=\"" + typeName + "\"" : juce::String()) + ">");
    print (3, "<EffectVariants>");
    print (4, "<EffectVariant>");

    size_t next = 0;
    int pageNumber = 1;

    do
    {
        print (5, "<Page name=\"" + (pageNumber == 1 ? juce::String (table.blockTypeName) : "Page " + juce::String (pageNumber))
                      + "\" layout=\"" + layout + "\">");
        print (6, "<Parameters>");

        for (int row = 0; row < rowsPerPage && (next < parameters.size() || (row == 0 && typeName.isNotEmpty())); ++row)
        {
            print (7, "<Row>");
            int cells = 0;

            if (row == 0 && typeName.isNotEmpty())
            {
                print (8, "<EditorControl type=\"dropdown1p5\" name=\"Type\" parameterName=\"" + typeName + "\"/>");
                cells = 2;
            }

            for (bool first = true; cells < columnsPerRow && next < parameters.size(); ++cells, first = false)
                print (8, control (parameters[next++], first && cells == 2 ? " offsetX=\"92\"" : ""));

            print (7, "</Row>");
        }

        print (6, "</Parameters>");

        if (hasMixer)
        {
            print (6, "<Mixer>");
            print (7, "<Row>");

            for (auto& draft : mixer)
                print (8, control (draft));

            for (auto& draft : buttons)
                print (8, control (draft));

            print (7, "</Row>");

            if (bypassMode.isNotEmpty())
            {
                print (7, "<Row>");
                print (8, bypassMode);
                print (7, "</Row>");
            }

            print (6, "</Mixer>");
        }

        print (5, "</Page>");
        ++pageNumber;
    } while (next < parameters.size());

    print (4, "</EffectVariant>");
    print (3, "</EffectVariants>");
    print (2, "</EditorControls>");
    print (0, {});
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray wanted;

    for (int i = 1; i < argc; ++i)
        wanted.add (argv[i]);

    for (auto& table : parameterNameTables)
        if (wanted.isEmpty() || wanted.contains (table.blockTypeName))
            draftBlock (table);

    return 0;
}
