#pragma once

#include "PreferencesCategory.h"

class BlockStarters;
class KR5GlobalConfiguration;
class LanguageTextFile;
class QELLabelComponent;
class QELPaintedButton;

/**
    The Workspace page: the editor's work folders. The snapshots, library and templates folders
    are chosen with a folder chooser (a new library folder also reloads the library); the fourth
    row shows the folder of the settings files and opens it in the system's file browser.

    The text boxes only show the folders: they take no typing.
*/
class PrefsWorkspaceContent : public PreferencesCategory,
                              public juce::ChangeListener
{
public:
    PrefsWorkspaceContent (const juce::String& name, PreferencesDialog& owner);
    ~PrefsWorkspaceContent() override;

    /** Each text box shows its folder setting. */
    void refreshFromSettings() override;

    /** The four buttons. */
    void setControlsEnabled (bool shouldBeEnabled) override;

    /** A single-line, read-only text box without a caret, from the widget's skin element;
        nullptr when the skin has none. */
    std::unique_ptr<juce::TextEditor> createEditBox (const juce::XmlElement* element, const juce::String& widgetName);

    /** Asks the user for a folder through the prompt service, starting at the given one; the
        folder chosen, or none when cancelled. */
    juce::File browseForDirectory (const juce::String& title, const juce::File& startFolder,
                                   const juce::String& patterns = {});

    /** The buttons' clicks. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    enum class Folder
    {
        snapshots,
        library,
        templates
    };

    void chooseFolder (Folder folder);
    void showSettingsFolder();
    juce::String getFolderText (Folder folder) const;

    KR5GlobalConfiguration* settings = nullptr;
    LanguageTextFile* texts = nullptr;
    BlockStarters* blockStarters = nullptr;

    std::vector<std::unique_ptr<QELLabelComponent>> labels;
    std::unique_ptr<QELPaintedButton> snapshotsBrowse, blockLibBrowse, templatesBrowse, settingsShow;
    std::unique_ptr<juce::TextEditor> snapshotEditBox, blockLibEditBox, templatesEditBox, settingsEditBox;

    JUCE_DECLARE_NON_COPYABLE (PrefsWorkspaceContent)
};
