/*
 * Shows the sections of the selected song, each with a play button, a name, a preset and a scene,
 * and sends the user's edits over the link. The constructor makes a complete default set of
 * widgets; buildFromSkin may then replace or restyle them, and fillSectionDropDowns gives the
 * preset drop-downs their items. What is shown comes from the shared SongSetListValues through
 * refresh, while each edit is written and then requested again. In those values presets and scenes
 * count from 1, with 0 for none or default, but the play messages count from 0.
 */
#include "setlists/SongSectionControls.h"

#include "device/Ded3DeviceManager.h"
#include "device/DeviceNameCaches.h"
#include "device/PresetStarters.h"
#include "desktop/PromptService.h"
#include "protocol/MidiProcessing.h"
#include "settings/Ded3GlobalConfiguration.h"
#include "setlists/SetListFieldStyle.h"
#include "settings/TextHelpers.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/ZibFxReadout.h"

namespace
{
// A section takes two lines of 26 pixels, each followed by a gap of 3, which makes the pitch of
// 58.
constexpr int rowPitch = 58, rowHeight = 26, secondLine = 29;
constexpr int nameLength = 10;
using namespace SetListFieldStyle;

std::unique_ptr<Z3DropDownCtrl> makeDropDown (juce::Rectangle<int> bounds)
{
    DropDownProperties props;
    props.bounds = bounds;
    props.field.radius = props.fieldDisabled.radius = 3.0f;
    props.field.fillColor = props.fieldDisabled.fillColor = fieldColour;
    props.field.stroke = props.fieldDisabled.stroke = 1.0f;
    props.field.strokeColor = outlineColour;
    props.fieldDisabled.strokeColor = editingOutlineColour;
    // The field is drawn in the control's own coordinates, hence the zero origin. Half a pixel is
    // taken off each side so that the 1-pixel stroke, centred on its path, stays inside the
    // control.
    props.field.bounds = props.fieldDisabled.bounds = bounds.withZeroOrigin().toFloat().reduced (0.5f);
    props.labelValue = textAt (bounds.withZeroOrigin());
    return Z3DropDownCtrl::create (props);
}

// The value is cast to unsigned, so callers must pass 0 or more; auditionSection makes sure of
// this by refusing presets below 1.
void sendDeviceMessage (Z3ComponentComm& link, int kind, int b, int value)
{
    ParamMessage request;
    request.kind = kind;
    request.b = b;
    request.value = (juce::uint32) value;
    juce::MidiMessage message;
    link.getCodec().buildMessage (message, request);
    link.sendRequest (message);
}
} // namespace

SongSectionControls::SongSectionControls (juce::Component& parentToUse, Z3ComponentComm& linkToUse,
                                          const Z3ComponentComm::Services& servicesToUse, SongSetListValues& valuesToShow)
    : parent (parentToUse), link (linkToUse), services (servicesToUse), values (valuesToShow)
{
    for (int k = 0; k < numSongSections; ++k)
    {
        auto& row = rows[(size_t) k];
        // The third section (k = 2) starts at 71 + 116 = 187, and its second line at 216.
        const auto y = 71 + rowPitch * k;

        // setButton moves the button into the row, so the bounds can be set through row.button
        // only after it.
        setButton (k, std::make_unique<juce::TextButton> (juce::String (k + 1)));
        row.button->setBounds (709, y, 26, rowHeight);

        row.name = makeEditableField ({ 741, y, 180, rowHeight }, "Section " + juce::String (k + 1) + " name", nameLength,
                                      ZibFxReadoutProperties::printableAscii());
        row.name->onTextChange = [this, k] { writeSectionName (k); };
        parent.addAndMakeVisible (*row.name);

        setPresetDropDown (k, makeDropDown ({ 741, y + secondLine, 64, rowHeight }));
        row.presetName = QELLabelComponent::createFromProps (textAt ({ 811, y + secondLine, 190, rowHeight }));
        parent.addAndMakeVisible (*row.presetName);

        setSceneDropDown (k, makeDropDown ({ 1007, y + secondLine, 56, rowHeight }));
        row.sceneName = QELLabelComponent::createFromProps (textAt ({ 1069, y + secondLine, 150, rowHeight }));
        parent.addAndMakeVisible (*row.sceneName);
    }
}

SongSectionControls::~SongSectionControls()
{
    // Closes a picker that is still open for a preset drop-down while the drop-down exists.
    for (auto& row : rows)
        row.preset->closePicker();
}

