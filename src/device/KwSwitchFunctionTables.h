#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** One parameter of a foot-switch function: its range and, when it has them, the name of each
    value (max - min + 1 texts; the value v reads valueNames[v - min]). Without names the editors
    show the number itself. */
struct KwParamSpec
{
    int min = 0, max = 0;
    juce::StringArray valueNames;
};

/** One foot-switch function: its display options (a switch half's displayFunc indexes them) and
    its parameters, in the order of a switch half's params. */
struct KwFunctionSpec
{
    int displayCount = 0;
    juce::StringArray displayNames;
    std::vector<KwParamSpec> params;
    int paramCount = 0;
};

/** The functions of one foot-switch category 0-13, with their names in the same order. */
struct KwCategoryTable
{
    int category = 0;
    std::vector<KwFunctionSpec> functions;
    juce::StringArray functionNames;
    int functionCount = 0;
};

/**
    The foot-switch vocabulary of each firmware range of the KR5, as constant tables built on first
    use (any thread may read them).

    Function tables: 14 categories each, a null entry for a category the firmware does not have.
    Table D serves firmware 8.02 and later; C 2.03 up to 8.01 (its effect-block lists lack
    "MultDly 2"); B earlier firmware but 1.00 (C without the set-list, song and section categories
    11-13); A firmware 1.00 (B with fewer parameters and display options).

    Label tables: for each category and function 0-5 either none or six labels, one per parameter
    (an empty text is no label). C serves firmware 2.03 and later, B earlier firmware but 1.00 and
    A firmware 1.00.
*/
namespace KwSwitchFunctionTables
{
    static constexpr int numCategories = 14, maxFunctions = 6, numLabels = 6;

    enum Table
    {
        tableA,
        tableB,
        tableC,
        tableD
    };

    using FunctionTable = std::array<const KwCategoryTable*, numCategories>;

    /** Labels by category and function: an empty array for none, else six texts. */
    using LabelTable = std::array<std::array<juce::StringArray, maxFunctions>, numCategories>;

    /** A function table A-D. */
    const FunctionTable& getFunctionTable (Table table);

    /** A label table A-C (table D has the labels of C). */
    const LabelTable& getLabelTable (Table table);
} // namespace KwSwitchFunctionTables
