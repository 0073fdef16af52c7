/*
 * Starts the JUCE application through a factory that prepares the X11 window manager atoms before
 * the application object is built.
 */
#include "app/ZibEditApplication.h"
#include "desktop/X11Atoms.h"

namespace
{
juce::JUCEApplicationBase* createApplication()
{
    prepareX11WindowManagerAtoms();
    return new ZibEditApplication();
}
} // namespace

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
