/*
 * Turns the state of the panel's controls into backup options and keeps its four sections
 * exclusive. Clicks and field changes end in selectSection(), which sets toggles, enabled states
 * and focus together; getOptions() then reads the controls afresh, and canAccept() checks that
 * reading. The controls themselves are the only record of the choice. Each may be null when the
 * skin lacks it, so every access tests for that first.
 */
#include "updates/KR5BackupDialog.h"

#include "desktop/PromptService.h"
#include "skin/SkinManager.h"
#include "updates/KR5BackupSkinReader.h"
#include "widgets/QELMultiLineLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELSpinControl.h"

namespace
{
constexpr int presetsPerBank = 128, cabsPerBank = 1024;
constexpr int clickKind = 2;

bool isOn (const std::unique_ptr<juce::ToggleButton>& toggle)
{
    return toggle != nullptr && toggle->getToggleState();
}

// No notification is sent, so setting toggles from a click handler does not lead back into it.
void setOn (juce::ToggleButton* toggle, bool on)
{
    if (toggle != nullptr)
        toggle->setToggleState (on, juce::dontSendNotification);
}
} // namespace

KR5BackupDialog::KR5BackupDialog (SkinManager& skin)
{
    loadSkin (skin);
}

// Defined here, where the widget types are complete; the header only declares them, and the owning
// pointers need the full types to delete them.
KR5BackupDialog::~KR5BackupDialog() = default;

void KR5BackupDialog::loadSkin (SkinManager& skin)
{
    vbBackupPanel::loadSkin (skin);

    auto* section = skin.isSkinLoaded() ? skin.getSection ("KR5BackupSkin") : nullptr;

    // Without a loaded skin or this section the controls stay null, and the other methods cope
    // with that.
    if (section != nullptr)
        KR5BackupSkinReader (skin, *this, controls, *this, *this).read (*section);
}

std::array<juce::ToggleButton*, 6> KR5BackupDialog::Controls::wholeBackupToggles() const
{
    return { bankA.get(), bankB.get(), bankC.get(), bankD.get(), cabBank1.get(), system.get() };
}

//==============================================================================
void KR5BackupDialog::getOptions (BackupOptions& options) const
{
    const auto& c = controls;
    // Starting from the defaults leaves the sections that are not chosen at "not chosen".
    options = {};

    // The bank toggles keep their state while another section is on, so they count only under this
    // one.
    if (isOn (c.backUpAll))
    {
        options.bankA = isOn (c.bankA);
        options.bankB = isOn (c.bankB);
        options.bankC = isOn (c.bankC);
        options.bankD = isOn (c.bankD);
        options.userCabBank = isOn (c.cabBank1);
        options.system = isOn (c.system);
    }
    else if (isOn (c.preset))
    {
        options.onePreset = 1;
        // A missing field gives -1, and canAccept() refuses a missing field in any case.
        options.presetNumber = c.presetSpin != nullptr ? c.presetSpin->getValue() : -1;
    }
    else if (isOn (c.currentPreset))
    {
        options.currentPreset = true;
    }
    else if (isOn (c.userCab))
    {
        options.oneUserCab = 1;
        const auto bank = c.userCabBank != nullptr ? c.userCabBank->getSelectedId() : 0;
        const auto slot = c.userCabSlot != nullptr ? c.userCabSlot->getValue() : -1;
        // Bank id 1 and slot 5 give 1 × 1024 + 5 = 1029. A missing slot field would give 1023,
        // which looks like a real number, so canAccept() tests the slot by itself.
        options.userCabNumber = bank * cabsPerBank + slot;
    }
}

