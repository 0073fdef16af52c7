#pragma once

#include "skin/FieldProperties.h"
#include "updates/vbFirmwarePanelLnF.h"
#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"
#include "widgets/RectTextButton.h"

#include <array>

class SkinManager;

/**
    The widgets and decorations of the firmware utility's window, read from the skin section
    "VandrelBotDialog": each "Widget" child by its name. A widget the skin lacks stays null and
    every rule skips it. Each widget's component id is its skin name.
*/
struct VandrelBotWidgets
{
    VandrelBotWidgets();
    ~VandrelBotWidgets();

    /** Builds every widget of the skin's section as a visible child of the window, which hears
        every button. Nothing without the section. */
    void build (SkinManager& skin, juce::Component& window, juce::Button::Listener& listener, bool hideLegacy);

    /** Paints the background, its gradient and field, and the step circles unless a panel shows. */
    void paintBackground (juce::Graphics& g, int windowWidth, bool panelShown) const;

    /** The wizard's controls, which a panel hides. */
    juce::Array<juce::Component*> getWizardControls() const;

    std::unique_ptr<RectTextButton> btnTabSend, btnTabRecv, ddDevice, ddInput, ddOutput, btnBrowse, btnShowFile,
        btnBegin, btnCancel, btnCopyright, btnCheckUpdate;
    std::array<std::unique_ptr<QELLabelComponent>, 4> labelStep, labelDescription;
    std::unique_ptr<QELLabelComponent> labelConnected, labelBufDelay, labelProgress;
    std::unique_ptr<QELPaintedButton> btnFirmwareAvailable, btnFirmwareReady, btnRecvHelp;
    std::unique_ptr<QELDrawableButton> btnManual, btnVideo, btnForum, btnSupport;
    std::unique_ptr<juce::TextEditor> editorDirectory;
    std::unique_ptr<QELProgressBar> progressBar;
    std::unique_ptr<juce::ToggleButton> checkHideLegacyDevices;
    std::unique_ptr<juce::Slider> sliderBufDelay;
    std::unique_ptr<juce::Drawable> svgHelpBalloon, svgBot, svgBotEyeLids, svgBotEyes, svgTitle, checkConnected,
        checkInput, checkOutput, checkTransmit, imgLogo;

    vbFirmwarePanelLnF checkBoxLook;

    juce::Colour backgroundColour;
    juce::Rectangle<int> gradientBounds;
    juce::Colour gradientColour1, gradientColour2;
    FieldProperties backgroundField;

    /** One of the four step circles. */
    struct Circle
    {
        juce::Rectangle<float> bounds;
        juce::Colour colour;
    };
    std::array<Circle, 4> circles;

    juce::Rectangle<int> dropTargetBounds;
    juce::Colour dropTargetColour;

    JUCE_DECLARE_NON_COPYABLE (VandrelBotWidgets)
};
