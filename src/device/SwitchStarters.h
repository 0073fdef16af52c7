#pragma once

#include "KwLayout.h"

#include <juce_core/juce_core.h>

class Ded3DeviceManager;

/**
    The starters of the foot controller's operations: its layouts and switches, and the per-preset
    switches. Each gives false, changing nothing, when its operation runs already; a paste that is
    given a record or layouts replaces the clipboard with them first.
*/
class SwitchStarters
{
public:
    /** The starters of a manager's operations; the manager outlives them. */
    explicit SwitchStarters (Ded3DeviceManager& ownerToUse) : owner (ownerToUse) {}

    /** The foot-controller layout operations; layout -1 means all nine. */
    bool startClearLayout (int layout);
    bool startCopyLayout (int layout);
    bool startPasteLayout (int layout, const KwLayoutArray& layouts);
    bool startClearKwSwitch (int layout, int switchIndex);
    bool startCopyKwSwitch (int layout, int switchIndex);

    /** "Paste Switch"; a given record replaces the switch clipboard first. */
    bool startPasteKwSwitch (int layout, int switchIndex, const KwSwitchRecord* record);

    bool startSwapKwSwitch (int a, int b, int c, int d);
    bool startClearPresetSwitch (int value);
    bool startCopyPresetSwitch (int value);

    /** The per-preset "Paste Switch"; a given record replaces the switch clipboard first. */
    bool startPastePresetSwitch (int value, const KwSwitchRecord* record);

private:
    Ded3DeviceManager& owner;

    JUCE_DECLARE_NON_COPYABLE (SwitchStarters)
};
