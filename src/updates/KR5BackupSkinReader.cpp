/*
 * Turns the widget entries of one skin section into live JUCE controls. read hands each entry to
 * readWidget, which matches it by name, uses a make helper where one applies, and stores the
 * result in the shared controls struct. The struct's unique_ptrs own the controls; the panel only
 * shows them. Names that match nothing are passed over, and a control without an entry keeps
 * whatever its pointer held before, so users of the struct must allow for null.
 */
#include "updates/KR5BackupSkinReader.h"

#include "skin/SkinManager.h"
#include "skin/SkinValues.h"
#include "widgets/QELMultiLineLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELSpinControl.h"

namespace
{
// Any id above 0 makes a JUCE radio group; 0 in the toggle table means the toggle stands alone.
constexpr int wholeOrOneGroup = 1;
constexpr int onePresetMinimum = 0, onePresetMaximum = 511;
constexpr auto digits = "1234567890";

/** The bank combo's only item: the user bank, whose id × 1024 + slot numbers a user cab. */
constexpr int userBankId = 2;
} // namespace

// Keeps references only, so all five objects must outlive the reader. The listeners are also
// registered with the controls made here and must stay valid as long as those do.
KR5BackupSkinReader::KR5BackupSkinReader (SkinManager& skinToUse, juce::Component& panelToFill, KR5BackupDialog::Controls& controlsToFill,
                                          juce::Button::Listener& buttonListenerToUse, juce::ChangeListener& changeListenerToUse)
    : skin (skinToUse),
      panel (panelToFill),
      controls (controlsToFill),
      buttonListener (buttonListenerToUse),
      changeListener (changeListenerToUse)
{
}

void KR5BackupSkinReader::read (const juce::XmlElement& section)
{
    forEachSkinWidget (section, [this] (const juce::String& name, const juce::XmlElement* widget) { readWidget (name, *widget); });
}

// Tries the dividers, the buttons, the toggles and then the single widgets, and stops at the first
// match. A name that occurs twice replaces the earlier control, since the assignment destroys the
// old one.
void KR5BackupSkinReader::readWidget (const juce::String& name, const juce::XmlElement& widget)
{
    auto& c = controls;

    const auto dividerIndex = juce::StringArray { "divider1", "divider2", "divider3" }.indexOf (name);

    if (dividerIndex >= 0)
    {
        // A divider is not a component: only the position of the parsed rectangle is kept, and its
        // size is dropped.
        const auto point = parseFloatRectangle (widget.getStringAttribute ("point"));
        c.dividers[(size_t) dividerIndex] = point.getPosition();
        return;
    }

    const std::pair<const char*, std::unique_ptr<QELPaintedButton>*> buttons[] = {
        { "selectAllButton", &c.selectAll }, { "deselectAllButton", &c.deselectAll }, { "invertSelectionButton", &c.invertSelection }
    };

    for (const auto& [buttonName, slot] : buttons)
    {
        if (name == buttonName)
        {
            *slot = QELPaintedButton::createFromSkin (&skin, &widget, false);

            // The skin may yield no button, in which case the slot stays null and nothing is
            // registered or shown.
            if (*slot != nullptr)
            {
                (*slot)->addChangeListener (&changeListener);
                panel.addAndMakeVisible (slot->get());
            }

            return;
        }
    }

    // Each row gives the skin name, the slot to fill, the radio group and the starting state. The
    // four toggles in the group exclude one another, and only BackUpAllToggle starts on, so the
    // group begins with exactly one choice. The bank, cab and system toggles use group 0 and can
    // be combined freely.
    const std::tuple<const char*, std::unique_ptr<juce::ToggleButton>*, int, bool> toggles[] = {
        { "BackUpAllToggle", &c.backUpAll, wholeOrOneGroup, true },  { "PresetBankAToggle", &c.bankA, 0, true },
        { "PresetBankBToggle", &c.bankB, 0, true },                  { "PresetBankCToggle", &c.bankC, 0, true },
        { "PresetBankDToggle", &c.bankD, 0, true },                  { "CabBank1Toggle", &c.cabBank1, 0, true },
        { "SystemToggle", &c.system, 0, true },                      { "PresetToggle", &c.preset, wholeOrOneGroup, false },
        { "PresetCurrentToggle", &c.currentPreset, wholeOrOneGroup, false },
        { "UserCabToggle", &c.userCab, wholeOrOneGroup, false },
    };

    for (const auto& [toggleName, slot, group, on] : toggles)
    {
        if (name == toggleName)
        {
            *slot = makeToggle (widget, group, on);
            return;
        }
    }

    if (name == "SystemDescription")
    {
        c.systemDescription = std::make_unique<QELMultiLineLabelComponent> (
            &skin, widget.getIntAttribute ("positionX"), widget.getIntAttribute ("positionY"), widget.getIntAttribute ("width"),
            widget.getIntAttribute ("height"), name, widget.getStringAttribute ("text"),
            parseSkinColour (widget.getStringAttribute ("backgroundColor")), parseSkinColour (widget.getStringAttribute ("fontColor")),
            widget.getStringAttribute ("font"));
        panel.addAndMakeVisible (*c.systemDescription);
    }
    else if (name == "PresetSpinControl")
    {
        // Covers four banks of 128 presets counted from 0. KR5Device::setFirstPresetNumber sets
        // the range again once the device has told its first preset number.
        c.presetSpin = makeSpin (widget, onePresetMinimum, onePresetMaximum, 0);
    }
    else if (name == "UserCabSlotSpin")
    {
        // Unlike the preset field, this one takes its limits and starting value from the skin.
        c.userCabSlot = makeSpin (widget, widget.getIntAttribute ("minVal"), widget.getIntAttribute ("maxVal"),
                                  widget.getIntAttribute ("initialValue"));
    }
    else if (name == "UserCabBankCombo")
    {
        c.userCabBank = makeCombo (widget);
    }
}