//==============================================================================
void SongSectionControls::setButton (int section, std::unique_ptr<juce::Button> button)
{
    // Only fills in an empty tooltip, so a button that brings its own keeps it.
    if (button->getTooltip().isEmpty())
        button->setTooltip ("Play section " + juce::String (section + 1) + " on the device");

    // A click plays the section and leaves no button latched as on.
    button->setClickingTogglesState (false);
    button->onClick = [this, section] { auditionSection (section); };
    parent.addAndMakeVisible (*button);
    // Frees the button that was here before, and a JUCE component leaves its parent when it is
    // deleted, so a skin's button takes the place of the default one.
    rows[(size_t) section].button = std::move (button);
}

void SongSectionControls::setPresetDropDown (int section, std::unique_ptr<Z3DropDownCtrl> dropDown)
{
    auto& row = rows[(size_t) section];

    // The old drop-down is deleted by the move below, so its picker has to be closed first.
    if (row.preset != nullptr)
        row.preset->closePicker();

    dropDown->setTitle ("Section " + juce::String (section + 1) + " preset");
    dropDown->setTooltipFromName (true);
    dropDown->addChangeListener (this);
    parent.addAndMakeVisible (*dropDown);
    // The new drop-down has no items yet: after a replacement, fillSectionDropDowns must run to
    // supply them.
    row.preset = std::move (dropDown);
}

void SongSectionControls::setSceneDropDown (int section, std::unique_ptr<Z3DropDownCtrl> dropDown)
{
    dropDown->setTitle ("Section " + juce::String (section + 1) + " scene");
    // Scene lists depend on the section's preset, so they are filled on demand in
    // dropDownAboutToShow. The preset drop-downs need no such listener, as their items are
    // attached in advance.
    dropDown->setListener (this);
    dropDown->addChangeListener (this);
    parent.addAndMakeVisible (*dropDown);
    rows[(size_t) section].scene = std::move (dropDown);
}

// One skin element describes the first section's widget, and the others are copies of it set 58
// pixels lower each. Buttons and drop-downs are replaced by new ones, while labels are only
// restyled, so the name field keeps its onTextChange handler. False means the name is none of
// those handled here and nothing was changed.
bool SongSectionControls::buildFromSkin (const SkinManager* skin, const juce::String& name, const juce::XmlElement& element,
                                         juce::Point<int> offset)
{
    if (name == "btns")
    {
        QELPaintedButtonStyle style;
        QELPaintedButton::readSkinProps (skin, &element, style);

        for (int k = 0; k < numSongSections; ++k)
        {
            style.labelText = juce::String (k + 1);

            // When no button can be made from the style, the section keeps the one it has.
            if (auto button = QELPaintedButton::createFromProps (style))
            {
                button->setButtonText (style.labelText);
                button->setBounds (button->getBounds() + offset + juce::Point<int> (0, rowPitch * k));
                setButton (k, std::move (button));
            }
        }
    }
    else if (name == "ddPreset" || name == "ddScene")
    {
        DropDownProperties props;
        readDropDownProperties (skin, &element, props);

        for (int k = 0; k < numSongSections; ++k)
        {
            auto dropDown = Z3DropDownCtrl::create (props);
            dropDown->setBounds (props.bounds + offset + juce::Point<int> (0, rowPitch * k));

            if (name == "ddPreset")
                setPresetDropDown (k, std::move (dropDown));
            else
                setSceneDropDown (k, std::move (dropDown));
        }
    }
    else if (name == "editSectionName" || name == "labelPresetName" || name == "labelSceneName")
    {
        LabelStyle style;
        QELLabelComponent::readSkinProps (skin, &element, style);

        for (int k = 0; k < numSongSections; ++k)
        {
            auto& row = rows[(size_t) k];
            auto& label = name == "editSectionName" ? *row.name : (name == "labelPresetName" ? *row.presetName : *row.sceneName);
            applySkinStyle (label, style, offset + juce::Point<int> (0, rowPitch * k));
        }
    }
    else
    {
        return false;
    }

    return true;
}

//==============================================================================
int SongSectionControls::selectedSong() const noexcept
{
    // Every write goes through this check, so a selection outside 0-127 turns edits into no-ops
    // instead of addressing a wrong parameter.
    const auto song = values.selectedSong.value;
    return juce::isPositiveAndBelow (song, numSongs) ? song : -1;
}

int SongSectionControls::presetNumberBase() const
{
    return services.settings != nullptr ? (int) services.settings->getPresetNumberOffset() : 0;
}

