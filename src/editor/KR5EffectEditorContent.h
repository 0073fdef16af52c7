#pragma once

#include "EffectEditorContent.h"

class KR5PageReactions;

/** The KR5's block editor panel: the block switch, the device's pseudo-parameters, the cab
    picker and the reactions of the pages to the values that arrive. */
class KR5EffectEditorContent final : public EffectEditorContent
{
public:
    /** Builds the panel inside the host window (which may be null) on the program's services. */
    explicit KR5EffectEditorContent (EffectEditorHost* window = nullptr);

    /** Builds the panel on the given device services and the program's other services. */
    KR5EffectEditorContent (EffectEditorHost* window, const Services& deviceServices);
    ~KR5EffectEditorContent() override;

    /** Makes the block current: on a switch it chooses the type drop-down's parameter by
        model and firmware, clears the undo history and the page, and refreshes the header; with
        refresh it asks for the block again. An amplifier is told it is shown on every call. */
    void showBlock (juce::uint16 blockId, bool refresh) override;

    /** Opens the shared picker on the cabs for a Cabinet's picker button or name label (0xFF00,
        0xFF01, 0xFF04, 0xFF05) or the IR Player's: the five banks at the cab's position, the
        pushpin and search text kept from the last closing. Without a shared picker nothing
        happens. */
    void showCabPicker (juce::uint16 pseudoParamId) override;

    /** Fills the picker's banks and items with the offered cab banks, in the order Factory 1,
        Factory 2, User 1, Legacy, Scratchpad: numbered labels, the trimmed names, the kind icons,
        and empty slots other than the current value marked. */
    void buildCabBankList (bool factory, bool user, bool legacy, bool scratchpad, int currentValue) override;

    /** "Tone" for the first page of an Amp from firmware 2.01, else the page's name. */
    juce::String getPageTitle (const EffectPage* page) const override;

    /** The cab picker link, then what the value changes on the page of the block's type: the
        controls it shows, hides, enables, dims, retitles or rebinds (KR5PageReactions). */
    void onValueDispatched (QELEffectParam* control, const ParamInfo& info) override;

protected:
    /** "Zero All" (0xFFF0) resets the Amp's eight EQ bands, neither coalesced nor undoable. */
    void onAmpPseudoParam (QELEffectParam* control) override;

    /** The picker buttons open the cab picker; the mute and solo buttons write their cab's state. */
    void onCabPseudoParam (QELEffectParam* control) override;

    /** "Zero All" (0xFFF0) resets the Graphic EQ's ten bands, neither coalesced nor undoable. */
    void onGraphicEqPseudoParam (QELEffectParam* control) override;

private:
    void resetBands (int first, int last);

    std::unique_ptr<KR5PageReactions> reactions;

    friend class KR5PageReactions;
};
