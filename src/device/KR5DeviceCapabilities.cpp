/*
 * Turns the firmware version held by the owner's identity into yes/no answers, request parameters
 * and table choices. The answers that depend on the version read it anew through getKnownFirmware,
 * mostly by way of isFirmwareAtLeast, and nothing is cached here. An unknown version and an old
 * one both give false from isFirmwareAtLeast, so methods that must tell the two apart call
 * getKnownFirmware first. The answers fixed for the product ignore the version.
 */
#include "KR5DeviceCapabilities.h"

#include "Ded3DeviceManager.h"
#include "KwSwitchFunctionTables.h"
#include "protocol/MidiProcessing.h"

namespace
{
namespace Tables = KwSwitchFunctionTables;

constexpr int blockQueryParameter = 16301, earlyBlockQueryParameter = 10001;
} // namespace

bool KR5DeviceCapabilities::getKnownFirmware (int& major, int& minor) const
{
    DeviceVersionInfo version;
    DeviceSystemInfo system;

    // Both records must be available, although only the version is used; on failure major and
    // minor are left as the caller set them.
    if (! owner.getIdentity().getVersionInfo (version, true) || ! owner.getIdentity().getSystemInfo (system))
        return false;

    major = version.major;
    minor = version.minor;
    return true;
}

bool KR5DeviceCapabilities::isFirmwareAtLeast (int major, int minor) const
{
    int knownMajor = 0, knownMinor = 0;
    // The minor counts only when the majors are equal: for a gate of 2.03, firmware 3.00 passes on
    // its major alone and 2.01 fails on its minor.
    return getKnownFirmware (knownMajor, knownMinor)
           && (knownMajor > major || (knownMajor == major && knownMinor >= minor));
}

void KR5DeviceCapabilities::sendBlockQuery (int blockId)
{
    int major = 0, minor = 0;

    // Without this check an unknown version would fall through to earlyBlockQueryParameter, since
    // isFirmwareAtLeast answers false for it as well.
    if (blockId == 1 || ! getKnownFirmware (major, minor))
        return;

    const auto parameter = isFirmwareAtLeast (2, 3) ? blockQueryParameter : earlyBlockQueryParameter;
    owner.queueParamRequest (paramKindBlockQuery, blockId, parameter, 0);
}

void KR5DeviceCapabilities::sendBlockQueryGated (int blockId)
{
    if (hasFirmware902())
        owner.queueParamRequest (paramKindBlockQueryGated, blockId, blockQueryParameter, 0);
}

bool KR5DeviceCapabilities::getFeatureParam5 (int& block, int& parameter) const
{
    const auto available = isFirmwareAtLeast (2, 1);
    block = available ? 1 : 0;
    parameter = available ? 8660 : 0;
    return available;
}

bool KR5DeviceCapabilities::getFeatureParams6 (int& first, int& second, int& third, int& fourth) const
{
    first = 1;
    second = 7439;
    third = 199;
    fourth = 2235;
    return true;
}

bool KR5DeviceCapabilities::supportsLayoutViewLinks (juce::String&) const { return true; }
bool KR5DeviceCapabilities::supportsSceneSwap (juce::String&) const { return true; }
bool KR5DeviceCapabilities::supportsSceneManager (juce::String&) const { return true; }
bool KR5DeviceCapabilities::supportsPerformanceView (juce::String&) const { return true; }
bool KR5DeviceCapabilities::supportsPresetCabBundle (juce::String&) const { return true; }

bool KR5DeviceCapabilities::getSwitchParamText (int category, int function, int index, juce::String& text) const
{
    text.clear();
    int major = 0, minor = 0;

    if (! getKnownFirmware (major, minor) || ! juce::isPositiveAndBelow (category, Tables::numCategories)
        || ! juce::isPositiveAndBelow (function, Tables::maxFunctions) || ! juce::isPositiveAndBelow (index, Tables::numLabels))
        return false;

    // Exactly 1.00 takes A, so 1.01 already takes B; tableD is not asked for because it shares its
    // labels with C.
    const auto table = major == 1 && minor == 0 ? Tables::tableA : (isFirmwareAtLeast (2, 3) ? Tables::tableC : Tables::tableB);
    const auto& labels = Tables::getLabelTable (table)[(size_t) category][(size_t) function];

    // An index past the stored labels, as in a category the table leaves out, still answers true
    // with an empty text.
    if (index < labels.size())
        text = labels[index];

    return true;
}

const KwCategoryTable* KR5DeviceCapabilities::getSwitchFunctionTable (int category) const
{
    int major = 0, minor = 0;

    if (! getKnownFirmware (major, minor) || ! juce::isPositiveAndBelow (category, Tables::numCategories))
        return nullptr;

    // Starts from the newest table and steps back: 8.02 keeps D, 8.01 takes C, 2.02 takes B. The
    // 2.03 test must come before the 8.02 test, because 2.02 fails both.
    auto table = Tables::tableD;

    if (major == 1 && minor == 0)
        table = Tables::tableA;
    else if (! isFirmwareAtLeast (2, 3))
        table = Tables::tableB;
    else if (! isFirmwareAtLeast (8, 2))
        table = Tables::tableC;

    return Tables::getFunctionTable (table)[(size_t) category];
}

bool KR5DeviceCapabilities::supportsSetlists (juce::String& text) const
{
    int major = 0, minor = 0;

    if (! getKnownFirmware (major, minor))
        return false;

    if (isFirmwareAtLeast (2, 3))
        return true;

    // Only a known but older version gets the text; the unknown case has already left above
    // without touching it.
    text = "Please install KR5 firmware 3.00 or greater for Setlists/Songs support.";
    return false;
}

bool KR5DeviceCapabilities::supportsCabValueNames() const
{
    return owner.getIdentity().getDetectedModel() == DeviceModel::kr5 && isFirmwareAtLeast (5, 0);
}

bool KR5DeviceCapabilities::hasFirmware902() const
{
    return isFirmwareAtLeast (9, 2);
}

bool KR5DeviceCapabilities::supportsAmpSoftReset() const
{
    const auto* midi = owner.getMidiProcessing();
    return midi != nullptr && midi->isConnected() && hasFirmware902();
}

bool KR5DeviceCapabilities::getEditorRefreshParam (int& block, int& parameter) const
{
    if (! isFirmwareAtLeast (9, 3))
        return false;

    block = Ded3DeviceManager::deviceNameBlock;
    parameter = Ded3DeviceManager::editorRefreshParameter;
    return true;
}

bool KR5DeviceCapabilities::hasFirmware1100() const
{
    return isFirmwareAtLeast (11, 0);
}

bool KR5DeviceCapabilities::hasFirmware1100B() const
{
    return isFirmwareAtLeast (11, 0);
}

bool KR5DeviceCapabilities::getProductParamId (int& parameter) const
{
    parameter = 5640;
    return true;
}
