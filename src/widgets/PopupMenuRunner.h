#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The one way widgets show a popup menu and wait for the user's choice.

    A widget builds its juce::PopupMenu and hands it to the installed runner, which shows it and
    returns the id of the chosen item, or 0 when the menu was dismissed. The default runner shows
    the menu modally, in a nested message loop; tests install a scripted runner that answers
    without a display.

    The nested loop handles other events while the menu is open, so the widget that asked may be
    deleted before the answer comes back: a caller checks that it still exists (for instance with
    a juce::Component::SafePointer) before it uses the answer.
*/
class PopupMenuRunner
{
public:
    virtual ~PopupMenuRunner() = default;

    /** Shows the menu with the options and waits; returns the chosen item's id, 0 for none. */
    virtual int run (juce::PopupMenu menu, const juce::PopupMenu::Options& options) = 0;

    //==============================================================================
    /** Returns the runner installed for the process (message thread only). */
    static PopupMenuRunner& get();

    /** Shows the menu through the installed runner; a menu with a target component is at
        least as wide as that component. */
    static int show (juce::PopupMenu menu, const juce::PopupMenu::Options& options);

    /** Replaces the process's runner for as long as this object lives. */
    class ScopedOverride
    {
    public:
        explicit ScopedOverride (PopupMenuRunner& replacement);
        ~ScopedOverride();

    private:
        PopupMenuRunner* previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOverride)
    };
};

/** The default runner: JUCE's modal PopupMenu::showMenu(). */
class ModalPopupMenuRunner final : public PopupMenuRunner
{
public:
    int run (juce::PopupMenu menu, const juce::PopupMenu::Options& options) override;
};
