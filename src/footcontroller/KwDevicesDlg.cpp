/*
 * Shows the firmware words of parameters 5594-5597 as readable text on a page that KwLayoutPageDlg
 * supplies. asksRawValue picks these parameters out to be read as raw numbers, adjustReply puts
 * describeVersion's text into their replies, and integer replies go to the same handler as text
 * replies. Other parameters keep the text they came with.
 */
#include "footcontroller/KwDevicesDlg.h"

#include "effects/EffectInstanceRecord.h"
#include "effects/KR5EffectLayoutManager.h"
#include "controls/factory/ControlManager.h"
#include "skin/KR5SkinManager.h"

namespace
{
constexpr KwLayoutPageDlg::Design devicesDesign { "KwDevicesDlg", "Devices", { 573, 240 } };
constexpr juce::uint32 betaBit = 0x4000;
} // namespace

KwDevicesDlg::KwDevicesDlg()
    : KwDevicesDlg (getProgramServices(), { KR5SkinManager::getInstanceWithoutCreating(),
                                            KR5ControlManager::getInstanceWithoutCreating(),
                                            KR5EffectLayoutManager::getInstanceWithoutCreating() })
{
}

KwDevicesDlg::KwDevicesDlg (const Services& deviceServices, const Tools& toolsToUse)
    : KwLayoutPageDlg (deviceServices, toolsToUse, devicesDesign)
{
}

void KwDevicesDlg::open (int model)
{
    openFor (model);
}

juce::String KwDevicesDlg::describeVersion (juce::uint32 value)
{
    if (value == 0)
        return "(not connected)";

    // The beta bit lies just above the six major bits, so the mask 0x3F keeps it out of the
    // number: 0x4205 gives major 2, minor 5 and "Version 2.05 beta".
    return juce::String::formatted ("Version %d.%0.2d", (int) ((value >> 8) & 0x3F), (int) (value & 0xFF))
         + ((value & betaBit) != 0 ? " beta" : "");
}

bool KwDevicesDlg::isVersionParameter (int object, int parameter) const noexcept
{
    return object == footControllerObject && parameter >= firstVersionParameter && parameter <= lastVersionParameter;
}

bool KwDevicesDlg::asksRawValue (const QELEffectParam& control) const
{
    return isVersionParameter (control.getEffectId(), control.getParamId());
}

void KwDevicesDlg::adjustReply (ParamInfo& info) const
{
    if (isVersionParameter (info.effectId, info.parameterId))
        info.text = describeVersion ((juce::uint32) info.intValue & 0xFFFF);
}

void KwDevicesDlg::onParamIntegerValue (const ParamInfo& info)
{
    onParamValueText (info);
}
