/*
 * Runs a table of drags and a table of wheel moves on both kinds of knob through KnobUnderTest,
 * which hides the concrete type behind a component, a parameter pointer and two functions. Each
 * case builds a fresh knob, attaches a ChangeRecorder, holds the modifier keys and calls the mouse
 * callbacks directly. It then compares the angle and, once pending messages have run, the kinds of
 * change reported. Angles are radians clockwise from straight up.
 */
#include "support/WidgetTesting.h"
#include "widgets/QELFlatKnob.h"
#include "widgets/QELRotaryKnob.h"

using namespace WidgetTesting;

// The rotary knob and the flat knob turn by one drag model and step by one wheel rule: every
// case of these tables runs on both.

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

/** Holds the framework's current modifier keys for its lifetime. */
struct ScopedModifiers
{
    // The tests put ctrl and alt only into this global state, not into the mouse events they
    // build, so a knob has to see the keys here.
    explicit ScopedModifiers (int flags) : previous (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys (flags);
    }

    ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = previous; }

    juce::ModifierKeys previous;
};

/** The angle of both knobs before a case: 0.6 of a 300 degree sweep about straight up. */
constexpr float startAngle = pi / 6.0f;

/** A knob of either kind over a 300 degree sweep at the start angle, with a point that starts a
    drag and the centre its circular drag turns about. */
struct KnobUnderTest
{
    // Owns the knob. The pointer and both functions below refer to the same object, so they are
    // valid only while this lives.
    std::unique_ptr<juce::Component> component;
    QELEffectParam* param = nullptr;
    std::function<float()> angle;
    std::function<void (int)> setMode;
    juce::Point<float> grip, centre;
};

KnobUnderTest rotaryKnob()
{
    auto knob = std::make_unique<QELRotaryKnob>();
    knob->setBounds (0, 0, 83, 136);
    knob->setKnobDrawables (nullptr, {}, nullptr, { 18.4f, 36.9f, 46.2f, 46.2f });
    knob->setSweepAngle (300.0f);
    // 0.6 of the sweep is 0.6 * 300 - 150 = 30 degrees, the pi / 6 of startAngle.
    knob->setValue (0.6f, {});
    knob->setVisible (true);
    // Taken before the move below, which leaves knob empty.
    auto* raw = knob.get();
    return { std::move (knob), raw, [raw] { return raw->getAngle(); }, [raw] (int mode) { raw->setKnobMode (mode); },
             { 41.0f, 60.0f }, { 41.0f, 68.0f } };
}

KnobUnderTest flatKnob()
{
    auto knob = std::make_unique<QELFlatKnob>();
    knob->setBounds (0, 0, 80, 100);
    QELFlatKnob::Look look;
    look.knobRect = { 10.0f, 10.0f, 60.0f, 60.0f };
    knob->setLook (look);
    knob->setAngleRange (-150.0f * pi / 180.0f, 150.0f * pi / 180.0f);
    knob->setProportion (0.6f);
    knob->setVisible (true);
    auto* raw = knob.get();
    // The grip is the middle of knobRect, but the circular centre is the middle of the whole 80 by
    // 100 component, 10 pixels lower. The rotary knob's two points differ in the same way, by 8
    // pixels.
    return { std::move (knob), raw, [raw] { return raw->getAngle(); }, [raw] (int mode) { raw->setKnobMode (mode); },
             { 40.0f, 40.0f }, { 40.0f, 50.0f } };
}

using KnobMaker = KnobUnderTest (*)();
const std::pair<const char*, KnobMaker> bothKnobs[] = { { "rotary", rotaryKnob }, { "flat", flatKnob } };

std::vector<int> kindsAfterMessages (ChangeRecorder<QELEffectParam>& recorder)
{
    pumpMessages();
    return recorder.kinds;
}
} // namespace

