/*
 * Trims the stored address before testing it, so that stray spaces around it do no harm.
 */
#include "setlists/SetListHelpPage.h"

#include "platform/ExternalLauncher.h"

juce::String SetListHelpPage::read (const juce::PropertySet* settings)
{
    const auto value = settings != nullptr ? settings->getValue (key).trim() : juce::String();
    return ExternalLauncher::isWebUrl (value) ? value : juce::String (defaultAddress);
}
