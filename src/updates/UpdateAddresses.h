#pragma once

#include <juce_core/juce_core.h>

/**
    The web addresses of the maker that the update checks use: the update server, the access
    token in the path of its application feeds, the product's web page and the support page.

    Each is a setting that the settings file may hold; an absent or empty setting gives the
    built-in https default. They are read when needed and never written back, so a later version
    of the program can move them.
*/
struct UpdateAddresses
{
    static constexpr const char* serverKey = "UPDATE_SERVER";
    static constexpr const char* feedTokenKey = "UPDATE_FEED_TOKEN";
    static constexpr const char* productPageKey = "PRODUCT_WEB_PAGE";
    static constexpr const char* supportPageKey = "SUPPORT_WEB_PAGE";

    static constexpr const char* defaultServer = "https://updates.vandrelaudio.com";
    static constexpr const char* defaultFeedToken = "kqzvmwrhtpxbna";
    static constexpr const char* defaultProductPage = "https://www.vandrelaudio.com/kr5-edit";
    static constexpr const char* defaultSupportPage = "https://www.vandrelaudio.com/support";

    /** The scheme and host of the update server, with no "/" at the end. */
    juce::String server { defaultServer };
    juce::String feedToken { defaultFeedToken };
    juce::String productPage { defaultProductPage };
    juce::String supportPage { defaultSupportPage };

    /** The addresses the settings hold, each its default when the settings lack it. */
    static UpdateAddresses read (const juce::PropertySet* settings);

    /** An application feed: server + "/rss/" + token + "/" + folder + "/" + file. */
    juce::URL getApplicationFeed (const juce::String& folder, const juce::String& feedFile) const;

    /** The firmware feed: server + "/rss/firmware/firmware.xml". */
    juce::URL getFirmwareFeed() const;
};