bool KR5BackupDialog::canAccept()
{
    BackupOptions options;
    getOptions (options);
    const auto& c = controls;

    // A missing field counts as outside its range, which also keeps the null pointer from being
    // used.
    const auto outside = [] (const std::unique_ptr<QELSpinControl>& spin, int value)
    { return spin == nullptr || value < spin->getMinimum() || value > spin->getMaximum(); };

    // The section's own toggle is not enough: at least one of its six parts must be on.
    if (isOn (c.backUpAll) && ! (options.system || options.bankA || options.bankB || options.bankC || options.bankD
                                 || options.userCabBank))
        return refuse ("Please choose one or more options under \"Back up the KR5.\"", nullptr);

    if (options.onePreset == 1 && outside (c.presetSpin, options.presetNumber))
        return refuse (juce::String::formatted ("Please enter a valid preset number between %d and %d",
                                                c.presetSpin != nullptr ? c.presetSpin->getMinimum() : 0,
                                                c.presetSpin != nullptr ? c.presetSpin->getMaximum() : 0),
                       c.presetSpin.get());

    // Read from the field again, because the combined number in the options includes the bank and
    // cannot be compared with the field's range.
    const auto slot = c.userCabSlot != nullptr ? c.userCabSlot->getValue() : -1;

    if (options.oneUserCab == 1 && outside (c.userCabSlot, slot))
        return refuse (juce::String::formatted ("Please enter a valid user cab number between %d and %d",
                                                c.userCabSlot != nullptr ? c.userCabSlot->getMinimum() : 0,
                                                c.userCabSlot != nullptr ? c.userCabSlot->getMaximum() : 0),
                       c.userCabSlot.get());

    // Nothing chosen at all (a skin without the section's toggles) is no backup either.
    if (! isOn (c.backUpAll) && options.onePreset == 0 && ! options.currentPreset && options.oneUserCab == 0)
        return refuse ("Please choose one or more options under \"Back up the KR5.\"", nullptr);

    return true;
}

// Returns false in every case, so that a check can show its message and fail in one statement. The
// message does not block, so the focus moves right after it is requested.
bool KR5BackupDialog::refuse (const juce::String& text, QELSpinControl* toFocus)
{
    PromptService::showMessageAsync (PromptService::Icon::warning, "KR5-Edit", text);

    if (toFocus != nullptr)
        toFocus->focusEditor();

    return false;
}

//==============================================================================
void KR5BackupDialog::setBankLabels (int first)
{
    const std::pair<juce::ToggleButton*, char> banks[] = {
        { controls.bankA.get(), 'A' }, { controls.bankB.get(), 'B' }, { controls.bankC.get(), 'C' }, { controls.bankD.get(), 'D' }
    };

    for (const auto& [toggle, letter] : banks)
    {
        if (toggle == nullptr)
            continue;

        // With first 1, bank B starts at 1 + 1 × 128 = 129 and ends at 256; with first 0 it covers
        // 128-255.
        const auto low = first + (letter - 'A') * presetsPerBank;
        toggle->setButtonText (juce::String::formatted ("Preset Bank %c (%d-%d)", letter, low, low + presetsPerBank - 1));
    }
}

void KR5BackupDialog::setPresetRange (int minimum, int maximum)
{
    auto* spin = controls.presetSpin.get();

    if (spin == nullptr)
        return;

    spin->setRange (minimum, maximum);
    // Read after the new range is set, so the test applies to what the field holds now. With a
    // range of 1 to 512, a value of 0 becomes 1.
    const auto value = spin->getValue();

    if (value < minimum || value > maximum)
        spin->setValue (minimum);
}

void KR5BackupDialog::selectSection (bool wholeBackup, bool onePreset, bool currentPreset, bool oneUserCab)
{
    auto& c = controls;
    setOn (c.backUpAll.get(), wholeBackup);

    // Only the enabled state changes here; the toggles' on or off states survive a visit to
    // another section.
    for (auto* toggle : c.wholeBackupToggles())
        if (toggle != nullptr)
            toggle->setEnabled (wholeBackup);

    setOn (c.preset.get(), onePreset);

    if (c.presetSpin != nullptr)
        c.presetSpin->setActive (onePreset);

    setOn (c.currentPreset.get(), currentPreset);
    setOn (c.userCab.get(), oneUserCab);

    if (c.userCabSlot != nullptr)
        c.userCabSlot->setActive (oneUserCab);

    if (c.userCabBank != nullptr)
        c.userCabBank->setEnabled (oneUserCab);

    // Focus comes last, once the chosen section's controls have been enabled or made active.
    if (wholeBackup && c.backUpAll != nullptr)
        c.backUpAll->grabKeyboardFocus();
    else if (onePreset && c.presetSpin != nullptr)
        c.presetSpin->focusEditor();
    else if (currentPreset && c.currentPreset != nullptr)
        c.currentPreset->grabKeyboardFocus();
    else if (oneUserCab && c.userCabSlot != nullptr)
        c.userCabSlot->focusEditor();
}

