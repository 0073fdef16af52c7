#include "SimulatedParameters.h"

namespace
{
constexpr int footControllerBlock = 199, switchesPerLayout = 12, layoutCount = 9, halfLength = 11;

/** The first parameter of each half's function and custom label; L the layout, S the switch. */
constexpr int tapFunctionBase = 108, holdFunctionBase = 1080;
constexpr int tapLabelBase = 2241, holdLabelBase = 3429, labelsPerLayout = 132;
} // namespace

juce::String SimulatedParameters::getSwitchTexts (int layout, int switchIndex) const
{
    juce::String texts;

    for (auto tap : { true, false })
    {
        const auto labelStart = (tap ? tapLabelBase : holdLabelBase) + labelsPerLayout * layout + halfLength * switchIndex;
        juce::String half;

        for (int c = 0; c < halfLength; ++c)
        {
            const auto code = (int) getValue (footControllerBlock, 0, labelStart + c);

            if (code <= 0 || code > 0xFF)
                break;

            half += juce::String::charToString ((juce::juce_wchar) code);
        }

        if (half.trim().isEmpty())
        {
            const auto function = (tap ? tapFunctionBase : holdFunctionBase) + switchesPerLayout * layout + switchIndex;
            half = juce::String ((int) getValue (footControllerBlock, 0, function));
        }

        texts += half.paddedRight (' ', halfLength);
    }

    return texts;
}

bool SimulatedParameters::answerSwitchTexts (const ParamMessage& request, ParamMessage& reply) const
{
    const auto switchIndex = (int) request.b - firstSwitchTextsParameter;

    if (request.a != footControllerBlock || ! juce::isPositiveAndBelow (switchIndex, switchesPerLayout))
        return false;

    const auto layout = juce::jlimit (0, layoutCount - 1, (int) getValue (footControllerBlock, 0, switchTextsLayoutParameter));
    const auto texts = getSwitchTexts (layout, switchIndex);
    reply.value = 0;
    reply.length = 0;

    for (int i = 0; i < texts.length(); ++i)
        reply.data[reply.length++] = (juce::uint8) texts[i];

    return true;
}