// Copies the shared values into the widgets. Labels are set with dontSendNotification, since a
// notification from the name field would run writeSectionName and send the text straight back.
void SongSectionControls::refresh()
{
    juce::StringArray presetNames;

    if (services.devices != nullptr)
        services.devices->getNames().getPresetNames (presetNames, false);

    const auto base = presetNumberBase();

    for (int k = 0; k < numSongSections; ++k)
    {
        auto& row = rows[(size_t) k];
        const auto p = values.sectionPresets[(size_t) k].value;
        const auto c = values.sectionScenes[(size_t) k].value;
        // Scene names exist only for presets 1 to numPresetSceneNames, and only count once their
        // entry is marked valid. Testing p first keeps the index p - 1 in range.
        const auto hasScenes = p >= 1 && p <= SongSetListValues::numPresetSceneNames
                               && values.presetSceneNames[(size_t) p - 1].valid;

        // Text the user is typing is not overwritten by a refresh.
        if (! row.name->isBeingEdited())
            row.name->setText (values.sectionNames[(size_t) k].text, juce::dontSendNotification);

        // Item 0 is "None", so the stored value p is also the item's index.
        row.preset->setSelectedIndex (p, false);
        // Value 5 is the fifth preset: it shows as 5 when numbering starts at 1, and as 4 when it
        // starts at 0.
        row.preset->setValueLabelText (p == 0 ? juce::String ("None") : juce::String (base + p - 1));
        row.scene->setValueLabelText (c == 0 ? juce::String ("Default") : "S" + juce::String (c));
        row.sceneName->setText (c == 0 ? juce::String ("(Default Scene)")
                                       : (hasScenes ? values.presetSceneNames[(size_t) p - 1].getSceneName (c) : juce::String()),
                                juce::dontSendNotification);
        // A preset beyond the known names gets an empty name, though its number is still shown.
        row.presetName->setText (p >= 1 && p - 1 < presetNames.size() ? presetNames[p - 1].trim() : juce::String(),
                                 juce::dontSendNotification);
    }
}

void SongSectionControls::fillSectionDropDowns()
{
    juce::StringArray names, texts;

    if (services.devices != nullptr)
        services.devices->getNames().getPresetNames (names, false);

    makeNumberedNames (presetNumberBase(), names.size(), {}, "  ", texts);
    // Put in front only after the numbers are made, so that "None" takes no number and every
    // preset moves up by one. Names and texts must shift together, as the loop below reads both at
    // the same index.
    names.insert (0, "None");
    texts.insert (0, {});

    juce::Array<DropDownItem> items;

    for (int i = 0; i < names.size(); ++i)
    {
        DropDownItem item;
        item.text = texts[i];
        item.name = names[i];
        // The id is the very value writeSectionPreset stores: 0 for none, 1 for the first preset.
        item.id = i;
        items.add (item);
    }

    for (auto& row : rows)
    {
        row.preset->closePicker();
        row.preset->clearItems();
        row.preset->setFreeValueMode (0);
        row.preset->setTooltipFromName (true);
        // All rows share one picker and the same items; refresh sets each row's selection from its
        // own value.
        row.preset->attachPicker (presetPicker, items, -1);
    }
}

//==============================================================================
void SongSectionControls::writeValue (int parameterId, int value)
{
    ParamEdit edit;
    edit.effectId = (juce::uint16) globalEffectId;
    edit.parameterId = (juce::uint16) parameterId;
    edit.kind = paramKindSetValue;
    edit.value = (float) value;
    link.setParameter (edit, false, nullptr);
    // Requests the value again after the write, so the shared values can follow what was stored
    // rather than what was asked for.
    link.requestParamIntegerValue (globalEffectId, parameterId);
}

void SongSectionControls::writeSectionName (int section)
{
    const auto song = selectedSong();

    if (song < 0 || ! juce::isPositiveAndBelow (section, numSongSections))
        return;

    // The parameter depends on both song and section, so the edit goes to the song selected now,
    // not to the one selected when typing began.
    const auto parameter = getSongSectionNameParamId (song, section);
    link.setNameParameters (globalEffectId, parameter, rows[(size_t) section].name->getText());
    link.requestParamValueText (globalEffectId, parameter);
}

void SongSectionControls::writeSectionPreset (int section)
{
    const auto song = selectedSong();

    if (song >= 0 && juce::isPositiveAndBelow (section, numSongSections))
        writeValue (getSongSectionPresetParamId (song, section), rows[(size_t) section].preset->getSelectedId());
}

void SongSectionControls::writeSectionScene (int section)
{
    const auto song = selectedSong();

    if (song >= 0 && juce::isPositiveAndBelow (section, numSongSections))
        writeValue (getSongSectionSceneParamId (song, section), rows[(size_t) section].scene->getSelectedId());
}