void KR5BackupDialog::setBankToggles (int state)
{
    // Inverting works on each toggle separately: with A and B on and the other four off, -1 leaves
    // those four on and A and B off. Disabled toggles are changed too.
    for (auto* toggle : controls.wholeBackupToggles())
        if (toggle != nullptr)
            toggle->setToggleState (state == -1 ? ! toggle->getToggleState() : state == 1, juce::dontSendNotification);
}

//==============================================================================
void KR5BackupDialog::buttonClicked (juce::Button* button)
{
    const auto& c = controls;

    // A radio toggle that another one's click turned off reports a click too; only the toggle
    // that is on chooses the section.
    if (dynamic_cast<juce::ToggleButton*> (button) != nullptr && ! button->getToggleState())
        return;

    // The four section toggles are handled here; any other button, a bank toggle being switched on
    // included, goes to the base panel.
    if (button == c.backUpAll.get())
        selectSection (true, false, false, false);
    else if (button == c.preset.get())
        selectSection (false, true, false, false);
    else if (button == c.currentPreset.get())
        selectSection (false, false, true, false);
    else if (button == c.userCab.get())
        selectSection (false, false, false, true);
    else
        vbBackupPanel::buttonClicked (button);
}

void KR5BackupDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    const auto& c = controls;

    if (source == c.presetSpin.get() || source == c.userCabSlot.get())
    {
        // Return or Escape in the field confirms a number; it does not change the section.
        if (static_cast<QELSpinControl*> (source)->getKeyChangeFlag() == QELSpinControl::keyConfirmed)
            return;

        // The source is one of the two number fields, so not being the preset field means it is
        // the cab slot. Editing a number thus selects its section without a click on the toggle.
        const auto preset = source == c.presetSpin.get();
        selectSection (false, preset, false, ! preset);
        return;
    }

    const std::pair<QELPaintedButton*, int> buttons[] = { { c.selectAll.get(), 1 },
                                                          { c.deselectAll.get(), 0 },
                                                          { c.invertSelection.get(), -1 } };

    for (const auto& [button, state] : buttons)
    {
        // The null test comes first, since a button the skin lacks could otherwise be used;
        // changes of another kind are ignored.
        if (button != nullptr && source == button && button->getChangeKind() == clickKind)
        {
            setBankToggles (state);
            // Selecting the section afterwards enables the toggles just set and makes them count
            // in getOptions().
            selectSection (true, false, false, false);
            return;
        }
    }
}

void KR5BackupDialog::mouseDown (const juce::MouseEvent& event)
{
    auto* combo = controls.userCabBank.get();

    // The position is converted to the panel's coordinates, the ones the box's bounds use, so the
    // test also holds for an event reported relative to another component. A press on the cab bank
    // box then chooses its section.
    if (combo != nullptr && combo->getBounds().contains (event.getEventRelativeTo (this).getPosition()))
        selectSection (false, false, false, true);
}

void KR5BackupDialog::paint (juce::Graphics& g)
{
    vbBackupPanel::paint (g);
    g.setColour (juce::Colour (dividerColour));
    const auto width = getWidth();

    for (const auto& divider : controls.dividers)
        if (divider.has_value() && divider->x < (float) width - divider->x)
            g.fillRect (juce::Rectangle<float> (divider->x, (float) (int) divider->y, (float) width - 2.0f * divider->x, 1.0f));
}
