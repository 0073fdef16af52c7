/*
 * Ties the general update check to one feed and lets the background thread create its own check
 * object.
 */
#include "KR5AutoUpdate.h"

#include "UpdateAddresses.h"

KR5AutoUpdate::KR5AutoUpdate (const SkinManager* skin, int installedMajor, int installedMinor, int installedRevision,
                              juce::PropertySet* settingsToUse, const juce::String& key)
    : QELAutoUpdate (skin, 0, installedMajor, installedMinor, installedRevision, settingsToUse, key)
{
}

KR5AutoUpdate::KR5AutoUpdate (juce::PropertySet* settingsToUse) : QELAutoUpdate (0, settingsToUse) {}

bool KR5AutoUpdate::getFeedName (juce::URL& feed) const
{
    // The address is worked out from the settings on each call.
    feed = UpdateAddresses::read (getSettings()).getApplicationFeed ("KR5-Edit", "kr5-edit.xml");
    return true;
}

// The product number is ignored, as the created object passes 0 itself.
std::unique_ptr<QELAutoUpdate> KR5AutoUpdateThread::createUpdateComponent (int, juce::PropertySet* settingsToUse)
{
    return std::make_unique<KR5AutoUpdate> (settingsToUse);
}
