/*
 * Shows the work folders in read-only text boxes and lets the user replace three of them through a
 * folder chooser. The constructor builds labels, buttons and boxes from the skin; a widget that
 * could not be made stays null and is skipped wherever the widgets are used. A button's change
 * message picks a folder kind, which decides the chooser title, the start folder and the setting
 * to write. The boxes are then refilled from the settings, so they show what is stored and not
 * what was picked. The constructor leaves the boxes empty, so refreshFromSettings has to run
 * before they show a folder.
 */
#include "PrefsWorkspaceContent.h"

#include "device/KR5DeviceManager.h"
#include "platform/ExternalLauncher.h"
#include "desktop/PromptService.h"
#include "settings/KR5GlobalConfiguration.h"
#include "settings/LanguageTextFile.h"
#include "skin/KR5SkinManager.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/TextEditorProperties.h"

namespace
{
constexpr const char* labelNames[] = { "snapshotsLabel", "blockLibLabel", "blockLibNotes", "templatesLabel",
                                       "templatesNotes", "settingsLabel", "settingsNotes" };

/** The chooser titles of the text store: snapshots, library, templates. */
constexpr int chooserTitleIds[] = { 47, 48, 49 };

/** The block starters of the program's device manager; null without one. */
BlockStarters* getProgramBlockStarters()
{
    // The constructor asks for this once and keeps the pointer, so a device manager created later
    // is not noticed by a page that already exists.
    auto* devices = KR5DeviceManager::getInstanceWithoutCreating();
    return devices != nullptr ? &devices->getBlocks() : nullptr;
}
} // namespace

PrefsWorkspaceContent::PrefsWorkspaceContent (const juce::String& name, PreferencesDialog& owner)
    : PreferencesCategory (name, owner),
      settings (KR5GlobalConfiguration::getInstanceWithoutCreating()),
      texts (LanguageTextFile::getInstanceWithoutCreating()),
      blockStarters (getProgramBlockStarters())
{
    // Without a skin the section is null too. The page is then still built, but createEditBox
    // returns no boxes.
    const auto* skin = KR5SkinManager::getInstanceWithoutCreating();
    const auto* section = skin != nullptr ? skin->getSection ("PreferencesWorkspace") : nullptr;

    // A label that cannot be made is left out, so the vector holds no null entries.
    for (auto* labelName : labelNames)
        if (auto label = createLabel (skin, section, labelName))
            labels.push_back (std::move (label));

    snapshotsBrowse = createPaintedButton (skin, section, "snapshotsBrowse", this);
    blockLibBrowse = createPaintedButton (skin, section, "blockLibBrowse", this);
    templatesBrowse = createPaintedButton (skin, section, "templatesBrowse", this);
    settingsShow = createPaintedButton (skin, section, "settingsShow", this);

    snapshotEditBox = createEditBox (findWidget (section, "snapshotEditBox"), "snapshotEditBox");
    blockLibEditBox = createEditBox (findWidget (section, "blockLibEditBox"), "blockLibEditBox");
    templatesEditBox = createEditBox (findWidget (section, "templatesEditBox"), "templatesEditBox");
    settingsEditBox = createEditBox (findWidget (section, "settingsEditBox"), "settingsEditBox");
}

PrefsWorkspaceContent::~PrefsWorkspaceContent()
{
    // The buttons are members and outlive this body, so the page takes itself off their listener
    // lists while it is still whole.
    for (auto* button : { snapshotsBrowse.get(), blockLibBrowse.get(), templatesBrowse.get(), settingsShow.get() })
        if (button != nullptr)
            button->removeChangeListener (this);
}

std::unique_ptr<juce::TextEditor> PrefsWorkspaceContent::createEditBox (const juce::XmlElement* element,
                                                                        const juce::String& widgetName)
{
    const auto* skin = KR5SkinManager::getInstanceWithoutCreating();

    if (skin == nullptr || element == nullptr)
        return {};

    // The skin's style is read first and then partly overridden, so a skin can change the look of
    // the box but cannot make it editable or multi-line.
    TextEditorProperties boxStyle;
    readTextEditorProperties (skin, element, boxStyle);
    boxStyle.multiline = false;
    boxStyle.readOnly = true;
    boxStyle.caretVisible = false;

    auto box = boxStyle.createEditor();
    box->setName (widgetName);
    box->setReadOnly (true);
    box->setCaretVisible (false);
    // This adds the box as a child without handing over ownership. The caller has to keep the
    // returned pointer, or the box disappears again.
    addAndMakeVisible (*box);
    return box;
}

