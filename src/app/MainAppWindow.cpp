#include "MainAppWindow.h"

#include "Ded3Application.h"

namespace
{
constexpr int designWidth = 1280;
constexpr int designHeight = 932;
} // namespace

MainAppWindow::MainAppWindow (Ded3Application& application)
    : juce::DocumentWindow (application.getApplicationName(), juce::Colour (backgroundColour),
                            juce::DocumentWindow::allButtons),
      app (application)
{
    setUsingNativeTitleBar (false);

    if (const auto titleBarHeight = app.getLookAndFeel().getTitlebarHeight(); titleBarHeight > 0)
        setTitleBarHeight (titleBarHeight);

    app.setCommandTarget (app.getCommandTarget());
    setResizable (true, true);
    centreWithSize (designWidth + 2 * getBorderThickness().getLeft(),
                    designHeight + getTitleBarHeight() + getBorderThickness().getTopAndBottom());
    setVisible (true);
}

MainAppWindow::~MainAppWindow()
{
    app.setCommandTarget (nullptr);
}

bool MainAppWindow::canQuit()
{
    return true;
}

void MainAppWindow::closeButtonPressed()
{
    app.systemRequestedQuit();
}
