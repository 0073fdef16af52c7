/*
 * Builds the display text of one foot switch, its tap half followed by its hold half, from
 * parameters of the foot-controller block. answerSwitchTexts() checks that a request is for such a
 * text, reads the layout to use and copies what getSwitchTexts() returns into the reply. Each half
 * is the custom label if one is stored, otherwise the name from functionTexts(). Both halves have
 * a fixed width, so the receiver can split the text by position.
 */
#include "SimulatedParameters.h"

#include <array>

namespace
{
constexpr int footControllerBlock = 199, switchesPerLayout = 12, layoutCount = 9, halfLength = 11;

/** The first parameter of each half's category, function and custom label. */
constexpr int tapCategoryBase = 0, holdCategoryBase = 972, functionOffset = 108;
// A layout's labels take 12 switches * 11 characters = 132 parameters, and nine layouts take 1188,
// which is why the hold labels start at 2241 + 1188 = 3429.
constexpr int tapLabelBase = 2241, holdLabelBase = 3429, labelsPerLayout = 132;

/** What the mini display shows for each function of the categories 0-13 when it has no custom
    label: the function's name, or "--" for no function and the per-preset placeholder. */
const std::array<juce::StringArray, 14>& functionTexts()
{
    static const std::array<juce::StringArray, 14> texts {
        juce::StringArray { "--" },
        juce::StringArray { "Select", "Toggle", "Inc / Dec" },
        juce::StringArray { "Select by #", "Select in Bank", "Toggle by #", "Toggle in Bank", "Inc / Dec" },
        juce::StringArray { "Select", "Toggle", "Inc / Dec" },
        juce::StringArray { "Bypass", "Chan Select", "Chan Toggle", "Chan Inc / Dec" },
        juce::StringArray { "Tuner", "Tap Tempo", "Amp Level+Save", "Reveal Hold", "Scene Level+Save" },
        juce::StringArray { "Select", "Master Layout", "Inc / Dec" },
        juce::StringArray { "Momentary", "Latching" },
        juce::StringArray { "Record", "Play/Stop", "Reverse", "Once", "Undo/Erase", "Half Speed" },
        juce::StringArray { "--" },
        juce::StringArray { "Select", "Inc / Dec" },
        juce::StringArray { "Select", "Toggle", "Inc / Dec" },
        juce::StringArray { "Select in Set", "Toggle in Set", "Inc / Dec in Set" },
        juce::StringArray { "Select", "Toggle", "Inc / Dec" },
    };

    return texts;
}
} // namespace

juce::String SimulatedParameters::getSwitchTexts (int layout, int switchIndex) const
{
    juce::String texts;

    for (auto tap : { true, false })
    {
        // One parameter holds one character. For layout 1, switch 2, the tap label starts at 2241
        // + 132 + 22 = 2395.
        const auto labelStart = (tap ? tapLabelBase : holdLabelBase) + labelsPerLayout * layout + halfLength * switchIndex;
        juce::String half;

        for (int c = 0; c < halfLength; ++c)
        {
            const auto code = (int) getValue (footControllerBlock, 0, labelStart + c);

            // The first code outside 1 to 255 ends the label, so each character kept fits the
            // single byte it gets in the reply.
            if (code <= 0 || code > 0xFF)
                break;

            half += juce::String::charToString ((juce::juce_wchar) code);
        }

        // Trimming serves this test alone: a label of spaces counts as none, while a real label
        // keeps its leading spaces.
        if (half.trim().isEmpty())
        {
            // For layout 1, switch 2, the tap category is parameter 14 and its function is 14 +
            // 108 = 122.
            const auto categoryParameter = (tap ? tapCategoryBase : holdCategoryBase) + switchesPerLayout * layout + switchIndex;
            const auto category = (int) getValue (footControllerBlock, 0, categoryParameter);
            const auto function = (int) getValue (footControllerBlock, 0, categoryParameter + functionOffset);
            // The category must be tested first, because it indexes the table whose size limits
            // the function.
            const auto known = juce::isPositiveAndBelow (category, (int) functionTexts().size())
                               && juce::isPositiveAndBelow (function, functionTexts()[(size_t) category].size());

            // A function the device does not have shows its number.
            half = known ? functionTexts()[(size_t) category][function] : juce::String (function);
        }

        // "Amp Level+Save" is cut to "Amp Level+S" and "Tuner" gets six spaces, so the hold half
        // starts at index 11.
        texts += half.substring (0, halfLength).paddedRight (' ', halfLength);
    }

    return texts;
}

bool SimulatedParameters::answerSwitchTexts (const ParamMessage& request, ParamMessage& reply) const
{
    // A parameter below the first one gives a negative index, which the range check below rejects.
    const auto switchIndex = (int) request.b - firstSwitchTextsParameter;

    if (request.a != footControllerBlock || ! juce::isPositiveAndBelow (switchIndex, switchesPerLayout))
        return false;

    // A stored layout outside 0 to 8 is moved to the nearest end, which keeps the parameter
    // numbers inside the tables.
    const auto layout = juce::jlimit (0, layoutCount - 1, (int) getValue (footControllerBlock, 0, switchTextsLayoutParameter));
    const auto texts = getSwitchTexts (layout, switchIndex);
    reply.value = 0;
    reply.length = 0;

    for (int i = 0; i < texts.length(); ++i)
        reply.data[reply.length++] = (juce::uint8) texts[i];

    return true;
}
