/*
 * Reads the update addresses from optional settings, with built-in defaults to fall back on, and
 * joins them into feed URLs.
 */
#include "UpdateAddresses.h"

namespace
{
juce::String readAddress (const juce::PropertySet* settings, const char* key, const char* fallback)
{
    // Trimming comes before the test for emptiness, so a value of blanks alone also gives the
    // fallback.
    const auto value = settings != nullptr ? settings->getValue (key).trim() : juce::String();
    return value.isNotEmpty() ? value : juce::String (fallback);
}
} // namespace

UpdateAddresses UpdateAddresses::read (const juce::PropertySet* settings)
{
    UpdateAddresses addresses;
    // The feed methods add their own "/" after the server, so one kept here would be doubled.
    addresses.server = readAddress (settings, serverKey, defaultServer).trimCharactersAtEnd ("/");
    addresses.feedToken = readAddress (settings, feedTokenKey, defaultFeedToken);
    addresses.productPage = readAddress (settings, productPageKey, defaultProductPage);
    addresses.supportPage = readAddress (settings, supportPageKey, defaultSupportPage);
    return addresses;
}

juce::URL UpdateAddresses::getApplicationFeed (const juce::String& folder, const juce::String& feedFile) const
{
    return juce::URL (server + "/rss/" + feedToken + "/" + folder + "/" + feedFile);
}

juce::URL UpdateAddresses::getFirmwareFeed() const
{
    return juce::URL (server + "/rss/firmware/firmware.xml");
}
