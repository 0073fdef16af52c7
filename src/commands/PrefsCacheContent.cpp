/*
 * Starts three refresh operations on the device and reports their end. A button's change message
 * reaches changeListenerCallback(), which calls startRefresh(); that start changes no control
 * itself. The device manager's events come in through the same callback, and handleDeviceEvent()
 * disables the buttons on a start code and, on an end code, enables them again, with a bubble for
 * the three refreshes. The button state therefore follows the manager's events and not the clicks.
 */
#include "PrefsCacheContent.h"

#include "controls/Z3BubbleMessage.h"
#include "device/KR5DeviceManager.h"
#include "settings/LanguageTextFile.h"
#include "skin/KR5SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"

namespace
{
namespace Event = DeviceEvent;

/** The texts of the text store: the three notes and the three bubbles. */
enum TextId
{
    // The ids are passed to LanguageTextFile::getText(), so they must agree with the numbering of
    // the text store.
    cabNamesNotesText = 41,
    presetNamesNotesText = 42,
    blockDefsNotesText = 43,
    cabNamesRefreshedText = 44,
    presetNamesRefreshedText = 45,
    blockDefsRefreshedText = 46
};

// Each start code here has its end code in the switch of handleDeviceEvent(). A start added
// without its end would leave the buttons disabled until some other operation ended.
constexpr int disablingEvents[] = { Event::queryDeviceVersionStarted, Event::initializationStarted,
                                    Event::queryAllParamDefinitionsStarted, Event::refreshPresetNamesStarted,
                                    Event::refreshCabinetNamesStarted };
} // namespace

PrefsCacheContent::PrefsCacheContent (const juce::String& name, PreferencesDialog& owner)
    : PreferencesCategory (name, owner),
      devices (KR5DeviceManager::getInstanceWithoutCreating()),
      texts (LanguageTextFile::getInstanceWithoutCreating()),
      bubble (std::make_unique<Z3BubbleMessage>())
{
    const auto* skin = KR5SkinManager::getInstanceWithoutCreating();
    const auto* section = skin != nullptr ? skin->getSection ("PreferencesCache") : nullptr;

    for (auto* labelName : { "presetNamesLabel", "presetNamesNotes", "cabNamesLabel", "cabNamesNotes",
                             "blockDefsLabel", "blockDefsNotes" })
    {
        if (auto label = createLabel (skin, section, labelName))
            labels.push_back (std::move (label));
    }

    // The labels vector owns the notes; these are plain pointers to them, looked up by name, so
    // the loop has to run first. A note that is absent or of another type gives null.
    presetNamesNotes = dynamic_cast<QELLabelComponent*> (findChildWidget ("presetNamesNotes"));
    cabNamesNotes = dynamic_cast<QELLabelComponent*> (findChildWidget ("cabNamesNotes"));
    blockDefsNotes = dynamic_cast<QELLabelComponent*> (findChildWidget ("blockDefsNotes"));

    presetNamesRefreshBtn = createPaintedButton (skin, section, "presetNamesRefreshBtn", this);
    cabNamesRefreshBtn = createPaintedButton (skin, section, "cabNamesRefreshBtn", this);
    blockDefsRefreshBtn = createPaintedButton (skin, section, "blockDefsRefreshBtn", this);

    // The skin is used unchecked inside this block: a section exists only when there is a skin,
    // and findWidget() is relied on to return null for a null section.
    if (const auto* look = findWidget (section, "snapshotBubble"))
    {
        bubbleFont = skin->getFont (look->getStringAttribute ("font"));
        bubbleFont.setBold (look->getBoolAttribute ("fontBold"));
        // The member is passed as its own default, so a missing attribute keeps the header's
        // value: 12 for the height here, 2000 for the time below.
        bubbleFontHeight = (float) look->getDoubleAttribute ("fontSize", bubbleFontHeight);
        bubbleTime = look->getIntAttribute ("bubblePopTime", bubbleTime);

        // A colour is parsed just when its attribute is set; otherwise the default from the header
        // stays.
        if (isSkinAttributeSet (*look, "fontColor"))
            bubbleTextColour = parseSkinColour (look->getStringAttribute ("fontColor"));

        if (isSkinAttributeSet (*look, "backgroundColor"))
            bubbleBackgroundColour = parseSkinColour (look->getStringAttribute ("backgroundColor"));
    }

    // The colours go to the bubble after the skin values are read, or it would keep the defaults.
    // The outline is the text colour at half opacity.
    bubble->setColour (juce::BubbleComponent::backgroundColourId, bubbleBackgroundColour);
    bubble->setColour (juce::BubbleComponent::outlineColourId, bubbleTextColour.withAlpha (0.5f));
    addChildComponent (*bubble);

    // Registration comes last, so that an event finds the buttons and the bubble in place.
    if (devices != nullptr)
        devices->addChangeListener (this);
}

