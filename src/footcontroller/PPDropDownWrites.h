#pragma once

class EffectManager;
class Z3ComponentComm;
class Z3DropDownCtrl;

/**
    The writes of the per-preset switch editor's drop-downs: a chosen item, a typed custom label,
    the steps and the reset, each written to the device through the editor's link.
*/
class PPDropDownWrites
{
public:
    /** Writes through the editor's link; the steps and resets use the effect definitions (which
        may be null: then they write nothing). */
    PPDropDownWrites (Z3ComponentComm& commToUse, const EffectManager* effectsToUse);

    /** Writes the change the drop-down reports: its chosen item, its custom label's characters,
        or the step or reset it asks for; nothing for a typed value. */
    void handleChange (Z3DropDownCtrl& dropDown);

private:
    void writeControlValue (Z3DropDownCtrl& dropDown);

    Z3ComponentComm& comm;
    const EffectManager* const effects;
};
