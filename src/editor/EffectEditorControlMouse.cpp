/*
 * Shows and hides the value bubble of a QELRotaryKnob and passes drags on to the panel's menus.
 * Enter and exit both go through showValueBubble(), which also decides whether the bubble may
 * appear; mouseUp() leaves a time in knobMouseUpTime that the next mouseEnter() reads.
 */
#include "EffectEditorControlMouse.h"

#include "EffectEditorContent.h"
#include "EffectEditorMenus.h"
#include "controls/ParamValueBubble.h"
#include "platform/MillisecondClock.h"
#include "widgets/QELRotaryKnob.h"

//==============================================================================
void EffectEditorControlMouse::mouseEnter (const juce::MouseEvent& event)
{
    if (auto* knob = dynamic_cast<QELRotaryKnob*> (event.eventComponent))
        if (MillisecondClock::distance (MillisecondClock::getMilliseconds(), knobMouseUpTime) > 10)
            showValueBubble (true, knob);
}

void EffectEditorControlMouse::mouseExit (const juce::MouseEvent& event)
{
    if (auto* knob = dynamic_cast<QELRotaryKnob*> (event.eventComponent))
        showValueBubble (false, knob);
}

void EffectEditorControlMouse::mouseUp (const juce::MouseEvent& event)
{
    const auto onKnob = dynamic_cast<QELRotaryKnob*> (event.eventComponent) != nullptr;
    // After a release on a knob, an enter up to 10 ms later shows no bubble; a release on another
    // control puts back the initial 0.
    knobMouseUpTime = onKnob ? MillisecondClock::getMilliseconds() : 0;
}

void EffectEditorControlMouse::mouseDrag (const juce::MouseEvent& event)
{
    owner.menus->startPerformDrag (event);
}

void EffectEditorControlMouse::showValueBubble (bool show, juce::Component* component)
{
    auto* knob = dynamic_cast<QELRotaryKnob*> (component);
    // The null test guards the calls on knob under if (show). A refused show does not return: it
    // ends in showDelayed (false).
    show = show && knob != nullptr && ! knob->isTextEntryActive();

    auto* bubble = owner.widgets.valueBubble.get();

    if (bubble == nullptr)
        return;

    if (show)
    {
        // Centred, with the bottom edge on the knob's top: knob x 100 and width 40 with bubble
        // width 60 give x = 100 + 20 - 30 = 90.
        bubble->setBounds (knob->getX() + knob->getWidth() / 2 - bubble->getWidth() / 2, knob->getY() - bubble->getHeight(),
                           bubble->getWidth(), bubble->getHeight());
        bubble->setAlwaysOnTop (true);
        bubble->toFront (false);
        bubble->setParamText ({});
        bubble->setValueText (knob->getValueText());
        bubble->paramId = knob->getParamId();
    }

    bubble->showDelayed (show);
}

