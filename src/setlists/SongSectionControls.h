#pragma once

#include "controls/DropDownCtrl.h"
#include "devicelink/Z3ComponentComm.h"
#include "setlists/SongSetListRecords.h"
#include "widgets/QELLabelComponent.h"

#include <array>
#include <functional>

class ListPicker;
class SkinManager;

/**
    The six section rows of the songs and set lists window and what they do on the device.

    Each row has a button that plays the section on the KR5, a name field, a preset drop-down
    with the preset's name beside it and a scene drop-down with the scene's name. A committed
    name, preset or scene is written to the selected song's section at once and read back, so
    the row shows the device's answer. The widgets are children of the window that owns this
    object; the values are the window's. They stand at fixed places until the window's skin
    gives them their own (buildFromSkin).
*/
class SongSectionControls final : private juce::ChangeListener,
                                  private Z3DropDownCtrl::Listener
{
public:
    /** The widgets of one section. */
    struct Row
    {
        std::unique_ptr<juce::Button> button;
        std::unique_ptr<QELLabelComponent> name;
        std::unique_ptr<Z3DropDownCtrl> preset, scene;
        std::unique_ptr<QELLabelComponent> presetName, sceneName;
    };

    /** The rows as children of the parent, writing through its link to the device and showing
        its values. */
    SongSectionControls (juce::Component& parent, Z3ComponentComm& link, const Z3ComponentComm::Services& services,
                         SongSetListValues& values);
    ~SongSectionControls() override;

    Row& getRow (int section) noexcept { return rows[(size_t) juce::jlimit (0, numSongSections - 1, section)]; }

    /** Builds the row widget a skin element names for every section: "btns" (painted buttons
        "1" to "6"), "editSectionName", "ddPreset", "ddScene", "labelPresetName" and
        "labelSceneName". Section k lies 58·k pixels lower than the element's rectangle moved by
        the offset. Returns false, changing nothing, for any other name. */
    bool buildFromSkin (const SkinManager* skin, const juce::String& name, const juce::XmlElement& element,
                        juce::Point<int> offset);

    /** The picker the preset drop-downs open their long lists in (not owned; may be null). */
    void setPresetPicker (ListPicker* picker) noexcept { presetPicker = picker; }

    /** Shows the section values of the selected song (texts only while no editor is open). */
    void refresh();

    /** Fills the preset drop-downs with "None" and the device's preset names, numbered from the
        settings' preset number base, with nothing selected. */
    void fillSectionDropDowns();

    /** Writes a section's name field, preset or scene choice to the selected song and reads it
        back; nothing without a selected song. */
    void writeSectionName (int section);
    void writeSectionPreset (int section);
    void writeSectionScene (int section);

    /** Plays a section on the device: its preset (when it has one), then its scene. An edited
        preset is discarded only after the user agrees, when the settings ask for that. */
    void auditionSection (int section);

    /** Enables or disables every control of the rows. */
    void setEnabled (bool enabled);

private:
    /** Puts a widget into a section's row in place of the one there, wired to its action. */
    void setButton (int section, std::unique_ptr<juce::Button> button);
    void setPresetDropDown (int section, std::unique_ptr<Z3DropDownCtrl> dropDown);
    void setSceneDropDown (int section, std::unique_ptr<Z3DropDownCtrl> dropDown);

    /** A choice in a preset or scene drop-down writes it. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void dropDownAboutToShow (Z3DropDownCtrl& control) override;

    /** The scene list of a section: eight scenes and "Default", the section's scene selected. */
    void fillSceneList (int section);

    /** The scene a section plays: its own, else the fallback, else its preset's default. */
    int sceneToPlay (int section) const;

    void writeValue (int parameterId, int value);
    int selectedSong() const noexcept;
    int presetNumberBase() const;

    juce::Component& parent;
    Z3ComponentComm& link;
    Z3ComponentComm::Services services;
    SongSetListValues& values;
    ListPicker* presetPicker = nullptr;
    std::array<Row, numSongSections> rows;

    JUCE_DECLARE_NON_COPYABLE (SongSectionControls)
};