//==============================================================================
int SongSectionControls::sceneToPlay (int section) const
{
    // The section's own scene wins, then the general fallback, then the preset's default scene,
    // then scene 0. The first two count from 1 and lose 1 here: a section scene of 3 gives 2.
    const auto p = values.sectionPresets[(size_t) section].value;
    const auto c = values.sectionScenes[(size_t) section].value;
    const auto fallback = values.sceneFallback.value;

    if (c >= 1)
        return c - 1;

    if (fallback >= 1)
        return fallback - 1;

    // Relies on p being at least 1, which auditionSection has checked before calling; with 0 the
    // index p - 1 would wrap around.
    if (p <= SongSetListValues::numPresetSceneNames && values.presetSceneNames[(size_t) p - 1].valid)
        return values.presetSceneNames[(size_t) p - 1].getDefaultScene();

    return 0;
}

void SongSectionControls::auditionSection (int section)
{
    if (! juce::isPositiveAndBelow (section, numSongSections))
        return;

    const auto p = values.sectionPresets[(size_t) section].value;

    // A section without a preset plays nothing, not even its scene.
    if (p < 1)
        return;

    // Changing the preset throws away an edited one: ask first, as every other preset change does.
    PresetStatus status;

    // The question appears only if the setting is on and the status can be read and says edited.
    // In every other case the tests stop early and the preset changes without asking.
    if (services.devices != nullptr && services.settings != nullptr && services.settings->get (Setting::promptEdited)
        && services.devices->getRecords().getPresetStatus (status) && status.isEdited()
        && ! PromptService::confirm (PromptService::Icon::warning, Ded3DeviceManager::productName,
                                     PresetStarters::changePresetQuestion))
        return;

    // The preset goes first, since the scene is picked for that preset. A section with preset 5
    // and scene 3 sends 4, then 2.
    sendDeviceMessage (link, paramKindChangePreset, 0, p - 1);
    sendDeviceMessage (link, paramKindChangeScene, 1, sceneToPlay (section));
}

//==============================================================================
void SongSectionControls::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (int k = 0; k < numSongSections; ++k)
    {
        auto& row = rows[(size_t) k];

        // Other kinds of change are ignored; only continuousChange leads to a write. The sender is
        // compared with the row's current widget, so this still works after a skin has replaced
        // it.
        if (source == row.preset.get() && row.preset->getChangeKind() == ParamChangeKind::continuousChange)
            writeSectionPreset (k);
        else if (source == row.scene.get() && row.scene->getChangeKind() == ParamChangeKind::continuousChange)
            writeSectionScene (k);
    }
}

// Fills the list just before it opens, so it matches the preset and scene names known at that
// moment.
void SongSectionControls::dropDownAboutToShow (Z3DropDownCtrl& control)
{
    for (int k = 0; k < numSongSections; ++k)
        if (&control == rows[(size_t) k].scene.get())
            fillSceneList (k);
}

void SongSectionControls::fillSceneList (int section)
{
    const auto p = values.sectionPresets[(size_t) section].value;
    const auto c = values.sectionScenes[(size_t) section].value;
    // Null when the section has no preset or its scene names are not available; the items then
    // read just "S1", "S2" and so on.
    const auto* names = p >= 1 && p <= SongSetListValues::numPresetSceneNames && values.presetSceneNames[(size_t) p - 1].valid
                            ? &values.presetSceneNames[(size_t) p - 1]
                            : nullptr;

    juce::Array<DropDownItem> items;

    for (int j = 1; j <= PresetSceneNames::numScenes; ++j)
    {
        DropDownItem item;
        // The trim removes the space left behind by an empty scene name, giving "S2:".
        item.name = names != nullptr ? ("S" + juce::String (j) + ": " + names->getSceneName (j)).trim()
                                     : "S" + juce::String (j);
        item.id = j;
        items.add (item);
    }

    // Default comes after the scenes, so its index is numScenes, while scene j sits at index j -
    // 1.
    DropDownItem defaultItem;
    defaultItem.name = "Default";
    items.add (defaultItem);

    // Scene 2 selects index 1; 0 or a value out of range selects Default.
    const auto index = c >= 1 && c <= PresetSceneNames::numScenes ? c - 1 : PresetSceneNames::numScenes;
    rows[(size_t) section].scene->attachPicker (nullptr, items, index);
}

void SongSectionControls::setEnabled (bool enabled)
{
    // The preset and scene name labels are left out, as they only display text. The constructor
    // fills the four pointers used here for every row, so it must have finished before this is
    // called.
    for (auto& row : rows)
        for (juce::Component* widget : { static_cast<juce::Component*> (row.button.get()), static_cast<juce::Component*> (row.name.get()),
                                         static_cast<juce::Component*> (row.preset.get()), static_cast<juce::Component*> (row.scene.get()) })
            widget->setEnabled (enabled);
}
