/*
 * Polls a running download from a timer and turns what it finds into widget states. The download
 * thread writes one atomic number; showProgress() copies it into the plain double that the bar
 * draws from, so the bar does not read the shared value itself. The widgets are built first,
 * follow() starts the polling, and stop() ends it, called by the owner or by the tick that finds
 * the thread ended.
 */
#include "UpdateProgressView.h"

#include "UpdateSkinWidgets.h"
#include "WebDownloadThread.h"
#include "skin/SkinValues.h"

namespace
{
constexpr auto downloadingText = "Downloading update...";
constexpr auto processingText = "Processing...";
} // namespace

UpdateProgressView::UpdateProgressView (juce::Component& viewComponent)
    : view (viewComponent)
{
}

UpdateProgressView::~UpdateProgressView()
{
    stop();
}

bool UpdateProgressView::addSkinWidget (const SkinManager& skin, const juce::XmlElement& widget,
                                        juce::OwnedArray<QELLabelComponent>& captions)
{
    const auto name = widget.getStringAttribute ("name");
    // Stays null for a name that is not one of the three, which gives the false result below.
    juce::Component* added = nullptr;

    if (name == "progressDownloadLabel")
    {
        label = UpdateSkinWidgets::createLabel (skin, widget);
        label->setText (downloadingText, juce::dontSendNotification);
        added = label.get();
    }
    else if (name == "progressBar")
    {
        // The bar keeps a reference to shownProgress, which is declared before it and so is
        // destroyed after it.
        bar = std::make_unique<juce::ProgressBar> (shownProgress);
        bar->setColour (juce::ProgressBar::foregroundColourId, parseSkinHexColour (widget.getStringAttribute ("foregroundColor")));
        bar->setColour (juce::ProgressBar::backgroundColourId, parseSkinHexColour (widget.getStringAttribute ("backgroundColor")));
        bar->setBounds (parseIntRectangle (widget.getStringAttribute ("bounds")));
        added = bar.get();
    }
    else if (name == "progressCancelButton")
    {
        cancelButton = UpdateSkinWidgets::createButton (skin, widget, captions);
        cancelButton->addListener (this);
        added = cancelButton.get();
    }

    if (added == nullptr)
        return false;

    added->setComponentID (name);
    view.addAndMakeVisible (added);
    return true;
}

//==============================================================================
void UpdateProgressView::follow (WebDownloadThread& download)
{
    followed = &download;
    shownProgress = 0.0;

    if (label != nullptr)
        label->setText (downloadingText, juce::dontSendNotification);

    UpdateSkinWidgets::setTranslucentDisabled (cancelButton.get(), false);
    startTimer (timerMilliseconds);
}

void UpdateProgressView::stop()
{
    stopTimer();
    followed = nullptr;
}

void UpdateProgressView::tick()
{
    if (followed == nullptr)
    {
        stopTimer();
        return;
    }

    // The window that shows the progress was closed: that is a cancel.
    if (! (isWindowShowing ? isWindowShowing() : view.isShowing()))
        followed->cancel();

    showProgress();

    // After a cancel the ticks go on until the thread has stopped, so onFinished is called for a
    // cancelled download too.
    if (followed->isThreadRunning())
        return;

    // Stopping first lets onFinished call follow() again; the other way round, this would stop the
    // new download's timer.
    stop();

    if (onFinished)
        onFinished();
}

void UpdateProgressView::showProgress()
{
    shownProgress = progress;

    // Needs the exact value: at 0.999 the text and Cancel stay as they are.
    if (shownProgress == 1.0)
    {
        if (label != nullptr)
            label->setText (processingText, juce::dontSendNotification);

        UpdateSkinWidgets::setTranslucentDisabled (cancelButton.get(), true);
    }

    if (bar != nullptr)
        bar->repaint();
}

void UpdateProgressView::buttonClicked (juce::Button* button)
{
    if (button == cancelButton.get() && followed != nullptr)
        followed->cancel();
}
