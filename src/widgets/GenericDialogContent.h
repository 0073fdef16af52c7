#pragma once

#include "widgets/LookAndFeelStyles.h"
#include "widgets/QELToggleButton.h"

/**
    The body of a small skinned information dialog (the About box): an optional logo, an
    optional icon, a centred multi-line message, an optional hyperlink, an optional second text
    and one button, styled by the skin section "GenericDialog" (GenericDialogStyle). It sizes
    itself to its content, growing only in width, and closes its dialog window when the button is
    pressed or Return, Escape or Space is typed.

    The button is an image toggle (QELToggleButton) that shows the style's up image, its down
    image once pressed, and its caption in the style's label colours; a click, Return or an arrow
    key on it closes the dialog, Space is left to the body. The hyperlink opens its address
    through the process's ExternalLauncher, so only http and https addresses are ever opened.

    Closing means the close button of the nearest DialogWindow around the body; outside one it
    does nothing.
*/
class GenericDialogContent final : public juce::Component,
                                   private juce::ChangeListener
{
public:
    /** The icons of the style. */
    enum IconKind
    {
        noIcon = 0,
        stopIcon = 1,
        smallStopIcon = 2,
        questionIcon = 3,
        smallQuestionIcon = 4,
        warningIcon = 5,
        smallWarningIcon = 6
    };

    /** The colour of a body whose style is not valid (the skin has no "GenericDialog"). */
    static constexpr juce::uint32 invalidStyleColour = 0xff828384;

    /** A body of 390 x 245 with the style's button and a hidden hyperlink; a style that is not
        valid gives neither. */
    explicit GenericDialogContent (const GenericDialogStyle& style);
    ~GenericDialogContent() override;

    /** The icon shown at the left; set it before the next layout. */
    int iconKind = noIcon;

    void setMessage (const juce::String& text);
    const juce::String& getMessage() const noexcept { return message; }

    /** Shows the text as a link to the address; an empty text hides the link. */
    void setHyperlink (const juce::String& text, const juce::String& url);
    const juce::String& getHyperlinkText() const noexcept { return hyperlinkText; }
    const juce::String& getHyperlinkUrl() const noexcept { return hyperlinkUrl; }

    /** A second text below the message and the link; empty for none. */
    void setExtraText (const juce::String& text);

    /** Whether the dialog offers one button only. The body has the one button in either mode. */
    void setOneButtonMode (bool shouldHaveOneButton) noexcept { oneButtonMode = shouldHaveOneButton; }
    bool isOneButtonMode() const noexcept { return oneButtonMode; }

    /** The button's caption: the name of its parameter interface, which its label shows. */
    void setButtonText (const juce::String& text);
    const juce::String& getButtonText() const noexcept { return buttonText; }

    void showLogo();
    void clearIcon();

    /** The style image of the icon kind; none for kind 0 or an invalid style. */
    juce::Image getIconImage() const;

    /** Places the logo, text, link and button and sizes the body: as wide as its widest line
        (with room for the icon), its link or its second text need, never narrower than before. */
    void updateLayout();

    juce::Rectangle<int> getTextBounds() const noexcept { return textBounds; }
    juce::Rectangle<int> getLogoBounds() const noexcept { return logoBounds; }
    QELToggleButton* getButton() const noexcept { return button.get(); }
    juce::HyperlinkButton* getHyperlinkButton() const noexcept { return hyperlink.get(); }

    void paint (juce::Graphics& g) override;

    /** Return, Escape and Space (with any modifiers) close the dialog. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    /** A toggle of the button, by a click or a key, closes the dialog. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void closeDialog();
    int getTextFontSize() const;

    const GenericDialogStyle style;
    bool logoShown = false;
    bool oneButtonMode = false;
    juce::String message, hyperlinkText, hyperlinkUrl, extraText;
    juce::String buttonText { "Close" };
    juce::Rectangle<int> logoBounds, iconBounds, textBounds, extraBounds;
    std::unique_ptr<QELToggleButton> button;
    std::unique_ptr<juce::HyperlinkButton> hyperlink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericDialogContent)
};