TEST (KnobDragModel, BothKnobsTurnByTheSameDrag)
{
    struct Case
    {
        const char* what;
        // Mode 0 drags linearly and mode 1 in a circle, unless alt swaps them.
        int mode, keys;
        bool fromCentre; ///< the move is from the centre and the angle absolute, else from the grip and a turn
        juce::Point<float> move;
        float angle;
    };

    // A linear drag adds up the pixels moved right and up, at 1.5 / 180 radians each, or 0.1 / 180
    // with ctrl: 30 left and 30 down make -60 pixels, so -0.5 radians. A circular drag takes the
    // pointer's direction from the centre. The move { 3, 4 } is exactly 5 pixels long and expects
    // straight up, neither the start angle nor the 143 degrees it points at.
    const Case cases[] = {
        { "right turns clockwise", 0, 0, false, { 100.0f, 0.0f }, 100.0f * 1.5f / 180.0f },
        { "so does up", 0, 0, false, { 0.0f, -100.0f }, 100.0f * 1.5f / 180.0f },
        { "left and down turn back", 0, 0, false, { -30.0f, 30.0f }, -60.0f * 1.5f / 180.0f },
        { "fine keys", 0, juce::ModifierKeys::ctrlModifier, false, { 100.0f, 0.0f }, 100.0f * 0.1f / 180.0f },
        { "circular follows the pointer", 1, 0, true, { 30.0f, 0.0f }, pi / 2.0f },
        { "circular across the top", 1, 0, true, { -30.0f, -30.0f }, -pi / 4.0f },
        { "circular within 5 px of the centre", 1, 0, true, { 3.0f, 4.0f }, 0.0f },
        { "alternate keys swap linear to circular", 0, juce::ModifierKeys::altModifier, true, { 30.0f, 0.0f }, pi / 2.0f },
        { "and circular to linear", 1, juce::ModifierKeys::altModifier, false, { 100.0f, 0.0f }, 100.0f * 1.5f / 180.0f },
    };

    for (const auto& [name, make] : bothKnobs)
    {
        for (const auto& c : cases)
        {
            auto knob = make();
            knob.setMode (c.mode);
            auto& component = *knob.component;
            ChangeRecorder<QELEffectParam> recorder (*knob.param);
            const ScopedModifiers keys (c.keys);

            component.mouseDown (mouseEventAt (component, knob.grip, juce::ModifierKeys::leftButtonModifier));
            const auto to = (c.fromCentre ? knob.centre : knob.grip) + c.move;
            component.mouseDrag (mouseEventAt (component, to, juce::ModifierKeys::leftButtonModifier));

            EXPECT_NEAR (knob.angle(), c.fromCentre ? c.angle : startAngle + c.angle, 0.0001f) << name << ": " << c.what;
            // A single kind means that the press reports nothing and the one move reports once.
            EXPECT_EQ (kindsAfterMessages (recorder), std::vector<int> { ParamChangeKind::continuousChange })
                << name << ": " << c.what;
        }
    }
}

TEST (KnobDragModel, BothKnobsStepByTheSameWheel)
{
    struct Case
    {
        float delta;
        bool reversed, enabled;
        int keys, stepMode;
        std::vector<int> kinds;
    };

    // Step mode 1 is coarse and 2 is fine, and ctrl makes a coarse step fine. Reversing turns the
    // same positive delta into a step down. A disabled wheel reports nothing.
    const Case cases[] = {
        { 0.5f, false, true, 0, 1, { ParamChangeKind::stepUpCoarse } },
        { -0.5f, false, true, 0, 1, { ParamChangeKind::stepDownCoarse } },
        { 0.5f, true, true, 0, 1, { ParamChangeKind::stepDownCoarse } },
        { 0.5f, false, true, juce::ModifierKeys::ctrlModifier, 1, { ParamChangeKind::stepUpFine } },
        { -0.5f, false, true, 0, 2, { ParamChangeKind::stepDownFine } },
        { 0.5f, false, false, 0, 1, {} },
    };

    for (const auto& [name, make] : bothKnobs)
    {
        for (const auto& c : cases)
        {
            auto knob = make();
            knob.param->setWheelReversed (c.reversed);
            knob.param->setWheelEnabled (c.enabled);
            knob.param->setWheelStepMode (c.stepMode);
            ChangeRecorder<QELEffectParam> recorder (*knob.param);
            const ScopedModifiers keys (c.keys);

            knob.component->mouseWheelMove (mouseEventAt (*knob.component, knob.grip), wheelDelta (c.delta));

            EXPECT_EQ (kindsAfterMessages (recorder), c.kinds) << name << ": " << c.delta << " " << c.reversed;
            EXPECT_NEAR (knob.angle(), startAngle, 0.0001f) << name << ": the owner moves the knob, not the wheel";
        }
    }
}
