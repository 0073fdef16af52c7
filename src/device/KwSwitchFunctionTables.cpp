/*
 * Builds the function tables and label tables of the foot-controller switches for the different
 * firmware. A draft keeps each parameter's label beside its range: makeTableD writes the full
 * draft, makeTableB removes categories from it, and makeTableA edits the result of makeTableB.
 * buildFunctionTable and buildLabelTable then split a draft into the two forms that callers get.
 * Categories, functions and parameters are addressed by position, so reordering them in makeTableD
 * also changes what the edits for the older tables hit. The finished tables are built at the first
 * request and kept until the program ends.
 */
#include "KwSwitchFunctionTables.h"

#include <memory>
#include <optional>

namespace
{
/** A parameter with its label, as the tables are written down. */
struct LabelledParam
{
    juce::String label;
    KwParamSpec range;
};

struct FunctionDraft
{
    juce::String name;
    juce::StringArray displays;
    std::vector<LabelledParam> params;
};

/** A whole function table with its labels: absent categories are empty optionals. */
using TableDraft = std::array<std::optional<std::vector<FunctionDraft>>, KwSwitchFunctionTables::numCategories>;

//==============================================================================
KwParamSpec named (int min, juce::StringArray names)
{
    // The upper end follows from the number of names: min 1 with two names gives 1 to 2. Braces
    // evaluate left to right, so names.size() is read before the list is moved away.
    return { min, min + names.size() - 1, std::move (names) };
}

KwParamSpec plain (int min, int max)
{
    return { min, max, {} };
}

KwParamSpec numbered (int min, int max)
{
    juce::StringArray names;

    // The name at index i belongs to value min + i: numbered (1, 8) holds "1" at index 0 and "8"
    // at index 7.
    for (int value = min; value <= max; ++value)
        names.add (juce::String (value));

    return { min, max, names };
}

/** -n to n, written with their sign, with an empty text for 0. */
KwParamSpec steps (int n)
{
    juce::StringArray names;

    // Negative numbers bring their own sign and only positive ones get a plus: steps (2) gives
    // "-2", "-1", "", "+1", "+2". The empty entry keeps 0 at its place in the list.
    for (int value = -n; value <= n; ++value)
        names.add (value == 0 ? juce::String() : (value > 0 ? "+" : "") + juce::String (value));

    return { -n, n, names };
}

KwParamSpec wrap() { return named (0, { "Wrap", "No Wrap" }); }
KwParamSpec offOn() { return named (0, { "Off", "On" }); }

/** Texts made of a prefix and the numbers first to last. */
juce::StringArray series (const juce::String& prefix, int first, int last)
{
    juce::StringArray names;

    // Both ends are included, and only texts are returned; the min that the caller passes to named
    // decides which value the first text gets.
    for (int value = first; value <= last; ++value)
        names.add (prefix + juce::String (value));

    return names;
}

juce::StringArray letters (char first, char last)
{
    juce::StringArray names;

    for (auto letter = first; letter <= last; ++letter)
        names.add (juce::String::charToString ((juce::juce_wchar) letter));

    return names;
}

// The index in this list is the parameter value, from 0 for "Amp 1" to 83 for "X-Over 2", so an
// inserted entry shifts the values of those after it.
const juce::StringArray blockNames {
    "Amp 1",     "Amp 2",     "Cab 1",     "Cab 2",     "Chorus 1",  "Chorus 2",  "Comp 1",    "Comp 2",
    "Controllers", "Delay 1", "Delay 2",   "Drive 1",   "Drive 2",   "Drive 3",   "Enhance 1", "Enhance 2",
    "FB Rtn 1",  "FB Rtn 2",  "FB Send 1", "FB Send 2", "Filter 1",  "Filter 2",  "Filter 3",  "Filter 4",
    "Flanger 1", "Flanger 2", "Formant 1", "Formant 2", "Gate 1",    "Gate 2",    "Gate 3",    "Gate 4",
    "GEQ 1",     "GEQ 2",     "GEQ 3",     "GEQ 4",     "In 1",      "In 2",      "In 3",      "In 4",
    "Looper",    "Megatap 1", "Megatap 2", "Mixer 1",   "Mixer 2",   "Mixer 3",   "Mixer 4",   "MultCmp 1",
    "MultCmp 2", "MultDly 1", "MultDly 2", "MultPlx 1", "MultPlx 2", "Out 1",     "Out 2",     "Out 3",
    "PEQ 1",     "PEQ 2",     "PEQ 3",     "PEQ 4",     "Phaser 1",  "Phaser 2",  "Pitch 1",   "Plex 1",
    "Reso 1",    "Reso 2",    "Reverb 1",  "Reverb 2",  "RingMod 1", "Rotary 1",  "Rotary 2",  "Synth 1",
    "Ten-Tap 1", "Ten-Tap 2", "TremPan 1", "TremPan 2", "Vol/Pan 1", "Vol/Pan 2", "Vol/Pan 3", "Vol/Pan 4",
    "Wah 1",     "Wah 2",     "X-Over 1",  "X-Over 2"
};

/** The block list; without "MultDly 2" for firmware before 8.02. */
KwParamSpec blockList (bool withSecondMultiDelay)
{
    // Works on a copy, as the shared list must stay complete for the other tables. Removing index
    // 50 moves "MultPlx 1" from 51 to 50, and named then ends the range at 82 instead of 83.
    auto names = blockNames;

    if (! withSecondMultiDelay)
        names.removeString ("MultDly 2");

    return named (0, names);
}

/** The block list with empty texts at the blocks that cannot be bypassed. */
KwParamSpec bypassList (bool withSecondMultiDelay)
{
    auto list = blockList (withSecondMultiDelay);

    // Texts are blanked and not removed, so that a value means the same block here as in
    // blockList. Looking the index up by name works for both forms of the list, since "MultDly 2"
    // is not among these names.
    for (const auto* name : { "Controllers", "FB Send 1", "FB Send 2", "Mixer 1", "Mixer 2", "Mixer 3", "Mixer 4",
                              "MultPlx 1", "MultPlx 2" })
        list.valueNames.set (list.valueNames.indexOf (name), {});

    return list;
}

const juce::StringArray presetLoad { "None", "Current", "First" };
const juce::StringArray channels { "A", "B", "C", "D", "E", "F" };
// "0 dB" stands last, not between the minus and plus steps, so the values 0 to 3 match the four
// steps that makeTableA uses.
const juce::StringArray gainSteps { "-2 dB", "-1 dB", "+1 dB", "+2 dB", "0 dB" };
const juce::StringArray songLoad { "None", "First" };
const juce::StringArray toggleDisplays { "Destination Name", "Both #", "Destination #", "Current Name", "Current #", "Custom" };
const juce::StringArray incDecDisplays { "Destination Name", "Action", "Destination #", "Current Name", "Current #", "Custom" };

/** Function table D with its labels (label table C). */
TableDraft makeTableD (bool withSecondMultiDelay)
{
    const auto views = named (1, { "View 1", "View 2" });
    TableDraft table;

    table[0] = std::vector<FunctionDraft> { { "--", { "--" }, {} } };

    // The braces of a function hold its name, its display choices and its parameters, in that
    // order. makeTableA drops the last parameter of Select, so "2nd Press = Prev. Bank" has to
    // stay at the end.
    table[1] = std::vector<FunctionDraft> {
        { "Select", { "Number", "Custom" },
          { { "Bank", plain (0, 51) }, { "Preset Load", named (0, presetLoad) }, { "2nd Press = Prev. Bank", offOn() } } },
        { "Toggle", { "Both", "Destination", "Current", "Custom" },
          { { "Primary Bank", plain (0, 51) }, { "Secondary Bank", plain (0, 51) }, { "Preset Load", named (0, presetLoad) } } },
        { "Inc / Dec", { "Action", "Destination", "Current", "Custom" },
          { { "Increment/Decrement", steps (10) }, { "Wrap", wrap() }, { "Lower Limit", plain (0, 51) },
            { "Upper Limit", plain (0, 51) }, { "Preset Load", named (0, presetLoad) } } }
    };

    // Presets by number run from 0 to 511, whereas presets in a bank run from 1 to 12. makeTableA
    // cuts both Select functions down to their first parameter.
    table[2] = std::vector<FunctionDraft> {
        { "Select by #", { "Name", "Number", "Custom" },
          { { "Preset", plain (0, 511) }, { "2nd Press = Prev. Preset", offOn() } } },
        { "Select in Bank", { "Name", "P#", "Number", "Custom" },
          { { "Preset", numbered (1, 12) }, { "2nd Press = Prev. Preset", offOn() } } },
        { "Toggle by #", toggleDisplays,
          { { "Primary Preset", plain (0, 511) }, { "Secondary Preset", plain (0, 511) } } },
        { "Toggle in Bank", { "Destination Name", "Both P#", "Both #", "Destination #", "Current Name", "Current #", "Custom" },
          { { "Primary Preset", numbered (1, 12) }, { "Secondary Preset", numbered (1, 12) } } },
        { "Inc / Dec", incDecDisplays,
          { { "Increment/Decrement", steps (10) }, { "Wrap", wrap() }, { "Lower Limit", plain (0, 511) },
            { "Upper Limit", plain (0, 511) } } }
    };

    table[3] = std::vector<FunctionDraft> {
        { "Select", { "Name", "Number", "Custom" }, { { "Scene", numbered (1, 8) }, { "2nd Press = Prev. Scene", offOn() } } },
        { "Toggle", toggleDisplays, { { "Primary Scene", numbered (1, 8) }, { "Secondary Scene", numbered (1, 8) } } },
        { "Inc / Dec", incDecDisplays,
          { { "Increment/Decrement", steps (4) }, { "Wrap", wrap() }, { "Lower Limit", numbered (1, 8) },
            { "Upper Limit", numbered (1, 8) } } }
    };

    // Channels count from 0 for A. The lower limit starts at 0 and the upper limit at 1, so B has
    // the value 1 in both lists.
    table[4] = std::vector<FunctionDraft> {
        { "Bypass", { "Long Name", "Short Name", "Long Name +Channel", "Short Name +Channel", "Custom" },
          { { "Effect", bypassList (withSecondMultiDelay) } } },
        { "Chan Select", { "Short Name +Channel", "Long Name +Channel", "Custom" },
          { { "Effect", blockList (withSecondMultiDelay) }, { "Channel Select", named (0, channels) },
            { "2nd Press", named (0, { "Off", "Smart Bypass", "Previous Channel" }) } } },
        { "Chan Toggle", { "Both Channels", "Destination Channel", "Current Channel", "Custom" },
          { { "Effect", blockList (withSecondMultiDelay) }, { "Primary Channel", named (0, channels) },
            { "Secondary Channel", named (0, channels) } } },
        { "Chan Inc / Dec", { "Action", "Destination Channel", "Current Channel", "Custom" },
          { { "Effect", blockList (withSecondMultiDelay) }, { "Increment/Decrement", steps (2) }, { "Wrap", wrap() },
            { "Lower Limit", named (0, letters ('A', 'E')) }, { "Upper Limit", named (1, letters ('B', 'D')) } } }
    };

    // Order matters to makeTableA, which keeps the first four functions: "Scene Level+Save" must
    // remain the fifth.
    table[5] = std::vector<FunctionDraft> {
        { "Tuner", { "Function", "Custom" }, {} },
        { "Tap Tempo", { "Function", "BPM", "Custom" }, {} },
        { "Amp Level+Save", { "Function", "Custom" },
          { { "Target Amp Block(s)", named (0, { "1", "2", "1 AND 2" }) }, { "Increment/Decrement", named (0, gainSteps) } } },
        { "Reveal Hold", { "Function", "Custom" },
          { { "Mode", named (0, { "Momentary", "Toggle" }) }, { "Sticky Function", offOn() } } },
        { "Scene Level+Save", { "Function", "Custom" },
          { { "Target Output Block(s)", named (0, { "Out 1", "Out 2", "Out 3", "All Outs" }) },
            { "Increment/Decrement", named (0, gainSteps) } } }
    };

    // The layout texts and their min both start at 1, so value 3 reads "Layout 3" and agrees with
    // the unnamed limits 1 to 9 of Inc / Dec.
    table[6] = std::vector<FunctionDraft> {
        { "Select", { "Name", "Number", "Custom" },
          { { "Layout", named (1, series ("Layout ", 1, 9)) }, { "View", views } } },
        { "Master Layout", { "Function", "Custom" }, { { "View", views } } },
        { "Inc / Dec", { "Action", "Destination #", "Destination Name", "Custom" },
          { { "Increment/Decrement", steps (4) }, { "Wrap", wrap() }, { "Lower Limit", plain (1, 9) },
            { "Upper Limit", plain (1, 9) }, { "View", views } } }
    };

    // Here the values start at 0 while the texts start at 1: value 0 reads "CS1" and value 5 reads
    // "CS6".
    const LabelledParam controlSwitch { "Control Switch", named (0, series ("CS", 1, 6)) };
    table[7] = std::vector<FunctionDraft> { { "Momentary", { "Function", "Custom" }, { controlSwitch } },
                                            { "Latching", { "Function", "Custom" }, { controlSwitch } } };

    std::vector<FunctionDraft> looper;

    // These functions differ only in name; their order gives the function number, from 0 for
    // "Record" to 5 for "Half Speed".
    for (const auto* name : { "Record", "Play/Stop", "Reverse", "Once", "Undo/Erase", "Half Speed" })
        looper.push_back ({ name, { "Function", "Custom" }, {} });

    table[8] = looper;

    table[9] = std::vector<FunctionDraft> {
        { "Placeholder", { "--" }, { { "Per-Preset Switch", named (1, series ("PP# ", 1, 24)) } } }
    };

    table[10] = std::vector<FunctionDraft> {
        { "Select", { "Destination", "Custom" }, { { "View", views } } },
        { "Inc / Dec", { "Action", "Destination #", "Custom" },
          { { "Increment/Decrement", steps (1) }, { "Wrap", wrap() }, { "Lower Limit", plain (1, 2) },
            { "Upper Limit", plain (1, 2) } } }
    };

    // From this category on makeTableB empties the entries, so tables A and B have nothing here.
    table[11] = std::vector<FunctionDraft> {
        { "Select", { "Name", "Number", "Custom" },
          { { "Setlist", numbered (1, 4) }, { "Song Load", named (0, songLoad) } } },
        { "Toggle", toggleDisplays,
          { { "Primary Setlist", numbered (1, 4) }, { "Secondary Setlist", numbered (1, 4) },
            { "Song Load", named (0, songLoad) } } },
        { "Inc / Dec", incDecDisplays,
          { { "Increment/Decrement", steps (1) }, { "Wrap", wrap() }, { "Lower Limit", numbered (1, 4) },
            { "Upper Limit", numbered (1, 4) }, { "Song Load", named (0, songLoad) } } }
    };

    table[12] = std::vector<FunctionDraft> {
        { "Select in Set", { "Name", "Number", "Custom" }, { { "Song", numbered (1, 32) } } },
        { "Toggle in Set", toggleDisplays,
          { { "Primary Song", numbered (1, 32) }, { "Secondary Song", numbered (1, 32) } } },
        { "Inc / Dec in Set", incDecDisplays,
          { { "Increment/Decrement", steps (10) }, { "Wrap", wrap() }, { "Lower Limit", numbered (1, 32) },
            { "Upper Limit", numbered (1, 32) } } }
    };

    table[13] = std::vector<FunctionDraft> {
        { "Select", { "Name", "Number", "Custom" }, { { "Song Section", numbered (1, 6) } } },
        { "Toggle", toggleDisplays,
          { { "Primary Section", numbered (1, 6) }, { "Secondary Section", numbered (1, 6) } } },
        { "Inc / Dec", incDecDisplays,
          { { "Increment/Decrement", steps (1) }, { "Wrap", wrap() }, { "Lower Limit", numbered (1, 6) },
            { "Upper Limit", numbered (1, 6) } } }
    };

    return table;
}

TableDraft makeTableB()
{
    // Starting from the block list without "MultDly 2" makes B and C agree on the block values.
    auto table = makeTableD (false);

    // A reset entry is not the same as an empty function list: buildFunctionTable leaves its
    // pointer null, which tells callers that the category does not exist.
    for (int category = 11; category < KwSwitchFunctionTables::numCategories; ++category)
        table[(size_t) category].reset();

    return table;
}

TableDraft makeTableA()
{
    // The edits below go by position and rely on the layout written in makeTableD. Categories 1 to
    // 5 can be dereferenced because makeTableB empties only those from 11 on.
    auto table = makeTableB();
    auto& banks = *table[1];
    auto& presets = *table[2];
    auto& scenes = *table[3];
    auto& blocks = *table[4];
    auto& utility = *table[5];

    banks[0].params.pop_back();
    banks[2].displays = { "Action", "Destination", "Custom" };
    presets[0].params.resize (1);
    presets[1].params.resize (1);
    presets[4].displays = { "Destination Name", "Action", "Destination #", "Custom" };
    scenes[0].params.resize (1);
    scenes[2].displays = { "Destination Name", "Action", "Destination #", "Custom" };
    // Only the range is replaced, so the draft still says "2nd Press"; makeLabelTableA sets the
    // matching label. The order is the reverse of offOn: 0 is "On".
    blocks[1].params[2].range = named (0, { "On", "Off" });
    blocks[3].displays = { "Action", "Destination Channel", "Custom" };
    blocks[3].params[3].range = named (0, letters ('A', 'F'));
    blocks[3].params[4].range = named (1, letters ('B', 'E'));
    utility.resize (4);
    utility[2].params[1].range = named (0, { "-2 dB", "-1 dB", "+1 dB", "+2 dB" });
    return table;
}

//==============================================================================
/** The tables as built for use: the categories' storage and the table of pointers to them. */
struct BuiltFunctionTable
{
    // Each category sits behind its own unique_ptr, so its address stays the same when the vector
    // grows. The raw pointers in table depend on that and are valid only as long as this object
    // lives.
    std::vector<std::unique_ptr<KwCategoryTable>> categories;
    KwSwitchFunctionTables::FunctionTable table {};
};

std::unique_ptr<BuiltFunctionTable> buildFunctionTable (const TableDraft& draft)
{
    auto built = std::make_unique<BuiltFunctionTable>();

    for (int category = 0; category < KwSwitchFunctionTables::numCategories; ++category)
    {
        if (! draft[(size_t) category].has_value())
            continue;

        auto entry = std::make_unique<KwCategoryTable>();
        entry->category = category;

        for (const auto& function : *draft[(size_t) category])
        {
            KwFunctionSpec described;
            described.displayNames = function.displays;
            described.displayCount = function.displays.size();

            for (const auto& param : function.params)
                described.params.push_back (param.range);

            described.paramCount = (int) described.params.size();
            entry->functions.push_back (described);
            entry->functionNames.add (function.name);
        }

        entry->functionCount = (int) entry->functions.size();
        // The raw pointer has to be taken before the move on the next line, which leaves entry
        // empty.
        built->table[(size_t) category] = entry.get();
        built->categories.push_back (std::move (entry));
    }

    return built;
}

/** The labels of a drafted table: each function's parameter labels, six "?" for a function
    without parameters. */
KwSwitchFunctionTables::LabelTable buildLabelTable (const TableDraft& draft)
{
    using namespace KwSwitchFunctionTables;
    LabelTable labels;

    for (int category = 0; category < numCategories; ++category)
    {
        if (! draft[(size_t) category].has_value())
            continue;

        const auto& functions = *draft[(size_t) category];

        // Functions beyond maxFunctions would lie outside the label array, so the loop stops
        // there.
        for (int function = 0; function < juce::jmin (maxFunctions, (int) functions.size()); ++function)
        {
            auto& entry = labels[(size_t) category][(size_t) function];
            const auto& params = functions[(size_t) function].params;

            // Each filled list gets exactly numLabels entries: the three labels of the bank Select
            // function, for example, are followed by empty texts. This lets makeLabelTableA
            // replace a label by its index.
            for (int index = 0; index < numLabels; ++index)
                entry.add (params.empty() ? juce::String ("?")
                                          : (index < (int) params.size() ? params[(size_t) index].label : juce::String()));
        }
    }

    return labels;
}

KwSwitchFunctionTables::LabelTable makeLabelTableA()
{
    // Starts from table B's labels and not from makeTableA, so a change of parameters made there
    // needs its own edit here.
    auto labels = buildLabelTable (makeTableB());
    const auto keepFirst = [&labels] (int category, int function, int count)
    {
        auto& entry = labels[(size_t) category][(size_t) function];

        for (int index = count; index < KwSwitchFunctionTables::numLabels; ++index)
            entry.set (index, {});
    };

    // Clears the whole list and then restores two labels; the net effect is that "2nd Press =
    // Prev. Bank" goes, as the parameter does in makeTableA.
    keepFirst (1, 0, 0);
    labels[1][0].set (0, "Bank");
    labels[1][0].set (1, "Preset Load");
    keepFirst (2, 0, 1);
    keepFirst (2, 1, 1);
    keepFirst (3, 0, 1);
    // Goes with the On/Off range that makeTableA gives this parameter.
    labels[4][1].set (2, "Smart Bypass");
    return labels;
}
} // namespace

namespace KwSwitchFunctionTables
{
const FunctionTable& getFunctionTable (Table table)
{
    // The first call builds all four tables, whichever was asked for; later calls only pick one.
    // C++ initialises a local static once even when several threads call, and the returned
    // references stay valid until static objects are destroyed at exit.
    static const auto a = buildFunctionTable (makeTableA());
    static const auto b = buildFunctionTable (makeTableB());
    static const auto c = buildFunctionTable (makeTableD (false));
    static const auto d = buildFunctionTable (makeTableD (true));

    switch (table)
    {
        case tableA: return a->table;
        case tableB: return b->table;
        case tableC: return c->table;
        case tableD:
        default: return d->table;
    }
}

const LabelTable& getLabelTable (Table table)
{
    static const auto a = makeLabelTableA();
    static const auto b = buildLabelTable (makeTableB());
    // One label table serves both C and D, because the flag of makeTableD changes only block value
    // names and no parameter label.
    static const auto c = buildLabelTable (makeTableD (true));

    switch (table)
    {
        case tableA: return a;
        case tableB: return b;
        case tableC:
        case tableD:
        default: return c;
    }
}
} // namespace KwSwitchFunctionTables
