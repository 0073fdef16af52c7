#include "EffectEditorContent.h"

#include "device/KR5DeviceManager.h"
#include "device/GridBlockRecord.h"
#include "effects/EffectCatalogue.h"
#include "shell/KR5GlobalConfiguration.h"

namespace
{
constexpr juce::uint32 panelColour = 0xff2a2a2a;
constexpr juce::uint32 headerColour = 0xff3a3a3a;
constexpr juce::uint32 textColour = 0xffe0e0e0;
constexpr juce::uint32 dimTextColour = 0xff8a8a8a;
constexpr int headerHeight = 44;

namespace Event = DeviceEvent;

/** Start events of the operations during which the panel's controls are disabled. */
constexpr int disablingEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                    Event::libraryLoadStarted, Event::libraryCopyBlockStarted,
                                    Event::libraryCopyAllBlocksStarted, Event::queryAllParamDefinitionsStarted,
                                    Event::refreshPresetNamesStarted, Event::refreshCabinetNamesStarted,
                                    Event::changePresetStarted, Event::revertPresetStarted, Event::clearPresetStarted,
                                    Event::setPresetNameStarted, Event::savePresetStarted, Event::fileSnapshotStarted,
                                    Event::exportToSysExStarted, Event::getPresetDataStarted,
                                    Event::exportToTemplatesStarted, Event::pastePresetStarted,
                                    Event::importPresetBundleStarted, Event::exportPresetBundleStarted,
                                    Event::changeSceneStarted, Event::setTempoStarted, Event::deleteBlockStarted,
                                    Event::insertBlockStarted, Event::setChannelStarted, Event::moveBlockStarted,
                                    Event::blockConnectStarted, Event::importUserCabStarted,
                                    Event::channelCopyStarted, Event::channelPasteStarted,
                                    Event::batchSetParameterStarted };

/** End events after which they are enabled again. */
constexpr int enablingEvents[] = { Event::queryDeviceVersionEnded, Event::initializationEnded, Event::libraryLoadEnded,
                                   Event::libraryCopyBlockEnded, Event::libraryCopyAllBlocksEnded,
                                   Event::queryAllParamDefinitionsEnded, Event::refreshPresetNamesEnded,
                                   Event::refreshCabinetNamesEnded, Event::changePresetEnded,
                                   Event::revertPresetEnded, Event::clearPresetEnded, Event::setPresetNameEnded,
                                   Event::savePresetEnded, Event::fileSnapshotEnded, Event::exportToSysExEnded,
                                   Event::getPresetDataEnded, Event::exportToTemplatesEnded, Event::pastePresetEnded,
                                   Event::importPresetBundleEnded, Event::exportPresetBundleEnded,
                                   Event::changeSceneEnded, Event::setTempoEnded, Event::deleteBlockEnded,
                                   Event::insertBlockEnded, Event::setChannelEnded, Event::moveBlockEnded,
                                   Event::blockConnectEnded, Event::importUserCabEnded, Event::channelCopyEnded,
                                   Event::channelPasteEnded, Event::batchSetParameterEnded };
} // namespace

EffectEditorContent::EffectEditorContent()
    : devices (KR5DeviceManager::getInstanceWithoutCreating()),
      settings (KR5GlobalConfiguration::getInstanceWithoutCreating())
{
    setBounds (designX, designY, designWidth, designHeight);
    setUnscaledBounds (designX, designY, designWidth, designHeight);
    setEnabled (false);
}

EffectEditorContent::~EffectEditorContent() = default;

void EffectEditorContent::setConnected (bool linkUp)
{
    if (linkUp == connected)
        return;

    connected = linkUp;

    if (! linkUp)
    {
        resetViewState();
        setControlsEnabled (false);
    }

    setCurrentBlock (0);
    repaint();
}

void EffectEditorContent::resetViewState()
{
    currentBlock = 0;
    currentChannel = -1;
    currentBypassed = false;
    blockName.clear();
}

void EffectEditorContent::setCurrentBlock (juce::uint16 blockId)
{
    if (blockId == currentBlock)
        return;

    resetViewState();
    currentBlock = blockId;

    if (blockId != 0)
        getEffectName (blockId, blockName);

    setControlsEnabled (connected && blockId != 0);
    refreshShownBlock();
    repaint();
}

void EffectEditorContent::setControlsEnabled (bool shouldBeEnabled)
{
    setEnabled (shouldBeEnabled);
}

void EffectEditorContent::pollDevice()
{
    if (settings != nullptr && settings->getDeviceChanged())
    {
        settings->setDeviceChanged (false);
        resetViewState();
        repaint();
    }

    refreshShownBlock();
    pollRequests();
}

void EffectEditorContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (devices == nullptr || source != devices)
        return;

    const auto code = devices->getEventCode();

    if (Ded3DeviceManager::isEventOneOf (code, disablingEvents))
        setControlsEnabled (false);
    else if (Ded3DeviceManager::isEventOneOf (code, enablingEvents))
        setControlsEnabled (true);
}

void EffectEditorContent::refreshShownBlock()
{
    if (currentBlock == 0 || devices == nullptr)
        return;

    GridBlockRecord record;

    if (! devices->getGridBlock (currentBlock, record))
        return;

    const auto channel = record.getChannel();
    const auto bypassed = record.isBypassed();

    if (channel != currentChannel || bypassed != currentBypassed)
    {
        currentChannel = channel;
        currentBypassed = bypassed;
        repaint();
    }
}

void EffectEditorContent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (panelColour));

    auto header = getLocalBounds().removeFromTop (headerHeight);
    g.setColour (juce::Colour (headerColour));
    g.fillRect (header);

    g.setFont (juce::Font (20.0f));
    header.reduce (16, 0);

    if (currentBlock == 0)
    {
        g.setColour (juce::Colour (dimTextColour));
        g.drawText (connected ? "No block selected" : "Not connected", header, juce::Justification::centredLeft);
        return;
    }

    auto title = blockName;

    if (currentChannel >= 0)
        title << "  -  Channel " << juce::String::charToString ((juce::juce_wchar) ('A' + currentChannel));

    if (currentBypassed)
        title << "  (bypassed)";

    g.setColour (juce::Colour (textColour));
    g.drawText (title, header, juce::Justification::centredLeft);
}

//==============================================================================
void KR5EffectEditorContent::showBlock (juce::uint16 blockId, bool refresh)
{
    juce::ignoreUnused (refresh);
    shownBlockId = blockId;
    setCurrentBlock (blockId);
}
