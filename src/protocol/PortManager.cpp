#include "PortManager.h"

PortManager::~PortManager()
{
    closeInput();
    closeOutput();
}

void PortManager::closeInput()
{
    const juce::ScopedLock sl (portLock);

    if (input != nullptr)
        input->stop();

    input.reset();
}

void PortManager::closeOutput()
{
    const juce::ScopedLock sl (portLock);
    output.reset();
}

bool PortManager::isInputOpen() const
{
    const juce::ScopedLock sl (portLock);
    return input != nullptr;
}

bool PortManager::isOutputOpen() const
{
    const juce::ScopedLock sl (portLock);
    return output != nullptr;
}
