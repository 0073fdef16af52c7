#pragma once

#include "LinkSupervisor.h"
#include "TickSchedule.h"
#include "platform/MillisecondClock.h"
#include "commands/MainWindowControls.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class Ded3Application;
class MainContentComponent;
class MainWindowUpdates;
class WindowPlacement;

/**
    The program's only document window. Its 33 ms tick is the editor's heartbeat: it drives the
    link supervisor (ports, pause, device events, deferred jobs), runs the device-operation engine
    and lets the panels talk to the device. It also keeps the window's size rules and title-bar
    buttons and decides whether the program may quit.

    While a device operation runs, the tick does not wait for its interval when the engine can go
    on at once: after a tick that moved the operation on, and when an operation is started or a
    reply or a worker job the engine waits for ends, the next tick runs as soon as the message
    loop gets to it. So does the tick after the one that opened the ports.

    The window's frames (the display's refresh, which wakes the message thread in any case) run
    the tick when its schedule says it is due, so that it costs no wake-up of the framework's timer
    thread or of the message thread; the timer stands in while no frames come (no display, or a
    window taken off the screen). A panel waiting for replies needs no short interval: the next
    regular tick hands them over.
*/
class MainAppWindow final : public juce::DocumentWindow,
                            public juce::ChangeBroadcaster,
                            public MainWindowControls,
                            private LinkSupervisor::Host,
                            private juce::Button::Listener,
                            private juce::Timer,
                            private juce::AsyncUpdater,
                            private juce::ApplicationCommandManagerListener
{
public:
    /** The window's background colour. */
    static constexpr juce::uint32 backgroundColour = 0xffd3d3d3;

    /** The interval of the tick while anything is live: an operation queued or running, a device
        event waiting to be handed on, a job, a shown block or dialog whose polls fall due, the
        link coming up, or the user's last click or command less than a second ago. */
    static constexpr int tickMilliseconds = 33;

    /** The interval of the tick while nothing is live: it only follows the polling thread's
        status and grid, so that an idle window wakes the program as seldom as it can. */
    static constexpr int idleTickMilliseconds = 100;

    /** The smallest scale of the window: the one at which the knob captions, 11 pixels high at
        scale 1, are 9 pixels high, the least that reads well. */
    static constexpr double minimumScale = 9.0 / 11.0;

    /** The text by which the start-up check recognises the product's MIDI inputs. */
    static constexpr const char* productPortName = "KR5";

    /** Creates the window for the application, shows it and starts the tick. */
    explicit MainAppWindow (Ded3Application& application);
    ~MainAppWindow() override;

    /** One tick: what runs every 33 ms, or every 100 ms while nothing is live. */
    void tick();

    /** Whether anything needs the tick's short interval (see tickMilliseconds). */
    bool needsLiveTicks() const;

    /** Whether the display's frames drive the tick: they run it when it falls due, and the
        window's timer only watches that they still come. */
    bool framesDriveTicks() const;

    /** True while the link is coming up: ports that have just opened wait for the next tick to
        bring the link up, the device on it is being identified and initialised, or a device
        event waits for the next tick to hand it on. Work that can wait holds back
        meanwhile, so that the ticks that carry the link on find the message thread free. */
    bool isLinkComingUp() const;

    /** Sets the function that each tick calls at its end while the link is not coming up, for
        work held back until then; empty calls nothing. */
    void setLinkSettledHandler (std::function<void()> handler) { linkSettledHandler = std::move (handler); }

    /** Whether the program may quit now; on success stores the window state and recent presets. */
    bool canQuit();

    /** The supervisor of the link to the device. */
    LinkSupervisor& getLinkSupervisor() noexcept { return *link; }

    /** Asks the tick to pause or resume communication. */
    void requestPauseToggle() override;

    /** Queues a deferred job unless it is queued already. */
    void addPendingCode (int code) override;

    /** Creates the application's tooltip window, or deletes it. */
    void setTooltipsEnabled (bool shouldBeEnabled) override;

    /** Closes and reopens the MIDI input or output (through the link supervisor). */
    void reopenMidiInput() override;
    void reopenMidiOutput() override;

    /** What hears the device manager's events on the window's behalf (the link supervisor). */
    juce::ChangeListener& getDeviceEventListener() noexcept { return *link; }

    /** Set while the device search dialog holds the ports. */
    void setCommSuspended (bool isSuspended) override;

    /** The start-up check: when more than one MIDI input carries the product's name, shows the
        device search dialog (through "Show Available Devices...") unless it shows already.
        True when more than one does. */
    bool confirmDeviceSearch();

    /** The window size that shows the content at scale 1. */
    int getDefaultWidth() const noexcept { return defaultWidth; }
    int getDefaultHeight() const noexcept { return defaultHeight; }

    /** The content's width over the default width; 1.0 without content. */
    double getZoomFactor() const;

    /** The main content's first visible dialog, or nullptr. */
    juce::Component* getVisiblePanel() const;

    /** The main content. */
    MainContentComponent* getContent() const noexcept { return content; }

    /** The content calls this for each tool panel it makes: a tool window is watched for
        presses, and the exchange window takes the link's state. */
    void panelMade (juce::Component& panel);

    /** The id of the block selected in the grid, or 0 when none is. */
    juce::uint16 getSelectedBlockId() const;

    /** "Normal Size": the default size at the current position, inside the display's user area;
        a maximised window stops being maximised. */
    void setNormalSize() override;

    /** "Full Screen": the window is maximised to the whole user area of its display, the editor
        centred in it at the largest scale that fits and the rest in the panel colour. The
        maximise button, which shows "restore" meanwhile, gives back the size from before. */
    void setFullScreen() override;

    void resized() override;
    void closeButtonPressed() override;
    void maximiseButtonPressed() override;

    //==============================================================================
    /** The update prompts and the About box. */
    MainWindowUpdates& getUpdates() const noexcept { return *updates; }

    /** "About...": the program's version and the product's web page. */
    void showAboutBox() override;

    /** True while the software update's dialog or download window shows; the link state is not
        changed meanwhile. */
    bool isUpdateWindowShowing() const override;

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void buttonClicked (juce::Button* button) override;
    void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo&) override;
    void applicationCommandListChanged() override {}
    void focusOfChildComponentChanged (FocusChangeType cause) override;
    void focusGained (FocusChangeType cause) override;
    /** Sets the tick's interval for what is live, the next tick counted from the time the
        tick that ends stood for; regular when that tick was due. */
    void scheduleNextTick (juce::uint32 tickTime, bool regular);
    /** Whether a panel waits for replies. */
    bool isAwaitingReplies() const;
    void frameShown();

    void showLinkState (bool linkUp, bool linkDropped) override;
    void showDeviceIdentified (bool identified) override;
    bool isPausedOverlayVisible() const override;
    void showPaused (bool paused) override;
    bool refusePause() override;
    void commStateChanged() override;
    void showPortSettings() override;
    bool startPendingJob (int code) override;

    void setUpSizes();
    void placeOnScreen (const juce::String& storedState);
    WindowPlacement getPlacement() const;
    juce::Rectangle<int> getUserArea() const;
    void updateMaximumSize();
    void showBusyOverlay();
    void servicePanels();
    void refreshQuickBuildPanel();
    /** Gives the command target the content, or none without content. */
    void handOverPanels();
    void listenToTitleBarButtons (bool shouldListen);
    void invokeCommand (int commandId);

    Ded3Application& app;
    MainContentComponent* content = nullptr;
    std::unique_ptr<LinkSupervisor> link;
    /** Keeps a resize by the frame or the corner to the placement's rules inside the display's
        user area. */
    struct PlacementConstrainer final : public juce::ComponentBoundsConstrainer
    {
        explicit PlacementConstrainer (const MainAppWindow& windowToUse) : window (windowToUse) {}

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;

        const MainAppWindow& window;
    };

    PlacementConstrainer constrainer { *this };
    int defaultWidth = 0, defaultHeight = 0;
    bool waitCursorShown = false;

    /** Hears every press of the mouse in the program's windows: the tick goes to its short
        interval at once. */
    struct PressWatcher final : public juce::MouseListener
    {
        explicit PressWatcher (MainAppWindow& windowToUse) : window (windowToUse) {}
        void mouseDown (const juce::MouseEvent&) override { window.noteInput(); }
        MainAppWindow& window;
    };

    /** Adds or removes the press watcher on the main window and the tool windows. */
    void watchPresses (bool shouldWatch);
    void watchPressesInToolWindows (bool shouldWatch);
    void noteInput();

    PressWatcher pressWatcher { *this };
    juce::uint32 lastInputTime = 0;

    /** How often the timer looks whether frames still come while they drive the tick. */
    static constexpr int frameWatchMilliseconds = 1000;

    /** How long without a frame before the timer drives the tick again. */
    static constexpr juce::uint32 framesLostMilliseconds = 250;

    TickSchedule schedule { (juce::uint32) tickMilliseconds, MillisecondClock::getMilliseconds() };
    std::unique_ptr<juce::VBlankAttachment> frames;
    juce::uint32 lastFrameTime = 0;
    bool framesSeen = false;
    bool awaitingReplies = false; // the panels wait for replies, and nothing else is live
    bool linkShownUp = false; // the link state the preferences last heard
    std::function<void()> linkSettledHandler;

    std::unique_ptr<MainWindowUpdates> updates;

    /** The component that brought the keyboard focus into the window last, until the window
        itself takes it. */
    juce::Component::SafePointer<juce::Component> focusedInside;

    JUCE_DECLARE_NON_COPYABLE (MainAppWindow)
};
