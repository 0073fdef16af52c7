#pragma once

#include "EarlySkinDocument.h"
#include "NoticeReporter.h"
#include "SingletonContainer.h"
#include "desktop/WindowFocusReturn.h"
#include "menus/ApplicationMenus.h"
#include "platform/ZipStoredEntries.h"
#include "widgets/QelLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ProgramTooltipWindow;
class ResourceArchive;
class SkinManager;

/**
    What every editor of this device family's application object holds: the look-and-feel, the
    command manager, the tooltip window, the reporter of the lower layers' notices and the service
    container, with getters for every service.
*/
class Ded3Application : public juce::JUCEApplication,
                        public ApplicationMenus
{
public:
    /** Starts parsing the skin document of that name of the built-in archive, before the
        look-and-feel opens the connection to the display. */
    explicit Ded3Application (const juce::String& skinDocumentName);
    ~Ded3Application() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;

    /** The setting ALLOW_MORE_THAN_ONE; false without a container or settings. */
    bool moreThanOneInstanceAllowed() override;

    /** Shows the warning that a second instance tried to start. */
    void anotherInstanceStarted (const juce::String& commandLine) override;

    /** The Insert menu of block types; the generation layer has none. */
    std::unique_ptr<juce::PopupMenu> buildInsertBlockMenu() override { return nullptr; }

    /** The Library menu; the generation layer has none. */
    std::unique_ptr<juce::PopupMenu> buildLibraryMenu() override { return nullptr; }

    /** The rectangle of the skin section "MenuBarSkin", which the look-and-feel keeps. */
    juce::Rectangle<int> getMenuBarBounds() const override;

    /** Creates the tooltip window with a 1250 ms delay, or deletes it. */
    void setTooltipsEnabled (bool shouldBeEnabled);

    /** The tooltip window, or nullptr while tooltips are off. */
    ProgramTooltipWindow* getTooltipWindow() const noexcept { return tooltipWindow.get(); }

    /** Reads the skin entry of the archive and, when it is valid, every resource of the
        archive into the skin manager. Shows "Unable to load application resources." and
        returns false on failure. The built-in document parsed since the application object was
        made is used when it is the one asked for. */
    bool loadApplicationResources (ResourceArchive& archive, const juce::String& skinFileName,
                                   double requiredEngineVersion);

    /** Reads a layout document from the archive and checks that it was written for this
        program and device. Shows the reason and returns nullptr when it was not. */
    std::unique_ptr<juce::XmlElement> readLayoutDocument (ResourceArchive& archive, const juce::String& fileName);

    /** readLayoutDocument() of a document's bytes, read from the archive entry of that name. */
    std::unique_ptr<juce::XmlElement> readLayoutDocument (ZipStoredEntries::Bytes document,
                                                          const juce::String& fileName);

    /** Makes a command target the first target of the command manager, registers its commands
        with their default keys and gives it the command manager (taken back from the previous
        target). */
    void setCommandTarget (Ded3CommandTarget* target);

    juce::ApplicationCommandManager& getCommandManager() noexcept { return commandManager; }
    QelLookAndFeel& getLookAndFeel() noexcept { return lookAndFeel; }

    MidiProcessing* getMidiProcessing() const noexcept;
    KR5SkinManager* getSkinManager() const noexcept;
    KR5ImageDepot* getImageDepot() const noexcept;
    KR5EffectManager* getEffectManager() const noexcept;
    KR5EffectLayoutManager* getEffectLayoutManager() const noexcept;
    KR5BlockLibraryManager* getBlockLibraryManager() const noexcept;
    SnapshotList* getSnapshotList() const noexcept;
    KR5GlobalConfiguration* getConfiguration() const noexcept;
    LanguageTextFile* getLanguageTextFile() const noexcept;
    Ded3CommandTarget* getCommandTarget() const noexcept;
    KR5DeviceManager* getDeviceManager() const noexcept;
    KR5ControlManager* getControlManager() const noexcept;
    PresetTranslatorDed3* getPresetTranslator() const noexcept;
    ExclusivePortLock* getPortLock() const noexcept;

    /** The running application object, or nullptr. */
    static Ded3Application* getApp() noexcept;

protected:
    /** True if the command is registered and its target reports it active now. */
    bool isCommandEnabled (juce::CommandID commandID);

    EarlySkinDocument earlySkinDocument; // before the look-and-feel, which connects to the display
    QelLookAndFeel lookAndFeel;
    juce::ApplicationCommandManager commandManager;
    Ded3CommandTarget* commandTarget = nullptr;
    SingletonContainer* container = nullptr;
    std::unique_ptr<ProgramTooltipWindow> tooltipWindow;
    NoticeReporter noticeReporter;
    WindowFocusReturn windowFocusReturn;

private:
    JUCE_DECLARE_NON_COPYABLE (Ded3Application)
};
