#pragma once

#include "PreferencesCategory.h"

class Ded3DeviceManager;
class LanguageTextFile;
class QELLabelComponent;
class QELPaintedButton;
class Z3BubbleMessage;

/**
    The Refresh page: three buttons that read again from the device the preset names, the cab
    names and the block definitions. Each starts its device operation, unless it runs (and, for
    the names, unless no device is identified); when the operation ends a bubble beside its
    button says so for a while.

    It follows the device manager for its whole life, so an operation started elsewhere also
    disables the buttons and ends with the bubble. The page changes no setting.
*/
class PrefsCacheContent : public PreferencesCategory,
                          public juce::ChangeListener
{
public:
    PrefsCacheContent (const juce::String& name, PreferencesDialog& owner);
    ~PrefsCacheContent() override;

    /** The three notes from the text store, fitted to their texts. */
    void refreshFromSettings() override;

    /** The three Refresh buttons. */
    void setControlsEnabled (bool shouldBeEnabled) override;

    /** Shows the text in the bubble at the anchor for the display time. */
    void showBubble (const juce::String& text, juce::Component& anchor);

    /** The bubble, hidden while it shows nothing. */
    Z3BubbleMessage& getBubble() const noexcept { return *bubble; }

    /** The buttons' clicks and the device manager's events. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void startRefresh (const QELPaintedButton* button);
    void handleDeviceEvent (int code);
    void showEndBubble (int textId, QELPaintedButton* anchor);

    Ded3DeviceManager* devices = nullptr;
    LanguageTextFile* texts = nullptr;

    QELLabelComponent *presetNamesNotes = nullptr, *cabNamesNotes = nullptr, *blockDefsNotes = nullptr;
    std::vector<std::unique_ptr<QELLabelComponent>> labels;
    std::unique_ptr<QELPaintedButton> presetNamesRefreshBtn, cabNamesRefreshBtn, blockDefsRefreshBtn;
    std::unique_ptr<Z3BubbleMessage> bubble;

    juce::Font bubbleFont;
    float bubbleFontHeight = 12.0f;
    juce::Colour bubbleTextColour { 0xff222222 }, bubbleBackgroundColour { 0xffbbbbbb };
    int bubbleTime = 2000;

    JUCE_DECLARE_NON_COPYABLE (PrefsCacheContent)
};
