/*
 * Packs the arguments of each foot-controller request into one integer and passes it, with the
 * manager's matching operation, to startWithPackedArgument, whose result goes back to the caller.
 * The pastes then also overwrite a clipboard held by the manager. Both switch pastes share one
 * clipboard, so a record given to either replaces what the other left.
 */
#include "SwitchStarters.h"

#include "StarterArguments.h"

using StarterArguments::packPair;
using StarterArguments::startWithPackedArgument;

bool SwitchStarters::startClearLayout (int layout)
{
    return startWithPackedArgument (owner, owner.getOperations().clearLayout, layout);
}

bool SwitchStarters::startCopyLayout (int layout)
{
    return startWithPackedArgument (owner, owner.getOperations().copyLayout, layout);
}

bool SwitchStarters::startPasteLayout (int layout, const KwLayoutArray& layouts)
{
    // A refused start returns before the clipboard is touched, so its contents survive.
    if (! startWithPackedArgument (owner, owner.getOperations().pasteLayout, layout))
        return false;

    // Clearing deletes the held layouts before the copies are made, so the argument must not be
    // the clipboard itself. An empty list leaves it empty.
    auto& clipboard = owner.getClipboards().getLayoutClipboard();
    clipboard.clear();

    for (auto* source : layouts)
        clipboard.add (new KwLayout (*source));

    return true;
}

bool SwitchStarters::startClearKwSwitch (int layout, int switchIndex)
{
    return startWithPackedArgument (owner, owner.getOperations().clearSwitch, packPair (layout, switchIndex));
}

bool SwitchStarters::startCopyKwSwitch (int layout, int switchIndex)
{
    return startWithPackedArgument (owner, owner.getOperations().copySwitch, packPair (layout, switchIndex));
}

bool SwitchStarters::startPasteKwSwitch (int layout, int switchIndex, const KwSwitchRecord* record)
{
    if (! startWithPackedArgument (owner, owner.getOperations().pasteSwitch, packPair (layout, switchIndex)))
        return false;

    // Null keeps the switch already in the clipboard.
    if (record != nullptr)
        owner.getClipboards().getSwitchClipboard() = *record;

    return true;
}

bool SwitchStarters::startSwapKwSwitch (int a, int b, int c, int d)
{
    // One byte each, first argument highest: 2, 5, 7, 3 gives 0x02050703. The mask stops a
    // negative value from spilling into its neighbours (-1 becomes 0xFF), and the unsigned cast
    // keeps the top shift clear of the sign bit.
    const auto packed = ((juce::uint32) (a & 0xFF) << 24) | ((juce::uint32) (b & 0xFF) << 16)
                        | ((juce::uint32) (c & 0xFF) << 8) | (juce::uint32) (d & 0xFF);
    return startWithPackedArgument (owner, owner.getOperations().swapSwitch, (juce::int32) packed);
}

bool SwitchStarters::startClearPresetSwitch (int value)
{
    return startWithPackedArgument (owner, owner.getOperations().clearPresetSwitch, value);
}

bool SwitchStarters::startCopyPresetSwitch (int value)
{
    return startWithPackedArgument (owner, owner.getOperations().copyPresetSwitch, value);
}

bool SwitchStarters::startPastePresetSwitch (int value, const KwSwitchRecord* record)
{
    if (! startWithPackedArgument (owner, owner.getOperations().pastePresetSwitch, value))
        return false;

    if (record != nullptr)
        owner.getClipboards().getSwitchClipboard() = *record;

    return true;
}
