#pragma once

#include "settings/ColourAssignments.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsStorage.h"
#include "settings/XmlPropertiesFile.h"

#include <map>
#include <string_view>

/**
    The user settings kept between runs: work folders, the MIDI port pair, window states, prompt
    switches, browser and IR-import options. The keys, each with its type, default and range rule,
    are the constants of SettingKeys.h, which get() and set() take; Ded3GlobalConfiguration adds
    the poll intervals and the run-time values of the connected device.

    The keys live in an XmlPropertiesFile (root PROPERTIES, one VALUE element per key with the
    attributes name and val, booleans as 1 and 0). set() changes only the value held here: the
    file follows at the next saveSettings(), which hands the changed keys to the properties file; that
    writes them a few seconds later (3000 ms by default) and at destruction. A save that changes
    no key writes nothing. The colour assignments file lies beside the settings file and is read
    and written with the settings.

    When the settings file is first opened, two faults are found and reported once, as notices on
    the process's notice board:
    - a settings file that does not parse is set aside as "KR5-Edit.settings.bad" (replacing an
      older one) and a fresh, empty file takes its place, so every key takes its default; when
      it cannot be set aside, it stays untouched and nothing is saved in this run;
    - a settings folder in which no file can be written, so no change would be kept.

    All operations run on the message thread.
*/
class GlobalConfiguration
{
public:
    /** Builds the settings with the product's default port names and colour file name (an empty
        name becomes "color-assignments.dat"). No file is opened before the first load or save. */
    GlobalConfiguration (const juce::String& defaultMidiIn, const juce::String& defaultMidiOut,
                         const juce::String& colourFileName, const SettingsStorage& storage);

    /** Writes pending changes of the settings file at once. */
    virtual ~GlobalConfiguration();

    /** Reads every key from the settings file, applying its default and range rule, creates the
        templates folder and reads the colour assignments. Without a settings file the keys
        keep their values from before. */
    virtual void loadSettings();

    /** Hands every key to the settings file, which writes the changes after the save delay, and
        writes the colour assignments. Without a settings file nothing is written. */
    virtual void saveSettings();

    /** The settings file's key set, opened on first use; null when there is no settings file. */
    XmlPropertiesFile* getUserSettings();

    /** Where the files are kept. */
    const SettingsStorage& getStorage() const noexcept { return storage; }

    /** The file of the colour assignments, beside the settings file. */
    juce::File getColourFile() const;

    /** The colours the user gave to presets, cabs and other named items. */
    ColourAssignments& getColourAssignments() noexcept { return colourAssignments; }

    /** The root of the work folders: Documents/Vandrel Audio/KR5-Edit. */
    juce::File getWorkFolder() const { return workFolder; }

    //==============================================================================
    /** The key's value. */
    template <typename Value>
    Value get (const SettingKey<Value>& key) const
    {
        return juce::VariantConverter<Value>::fromVar (getStored (key.name));
    }

    /** Gives the key the value, brought into the key's range. The file follows at the next
        saveSettings(). */
    template <typename Value>
    void set (const SettingKey<Value>& key, const typename SettingKey<Value>::Value& value)
    {
        values[key.name] = juce::VariantConverter<Value>::toVar (limited (key, value));
        keyChanged (key.name);
    }

    /** The value that a settings file without the key gives: the product's own default where it
        has one (the port names, the start-up reads), else the key's. */
    template <typename Value>
    Value getDefault (const SettingKey<Value>& key) const
    {
        const auto found = productDefaults.find (key.name);

        if (found == productDefaults.end())
            return key.defaultValue;

        return juce::VariantConverter<Value>::fromVar (found->second);
    }

    /** The key's folder. A key that falls back to Documents gives the documents folder once its
        own no longer exists, and keeps that. */
    juce::File get (const FolderSettingKey& key);

    /** Gives the key the folder. */
    void set (const FolderSettingKey& key, const juce::File& folder);

protected:
    /** Gives the key the product's own default, which is also its value until the settings are
        read. */
    template <typename Value>
    void setProductDefault (const SettingKey<Value>& key, const typename SettingKey<Value>::Value& value)
    {
        productDefaults[key.name] = juce::VariantConverter<Value>::toVar (value);
        values[key.name] = productDefaults[key.name];
    }

    /** Called after set() has given the key of this name a value. */
    virtual void keyChanged (std::string_view name);

private:
    using ValueStore = std::map<std::string_view, juce::var>;

    void openSettingsFiles();
    void setAsideUnreadableFile (XmlPropertiesFile::Options options);
    void checkSettingsFolderCanBeWritten();
    void loadColourAssignments();
    juce::String saveColourAssignments();
    void createTemplatesFolder();
    static juce::File getSetAsideFile (const juce::File& settingsFile);

    const juce::var& getStored (const char* name) const;
    juce::String getDefaultText (const FolderSettingKey& key) const;
    void setStartValue (const FolderSettingKey& key);
    void loadKey (const juce::PropertySet& file, const FolderSettingKey& key);
    void saveKey (juce::PropertySet& file, const FolderSettingKey& key) const;
    static juce::String doubleToText (double value);

    template <typename Value>
    static Value limited (const SettingKey<Value>& key, const Value& value)
    {
        return key.limit != nullptr ? key.limit (value) : value;
    }

    template <typename Value>
    void setStartValue (const SettingKey<Value>& key);

    template <typename Value>
    void loadKey (const juce::PropertySet& file, const SettingKey<Value>& key);

    template <typename Value>
    void saveKey (juce::PropertySet& file, const SettingKey<Value>& key) const;

    const SettingsStorage storage;
    const juce::String colourFileName;
    const juce::File workFolder;

    std::unique_ptr<XmlPropertiesFile> commonSettings;
    std::unique_ptr<XmlPropertiesFile> userSettings;
    ColourAssignments colourAssignments;

    /** The current value of every key, and the product's own defaults, by key name. */
    ValueStore values, productDefaults;

    JUCE_DECLARE_NON_COPYABLE (GlobalConfiguration)
};
