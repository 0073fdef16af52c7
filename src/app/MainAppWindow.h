#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Ded3Application;

/**
    The program's only document window.
*/
class MainAppWindow final : public juce::DocumentWindow
{
public:
    /** The window's background colour. */
    static constexpr juce::uint32 backgroundColour = 0xffd3d3d3;

    /** Creates the window for the application and shows it. */
    explicit MainAppWindow (Ded3Application& application);
    ~MainAppWindow() override;

    /** Whether the program may quit now. */
    bool canQuit();

    /** The id of the block selected in the grid, or 0 when none is. */
    int getSelectedBlockId() const noexcept { return 0; }

    void closeButtonPressed() override;

private:
    Ded3Application& app;

    JUCE_DECLARE_NON_COPYABLE (MainAppWindow)
};
