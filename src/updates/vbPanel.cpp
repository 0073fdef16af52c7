/*
 * Gives each panel its place and background, and passes accept and cancel to the listener only
 * once the panel's own check agrees.
 */
#include "updates/vbPanel.h"

void vbPanel::Listener::sendFileData (const juce::MemoryBlock&)
{
}

void vbPanel::Listener::cancelTransfer()
{
}

vbPanel::vbPanel()
{
    // Opaque obliges paint() to cover the whole area, which its solid fill does.
    setOpaque (true);
    setBounds (250, 50, 550, 465);
}

void vbPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fillColour));
}

void vbPanel::reportAccepted()
{
    if (canAccept() && listener != nullptr)
        listener->panelAccepted();
}

void vbPanel::reportCancelled()
{
    if (canCancel() && listener != nullptr)
        listener->panelCancelled();
}
