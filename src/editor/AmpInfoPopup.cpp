/*
 * Fills a small panel with the amp type of every channel of two amp blocks, read from the device.
 * buildFromSkin() makes two columns of labels, and pollDevice(), called from outside at each tick,
 * asks for block data while the popup is visible. Replies come back through pollRequests() to
 * onBlockData(), which writes the label texts. One TrackedValue per amp remembers a request under
 * way, and the watched-object set decides when a block is worth reading again. updateDeviceInfo()
 * must have found the type names before the labels can show any.
 */
#include "editor/AmpInfoPopup.h"

#include "device/Ded3DeviceManager.h"
#include "effects/EffectManager.h"
#include "platform/MillisecondClock.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"

namespace
{
/** How long a block-data request is waited for before the next poll asks again. */
constexpr juce::uint32 replyTimeoutMs = 3000;

/** Presses this soon after showing belong to the click that opened the popup. */
constexpr juce::uint32 openingPressMs = 10;

/** The light grey of a skin that gives the popup a background. */
constexpr juce::uint32 skinBackground = 0xffe7e7e7;

/** The labels' text colour when the skin names none. */
constexpr juce::uint32 defaultTextColour = 0xff202225;

// Channels per amp, and so the label rows per column; it matches the size of the LabelColumn
// arrays.
constexpr int numChannels = 4;
} // namespace

AmpInfoPopup::AmpInfoPopup() : AmpInfoPopup (getProgramServices(), KR5SkinManager::getInstanceWithoutCreating())
{
}

AmpInfoPopup::AmpInfoPopup (const Services& deviceServices, SkinManager* skinToUse)
    : Z3ComponentComm (deviceServices),
      deviceManager (deviceServices.devices),
      skin (skinToUse)
{
    // If a reply is lost, the amp is not left pending for good: after this time it can be asked
    // for again.
    amp1Pending.timeout = replyTimeoutMs;
    amp2Pending.timeout = replyTimeoutMs;
    getWatchedObjects().addObject (amp1Block);
    getWatchedObjects().addObject (amp2Block);
    setVisible (false);
    setWantsKeyboardFocus (true);
    buildFromSkin();
}

AmpInfoPopup::~AmpInfoPopup()
{
    // The top-level window can outlive the popup and must not keep a pointer to it as a mouse
    // listener.
    stopListening();
}

//==============================================================================
void AmpInfoPopup::buildFromSkin()
{
    auto* section = skin != nullptr ? skin->getSection ("AmpInfoPopup") : nullptr;

    if (section == nullptr)
        return;

    // The bounds come first because the row height and column width below are derived from the
    // popup's size.
    if (isSkinAttributeSet (*section, "bounds"))
    {
        const auto bounds = parseIntRectangle (section->getStringAttribute ("bounds"));
        setBounds (bounds);
        setUnscaledBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    }

    // Any colour gives the light grey of the popup's look.
    if (isSkinAttributeSet (*section, "backgroundColor"))
        background = juce::Colour (skinBackground);

    const auto fontSize = (float) section->getDoubleAttribute ("fontSize", 0.0);
    juce::Font font;

    // A missing or non-positive font size keeps the default font's height; without a typeface the
    // default font is used whole.
    if (isSkinAttributeSet (*section, "font"))
        if (auto typeface = skin->getTypeface (section->getStringAttribute ("font")))
            font = juce::Font (typeface).withHeight (fontSize > 0.0f ? fontSize : font.getHeight());

    // The text colour is our own addition to the section: dark on the light background.
    const auto textColour = isSkinAttributeSet (*section, "fontColor")
                                ? parseSkinHexColour (section->getStringAttribute ("fontColor"))
                                : juce::Colour (defaultTextColour);
    const auto xOffset1 = section->getIntAttribute ("xOffsetLabel1", 0);
    const auto xOffset2 = section->getIntAttribute ("xOffsetLabel2", 0);
    // Integer division: a popup 90 high gives rows of 22, leaving the last 2 pixels unused.
    const auto rowHeight = getHeight() / numChannels;
    const auto halfWidth = getWidth() / 2;

    for (int amp = 0; amp < 2; ++amp)
    {
        auto& column = amp == 0 ? amp1Labels : amp2Labels;

        for (int k = 0; k < numChannels; ++k)
        {
            auto label = std::make_unique<juce::Label>();
            label->setFont (font);
            label->setJustificationType (juce::Justification::centredLeft);
            label->setColour (juce::Label::textColourId, textColour);

            // Amp 2's column runs past the right edge; the popup clips it.
            if (amp == 0)
                label->setBounds (xOffset1, k * rowHeight, halfWidth - xOffset1, rowHeight);
            else
                label->setBounds (xOffset2, k * rowHeight, halfWidth + xOffset2, rowHeight);

            addAndMakeVisible (*label);
            // Replacing the pointer deletes the label of an earlier build, which also takes it out
            // of the popup. A new label stays empty until the next onBlockData().
            column[(size_t) k] = std::move (label);
        }
    }
}