std::unique_ptr<juce::ToggleButton> KR5BackupSkinReader::makeToggle (const juce::XmlElement& widget, int radioGroup, bool on)
{
    auto toggle = std::make_unique<juce::ToggleButton> (widget.getStringAttribute ("text"));
    toggle->setColour (juce::TextEditor::focusedOutlineColourId, parseSkinColour (widget.getStringAttribute ("focusedOutlineColor")));
    toggle->setColour (juce::TextButton::buttonColourId, parseSkinColour (widget.getStringAttribute ("buttonColor")));
    toggle->setBounds (parseIntRectangle (widget.getStringAttribute ("toggleRect")));

    // A skin rectangle without a width asks for the width to follow the text.
    if (toggle->getWidth() == 0)
        toggle->changeWidthToFitText();

    // The group and the state are set silently and before the listener is added, so building the
    // panel triggers no click handling.
    if (radioGroup > 0)
        toggle->setRadioGroupId (radioGroup, juce::dontSendNotification);

    toggle->setToggleState (on, juce::dontSendNotification);
    toggle->addListener (&buttonListener);
    panel.addAndMakeVisible (*toggle);
    return toggle;
}

std::unique_ptr<QELSpinControl> KR5BackupSkinReader::makeSpin (const juce::XmlElement& widget, int minimum, int maximum,
                                                               int initialValue)
{
    auto spin = std::make_unique<QELSpinControl> (&skin, widget.getIntAttribute ("width"), minimum, maximum,
                                                  widget.getIntAttribute ("interval"), initialValue, digits);
    spin->setBounds (parseIntRectangle (widget.getStringAttribute ("spinControlRect")));
    // Spin fields start inactive, which fits the starting state of the toggles: backing up
    // everything is chosen, not one preset or one cab.
    spin->setActive (false);
    spin->addChangeListener (&changeListener);
    panel.addAndMakeVisible (*spin);
    return spin;
}

std::unique_ptr<juce::ComboBox> KR5BackupSkinReader::makeCombo (const juce::XmlElement& widget)
{
    auto combo = std::make_unique<juce::ComboBox>();
    combo->setBounds (parseIntRectangle (widget.getStringAttribute ("rect")));
    combo->setEditableText (false);
    combo->setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xffffffff));
    combo->setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    combo->setColour (juce::ComboBox::textColourId, juce::Colour (0xff000000));
    combo->setColour (juce::ComboBox::arrowColourId, juce::Colour (0xff000000));
    combo->setColour (juce::ComboBox::buttonColourId, juce::Colour (0xffd3d3d3));
    combo->addItem ("USER", userBankId);
    combo->setSelectedId (userBankId, juce::dontSendNotification);
    // The panel hears mouse events on the combo and, because of true, on its child components as
    // well.
    combo->addMouseListener (&panel, true);
    combo->setEnabled (false);
    panel.addAndMakeVisible (*combo);
    return combo;
}