//==============================================================================
juce::String PrefsWorkspaceContent::getFolderText (Folder folder) const
{
    // Needs settings to be non-null; both callers return early without them.
    switch (folder)
    {
        case Folder::snapshots: return settings->get (Setting::snapshotsFolder).getFullPathName();
        case Folder::library:   return settings->get (Setting::blocksFolder).getFullPathName();
        case Folder::templates: return settings->get (Setting::templatesFolder).getFullPathName();
    }

    return {};
}

void PrefsWorkspaceContent::refreshFromSettings()
{
    if (settings == nullptr)
        return;

    // One row per box with its text. The fourth folder has no Folder value, because it is shown
    // here but cannot be chosen.
    const std::pair<juce::TextEditor*, juce::String> rows[] = {
        { snapshotEditBox.get(), getFolderText (Folder::snapshots) },
        { blockLibEditBox.get(), getFolderText (Folder::library) },
        { templatesEditBox.get(), getFolderText (Folder::templates) },
        { settingsEditBox.get(), settings->get (Setting::effectDefinitionsFolder).getFullPathName() },
    };

    // The true asks the editor to send its text change message as well.
    for (const auto& [box, text] : rows)
        if (box != nullptr)
            box->setText (text, true);
}

void PrefsWorkspaceContent::setControlsEnabled (bool shouldBeEnabled)
{
    // The text boxes are left out: they are read-only, and the folders stay legible while the
    // buttons are disabled.
    for (auto* button : { snapshotsBrowse.get(), blockLibBrowse.get(), templatesBrowse.get(), settingsShow.get() })
        if (button != nullptr)
            button->setEnabled (shouldBeEnabled);
}

//==============================================================================
juce::File PrefsWorkspaceContent::browseForDirectory (const juce::String& title, const juce::File& startFolder,
                                                      const juce::String& patterns)
{
    PromptService::FileRequest request;
    request.mode = PromptService::FileRequest::Mode::chooseFolder;
    request.title = title;
    request.initialLocation = startFolder;
    // Without patterns the request matches everything.
    request.patterns = patterns.isEmpty() ? juce::String ("*") : patterns;

    const auto chosen = PromptService::get().chooseFiles (request);
    // An empty answer becomes an empty File, which chooseFolder takes as cancelled.
    return chosen.isEmpty() ? juce::File() : chosen.getFirst();
}

void PrefsWorkspaceContent::chooseFolder (Folder folder)
{
    if (settings == nullptr)
        return;

    juce::String title ("Choose Directory");

    // The enum value is the index into chooserTitleIds, so both must keep the same order:
    // templates is 2 and gives text 49. Without a text store the English title above stays.
    if (texts != nullptr)
        texts->getText (chooserTitleIds[(int) folder], title);

    // The page may be deleted while the chooser is open. The safe pointer then turns null, and no
    // member may be touched before it has been checked.
    juce::Component::SafePointer<PrefsWorkspaceContent> alive (this);
    const auto chosen = browseForDirectory (title, juce::File (getFolderText (folder)));

    if (alive == nullptr || chosen == juce::File())
        return;

    switch (folder)
    {
        case Folder::snapshots: settings->set (Setting::snapshotsFolder, chosen); break;
        case Folder::library:   settings->set (Setting::blocksFolder, chosen); break;
        case Folder::templates: settings->set (Setting::templatesFolder, chosen); break;
    }

    refreshFromSettings();

    // The library is the one folder whose content is loaded from here. The load starts after the
    // new folder has been stored, and also when the same folder is picked again.
    if (folder == Folder::library && blockStarters != nullptr)
        blockStarters->startLibraryLoad();
}

void PrefsWorkspaceContent::showSettingsFolder()
{
    if (settings == nullptr)
        return;

    const auto folder = settings->get (Setting::effectDefinitionsFolder);

    // A folder that does not exist is passed over without a message.
    if (folder.isDirectory())
        ExternalLauncher::get().openFile (folder);
}

void PrefsWorkspaceContent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* button = dynamic_cast<QELPaintedButton*> (source);

    // Drops messages from other kinds of broadcaster, and button changes that are not a discrete
    // change.
    if (button == nullptr || button->getChangeKind() != ParamChangeKind::discreteChange)
        return;

    // The sender is told by its address. A button that was not made is null and cannot match, as
    // the sender is known to be non-null here.
    if (button == snapshotsBrowse.get())
        chooseFolder (Folder::snapshots);
    else if (button == blockLibBrowse.get())
        chooseFolder (Folder::library);
    else if (button == templatesBrowse.get())
        chooseFolder (Folder::templates);
    else if (button == settingsShow.get())
        showSettingsFolder();
}
