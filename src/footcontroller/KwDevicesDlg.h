#pragma once

#include "footcontroller/KwLayoutPageDlg.h"

/**
    The KR5 and the KW foot controllers connected to it ("KW Edit: Devices"): their current and
    start-up layout and view, mirroring, and connection and firmware, built from the variant of
    the page "Devices" of the foot controller's editor layout that fits the connected firmware.
    The firmware versions (parameters 5594-5597 of the foot controller) are read raw and shown as
    "Version 2.05", "Version 2.05 beta" or "(not connected)".
*/
class KwDevicesDlg final : public KwLayoutPageDlg
{
public:
    /** The first and last parameter of the foot controller that carry a unit's firmware. */
    static constexpr int firstVersionParameter = 5594, lastVersionParameter = 5597;

    /** The dialog on the program's services and skin, hidden. */
    KwDevicesDlg();

    /** The same with the given services and tools (any may be null). */
    KwDevicesDlg (const Services& deviceServices, const Tools& toolsToUse);

    /** Shows the dialog with the controls for the firmware of the connected device; messages go
        out for the model. */
    void open (int model);

    /** The text of a unit's firmware word: major (bits 8-13), minor (bits 0-7), " beta" for bit
        0x4000; "(not connected)" for 0. */
    static juce::String describeVersion (juce::uint32 value);

private:
    bool isVersionParameter (int object, int parameter) const noexcept;
    bool asksRawValue (const QELEffectParam& control) const override;
    void adjustReply (ParamInfo& info) const override;
    void onParamIntegerValue (const ParamInfo& info) override;

    JUCE_DECLARE_NON_COPYABLE (KwDevicesDlg)
};
