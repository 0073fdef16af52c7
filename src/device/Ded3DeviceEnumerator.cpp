/*
 * Places the search dialog, hidden, in the bounds the skin gives and, when it is closed, stores
 * how it ended and tells its listeners, who can then read the result.
 */
#include "device/Ded3DeviceEnumerator.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"

DeviceEnumerator::DeviceEnumerator (const SkinManager* skin)
{
    juce::Rectangle<int> bounds { 0, 0, 1280, 932 };

    if (auto* section = skin != nullptr ? skin->getSection ("DeviceEnumerator") : nullptr)
        if (const auto text = section->getStringAttribute ("backgroudBounds"); text.isNotEmpty())
            bounds = parseIntRectangle (text);

    setBounds (bounds);
    setUnscaledBounds (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight());
    setVisible (false);
}

void DeviceEnumerator::close (bool cancel)
{
    setWantsKeyboardFocus (false);
    setVisible (false);
    setResultAndNotify (cancel ? cancelled : chosen);
}

int DeviceEnumerator::getResult() const
{
    const juce::ScopedLock sl (resultLock);
    return result;
}

void DeviceEnumerator::setResultAndNotify (int newResult)
{
    {
        const juce::ScopedLock sl (resultLock);
        result = newResult;
    }

    // Sent after the result is stored and the lock released, so a listener that calls getResult()
    // finds the new value.
    sendChangeMessage();
}