PrefsCacheContent::~PrefsCacheContent()
{
    // Otherwise the manager would keep a pointer to a destroyed page and call it at its next
    // change.
    if (devices != nullptr)
        devices->removeChangeListener (this);

    // The buttons are members and still exist during this body, so the page can leave their
    // listener lists here.
    for (auto* button : { presetNamesRefreshBtn.get(), cabNamesRefreshBtn.get(), blockDefsRefreshBtn.get() })
        if (button != nullptr)
            button->removeChangeListener (this);
}

void PrefsCacheContent::refreshFromSettings()
{
    if (texts == nullptr)
        return;

    const std::pair<QELLabelComponent*, int> notes[] = { { presetNamesNotes, presetNamesNotesText },
                                                         { cabNamesNotes, cabNamesNotesText },
                                                         { blockDefsNotes, blockDefsNotesText } };

    for (const auto& [label, id] : notes)
    {
        juce::String text;

        // A text missing from the store leaves the label as it was, width included.
        if (label != nullptr && texts->getText (id, text))
        {
            label->setText (text, juce::dontSendNotification);
            label->fitWidthToText();
        }
    }
}

void PrefsCacheContent::setControlsEnabled (bool shouldBeEnabled)
{
    for (auto* button : { presetNamesRefreshBtn.get(), cabNamesRefreshBtn.get(), blockDefsRefreshBtn.get() })
        if (button != nullptr)
            button->setEnabled (shouldBeEnabled);
}

void PrefsCacheContent::showBubble (const juce::String& text, juce::Component& anchor)
{
    // The dialog's transform scales the page and its bubble, so the base height is the one to use.
    juce::AttributedString attributed;
    attributed.append (text, bubbleFont.withHeight (bubbleFontHeight), bubbleTextColour);
    attributed.setJustification (juce::Justification::centred);

    bubble->toFront (false);
    // The bounds are relative to the anchor's parent, so they suit the bubble as long as both are
    // children of this page.
    bubble->showAt (anchor.getBounds(), attributed, bubbleTime);
}

void PrefsCacheContent::showEndBubble (int textId, QELPaintedButton* anchor)
{
    juce::String text;

    if (texts != nullptr && anchor != nullptr && texts->getText (textId, text))
        showBubble (text, *anchor);
}

//==============================================================================
void PrefsCacheContent::startRefresh (const QELPaintedButton* button)
{
    if (devices == nullptr)
        return;

    // Each start refuses while its operation runs; the name refreshes also refuse until the
    // device is identified.
    if (button == presetNamesRefreshBtn.get())
        devices->getNames().startRefreshPresetNames();
    else if (button == cabNamesRefreshBtn.get())
        devices->getCabinets().startRefreshCabNames (false);
    else if (button == blockDefsRefreshBtn.get())
        devices->getNames().startQueryAllParamDefinitions();
}

void PrefsCacheContent::handleDeviceEvent (int code)
{
    if (DeviceEventSlot::isEventOneOf (code, disablingEvents))
    {
        setControlsEnabled (false);
        return;
    }

    switch (code)
    {
        // These two ends have no bubble, but they must reach the enabling call below the switch.
        case Event::queryDeviceVersionEnded:
        case Event::initializationEnded:
            break;

        case Event::queryAllParamDefinitionsEnded:
            showEndBubble (blockDefsRefreshedText, blockDefsRefreshBtn.get());
            break;

        case Event::refreshPresetNamesEnded:
            showEndBubble (presetNamesRefreshedText, presetNamesRefreshBtn.get());
            break;

        case Event::refreshCabinetNamesEnded:
            showEndBubble (cabNamesRefreshedText, cabNamesRefreshBtn.get());
            break;

        // An unrelated event returns here, so it cannot enable the buttons while an operation is
        // running.
        default:
            return;
    }

    setControlsEnabled (true);
}

void PrefsCacheContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (devices != nullptr && source == devices)
    {
        // A change message carries no data, so the code is read back from the manager.
        handleDeviceEvent (devices->getEvents().getEventCode());
        return;
    }

    // Any other source is tried as a painted button; a change kind other than discreteChange
    // starts nothing.
    if (auto* button = dynamic_cast<QELPaintedButton*> (source);
        button != nullptr && button->getChangeKind() == ParamChangeKind::discreteChange)
        startRefresh (button);
}
