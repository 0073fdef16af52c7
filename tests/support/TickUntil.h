#pragma once

/**
    The wait of every fixture that steps a clock: takes one step (a tick of whatever the fixture
    drives) until the condition holds, at most maximumSteps times. True when the condition held,
    checked once more after the last step.

    A fixture keeps its own tick() and passes it in, e.g.
    `return TestTicks::tickUntil (condition, [this] { tick(); }, maximumTicks);`.
*/
namespace TestTicks
{
template <typename Condition, typename Step>
bool tickUntil (Condition&& condition, Step&& step, int maximumSteps)
{
    for (int i = 0; i < maximumSteps; ++i)
    {
        if (condition())
            return true;

        step();
    }

    return condition();
}
} // namespace TestTicks