// Null also for a valid channel when the skin had no section to build labels from.
juce::Label* AmpInfoPopup::getChannelLabel (int amp, int channel) const
{
    if (! juce::isPositiveAndBelow (amp, 2) || ! juce::isPositiveAndBelow (channel, numChannels))
        return nullptr;

    return (amp == 0 ? amp1Labels : amp2Labels)[(size_t) channel].get();
}

//==============================================================================
void AmpInfoPopup::pollDevice()
{
    auto* settings = getServices().settings;

    if (isVisible() && settings != nullptr)
    {
        // The setting counts in units of 100 ms, so 5 means 500 ms; 0 turns the reading off.
        const auto interval = (juce::uint32) settings->get (Setting::globalRefreshRate) * 100;
        const auto now = MillisecondClock::getMilliseconds();

        // The unsigned difference stays right when the millisecond counter wraps around.
        if (interval != 0 && now - lastPoll > interval)
        {
            lastPoll = now;

            if (deviceManager != nullptr && deviceManager->getRecords().isStatusValid())
            {
                pollAmp (amp1Block, amp1Pending);

                if (amp2Enabled)
                    pollAmp (amp2Block, amp2Pending);

                // Comes after both pollAmp() calls, which consult the watched set first. The
                // counters asked for here arrive through pollRequests(), so they count at the next
                // interval at the earliest.
                getWatchedObjects().setAllSeen();
                pollObjectValues();
            }
        }
    }

    // Runs while hidden too, so that requests sent before the popup closed are still finished and
    // deleted.
    pollRequests();
}

// Relies on the caller having checked deviceManager for null.
void AmpInfoPopup::pollAmp (juce::uint16 block, TrackedValue& pending)
{
    if (deviceManager->getRecords().findBlockCell (block) < 0)
    {
        // An amp that is not on the grid needs no request: empty data makes onBlockData() write
        // "Not Used" in all four rows and clear the pending mark.
        onBlockData (block, BlockData {}, {});
        return;
    }

    if (getWatchedObjects().isSettled (block, &pending))
    {
        pending.beginRequest();
        requestBlockData (block);
    }
}

void AmpInfoPopup::updateDeviceInfo()
{
    if (deviceManager == nullptr)
        return;

    DeviceVersionInfo version;

    if (deviceManager->getIdentity().getVersionInfo (version, false))
        setModel (version.model);

    // Without a second amp pollDevice() leaves Amp 2 out, and its labels keep their last text.
    amp2Enabled = deviceManager->hasSecondAmp();
    // Cleared first, so that a failed lookup leaves no names instead of those of the device
    // connected before.
    ampTypeNames = nullptr;

    if (auto* effects = getServices().effects)
        if (auto definition = effects->findEffectDefinition (amplifierType))
            ampTypeNames = definition->findParamDefinition ((juce::uint16) ampTypeParameter);

    // Labels filled before the type names were known stay empty until the amps are read again.
    getWatchedObjects().resetObject (amp1Block);
    getWatchedObjects().resetObject (amp2Block);
}

