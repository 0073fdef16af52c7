/*
 * Maps a half, a drop-down slot and a definition number to a parameter of the per-preset object,
 * and writes values and labels there. Labels go out through writeValue one character at a time, so
 * both kinds of write take the same path to the device.
 */
#include "footcontroller/PPSwitchParameters.h"

#include "footcontroller/SwitchEditorSupport.h"

namespace PPSwitchParameters
{
int parameterOf (bool tap, int slot, int n)
{
    const auto base = tap ? tapBase : holdBase;

    switch (slot)
    {
        case SwitchEditorSupport::categorySlot: return base + n;
        case SwitchEditorSupport::functionSlot: return base + functionOffset + n;
        case SwitchEditorSupport::displaySlot:  return base + displayOffset + n;
        case SwitchEditorSupport::customSlot:   return (tap ? tapLabelBase : holdLabelBase) + labelLength * n;
        // Values lie together per definition: hold value 2 (slot 5) of definition 3 is 216 + 72 +
        // 6 * 3 + 1 = 307.
        default: return base + valuesOffset + valuesPerSwitch * n + (slot - SwitchEditorSupport::firstValueSlot);
    }
}

bool isLabelParameter (int parameterId) noexcept
{
    return parameterId >= tapLabelBase && parameterId < firstOverride;
}

int signed16 (juce::int32 raw) noexcept
{
    // Only the low 16 bits count, so a raw 65535 becomes -1, which equals noOverride.
    return (int) (juce::int16) (raw & 0xFFFF);
}

void writeValue (Z3ComponentComm& comm, int parameterId, float value, bool coalesce)
{
    comm.setParameter (ParamEdit { (juce::uint16) object, (juce::uint16) parameterId, paramKindSetValue, value }, coalesce, nullptr);
}

void writeLabel (Z3ComponentComm& comm, int firstParameterId, const juce::String& text)
{
    const auto trimmed = text.trim().substring (0, labelLength);

    for (int c = 0; c < labelLength; ++c)
        writeValue (comm, firstParameterId + c, c < trimmed.length() ? (float) trimmed[c] : 0.0f, false);
}
} // namespace PPSwitchParameters
