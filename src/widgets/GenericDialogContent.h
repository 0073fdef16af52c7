#pragma once

#include "widgets/LookAndFeelStyles.h"

/**
    The body of a small skinned information dialog (the About box): an optional logo, an
    optional icon, a centred multi-line message, an optional hyperlink, an optional second text
    and one button, styled by the skin section "GenericDialog" (GenericDialogStyle). It sizes
    itself to its content, growing only in width, and closes its dialog window when the button is
    pressed or Return, Escape or Space is typed.

    The hyperlink opens its address through the process's ExternalLauncher, so only http and
    https addresses are ever opened.

    This is the body's first form: its button is a plain image button with the skin's caption
    drawn over it.
*/
class GenericDialogContent final : public juce::Component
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
    const juce::String& getExtraText() const noexcept { return extraText; }

    /** Whether the dialog offers one button only. The body has the one button in either mode. */
    void setOneButtonMode (bool shouldHaveOneButton) noexcept { oneButtonMode = shouldHaveOneButton; }
    bool isOneButtonMode() const noexcept { return oneButtonMode; }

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
    juce::Button* getButton() const noexcept { return button.get(); }
    juce::HyperlinkButton* getHyperlinkButton() const noexcept { return hyperlink.get(); }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    /** Return, Escape and Space (with any modifiers) close the dialog. */
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void closeDialog();
    int getTextFontSize() const;

    const GenericDialogStyle style;
    bool logoShown = false;
    bool oneButtonMode = false;
    juce::String message, hyperlinkText, hyperlinkUrl, extraText;
    juce::String buttonText { "Close" };
    juce::Rectangle<int> logoBounds, iconBounds, textBounds, extraBounds;
    std::unique_ptr<juce::ImageButton> button;
    std::unique_ptr<juce::HyperlinkButton> hyperlink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenericDialogContent)
};