// Called for device replies and directly by pollAmp(). Values of all channels lie one after the
// other, stride apart. With a stride of 40, channel C (k = 2) starts at 80 and its amp type is
// value 90, so at least 91 values must have arrived; otherwise the row reads "Not Used".
void AmpInfoPopup::onBlockData (juce::uint16 id, const BlockData& data, const juce::MemoryBlock&)
{
    if (id != amp1Block && id != amp2Block)
        return;

    const auto isAmp1 = id == amp1Block;
    auto& labels = isAmp1 ? amp1Labels : amp2Labels;
    const juce::String prefix (isAmp1 ? "Amp 1" : "Amp 2");
    (isAmp1 ? amp1Pending : amp2Pending).pending = false;

    // Both amps lay out their channels alike: the stride of whichever is on the grid serves.
    int stride = 0;
    GridBlockRecord record;

    if (deviceManager != nullptr)
    {
        if (deviceManager->getRecords().getGridBlock (amp1Block, record))
            stride = record.getParameterCount();
        else if (deviceManager->getRecords().getGridBlock (amp2Block, record))
            stride = record.getParameterCount();
    }

    const auto names = ampTypeNames != nullptr ? ampTypeNames->getValueNames() : juce::StringArray();

    for (int k = 0; k < numChannels; ++k)
    {
        const auto i = k * stride;
        juce::String text = prefix + ": Not Used";

        if (stride > 0 && i + ampTypeParameter < data.values.size())
        {
            const auto type = data.values[i + ampTypeParameter];
            // A type without a known name gives an empty label, not "Not Used", since the channel
            // does exist.
            text = juce::isPositiveAndBelow (type, names.size())
                       ? prefix + ": (" + juce::String::charToString ((juce::juce_wchar) ('A' + k)) + ") " + names[type]
                       : juce::String();
        }

        if (auto* label = labels[(size_t) k].get())
            label->setText (text, juce::dontSendNotification);
    }
}

//==============================================================================
void AmpInfoPopup::visibilityChanged()
{
    // Dropping the old registration first keeps the popup from being registered twice or with a
    // former window.
    stopListening();

    if (isVisible())
    {
        shownAt = MillisecondClock::getMilliseconds();

        if (auto* top = getTopLevelComponent())
        {
            // True also reports presses on nested children, so a click anywhere in the window can
            // close the popup.
            top->addMouseListener (this, true);
            listenedTo = top;
        }

        if (isShowing())
            grabKeyboardFocus();
    }

    // Makes both amps due for a fresh read, whatever their counters said while the popup was
    // hidden.
    getWatchedObjects().resetObject (amp1Block);
    getWatchedObjects().resetObject (amp2Block);
}

void AmpInfoPopup::stopListening()
{
    if (auto* top = listenedTo.getComponent())
        top->removeMouseListener (this);

    listenedTo = nullptr;
}

// Receives the popup's own presses and, through the listener, those of the whole window.
void AmpInfoPopup::mouseDown (const juce::MouseEvent& event)
{
    if (! isVisible() || MillisecondClock::elapsedSince (shownAt) <= openingPressMs)
        return;

    // The launcher toggles the popup itself; hiding it here as well would make that toggle show it
    // again.
    if (auto* pressed = event.originalComponent; pressed != nullptr && pressed->getName() == launcherName)
        return;

    setVisible (false);
}

bool AmpInfoPopup::keyPressed (const juce::KeyPress& key)
{
    // Other keys are left unhandled so that they can travel on to the parent components.
    if (key != juce::KeyPress::escapeKey)
        return false;

    setVisible (false);
    return true;
}

void AmpInfoPopup::paint (juce::Graphics& g)
{
    g.fillAll (background);
}
