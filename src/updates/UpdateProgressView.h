#pragma once

#include "widgets/QELDrawableButton.h"
#include "widgets/QELLabelComponent.h"

#include <atomic>
#include <functional>

class SkinManager;
class WebDownloadThread;

/**
    The progress view that the update dialogs (the software update and the firmware update) show
    while a download runs: the skin's "progressDownloadLabel", "progressBar" and
    "progressCancelButton" on the dialog's component, and the timer that follows the download
    once a second.

    Each tick cancels the download when the window that shows the progress was closed, copies the
    progress value the download thread writes to the bar and, once all data has arrived, shows
    "Processing..." with a translucent, disabled Cancel. The first tick after the thread has ended
    stops the timer and hands the end to the owner (onFinished). Cancel cancels the download.
*/
class UpdateProgressView final : private juce::Timer,
                                 private juce::Button::Listener
{
public:
    /** The interval of the timer while a download runs. */
    static constexpr int timerMilliseconds = 1000;

    /** A view on the dialog's component, which holds the widgets. */
    explicit UpdateProgressView (juce::Component& viewComponent);

    ~UpdateProgressView() override;

    /** Builds the widget on the component, named by its "name" as its component ID, when it is
        one of the view's three; false for any other. Button captions are kept in the list. */
    bool addSkinWidget (const SkinManager& skin, const juce::XmlElement& widget, juce::OwnedArray<QELLabelComponent>& captions);

    /** Shows "Downloading update..." with Cancel enabled and the progress shown so far at 0, then
        follows the download, which must stay alive until stop() or its end. */
    void follow (WebDownloadThread& download);

    /** Stops following the download. */
    void stop();

    /** One tick of the timer (see the class). */
    void tick();

    /** Shows the progress value on the bar, with "Processing..." once it is exactly 1. */
    void showProgress();

    /** The value (0 to 1) that the download thread writes. */
    std::atomic<double>& getProgressValue() noexcept { return progress; }

    /** The progress the bar shows, copied from the value on every tick. */
    double getShownProgress() const noexcept { return shownProgress; }

    /** The widgets; each null when the skin lacks it. */
    QELLabelComponent* getLabel() const noexcept { return label.get(); }
    juce::Button* getCancelButton() const noexcept { return cancelButton.get(); }

    /** True while the window that shows the progress is on the screen; the component's own
        isShowing() unless the owner sets another test. */
    std::function<bool()> isWindowShowing;

    /** Called once the followed download has ended, after the timer has stopped. */
    std::function<void()> onFinished;

private:
    void timerCallback() override { tick(); }
    void buttonClicked (juce::Button* button) override;

    juce::Component& view;
    WebDownloadThread* followed = nullptr;
    std::atomic<double> progress { 0.0 };
    double shownProgress = 0.0;
    std::unique_ptr<QELLabelComponent> label;
    std::unique_ptr<juce::ProgressBar> bar;
    std::unique_ptr<QELDrawableButton> cancelButton;

    JUCE_DECLARE_NON_COPYABLE (UpdateProgressView)
};
