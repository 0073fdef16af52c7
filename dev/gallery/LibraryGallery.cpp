/*
 * Builds two views of the block library over a small library made in memory, so no user files are
 * involved. One view opens the name dialog in save or rename mode; the other shows a block editor
 * whose block is linked to a library entry, cropped to its header. Each view owns its sample
 * library, and changes made for one state don't reach the next.
 */
#include "LibraryGallery.h"

#include "BuiltInSkin.h"
#include "editor/BlockLibrarySaveDlg.h"
#include "editor/KR5EffectEditorContent.h"
#include "editor/EffectEditorHost.h"
#include "editor/EffectEditorLibrary.h"
#include "files/blocklib/BlockLibraryManager.h"
#include "skin/KR5SkinManager.h"

namespace
{
// The block that the header view shows and links; the type below has to suit it, since the entries
// are created and looked up under that type.
constexpr juce::uint16 amp1 = 58;
constexpr int amplifierType = 10;

/** A library of three Amplifier entries, the second one stored for one channel. */
struct SampleLibrary
{
    SampleLibrary()
    {
        const char* names[] { "Clean Studio", "Crunch", "Lead Solo" };

        for (int i = 0; i < 3; ++i)
        {
            auto entry = std::make_unique<BlockLibraryEntry> (amplifierType);
            entry->setName (names[i]);
            // True only for i = 1, which is "Crunch".
            entry->setChannel (i == 1, 0);
            library.insertEntry (std::move (entry), false, false);
        }
    }

    KR5BlockLibraryManager library;
};

/** The name dialog over the whole window, opened in the state's mode. */
class DialogView final : public juce::Component
{
public:
    // The dialog keeps working on the sample library, so the library is declared before it: built
    // first, destroyed last.
    DialogView (const SkinManager& skin, int mode) : dialog (&skin, &sample.library)
    {
        setSize (1280, 932);
        addChildComponent (dialog);
        // Rename mode gets "Crunch", which the sample library holds; save mode gets "Lead", which
        // is no entry's full name.
        dialog.open (nullptr, mode, {}, mode == BlockLibrarySaveDlg::renameMode ? "Crunch" : "Lead");
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff26282b)); }

private:
    SampleLibrary sample;
    BlockLibrarySaveDlg dialog;
};

/** No window around the panel. */
struct NoHost final : public EffectEditorHost
{
    // The null and false answers tell the editor that there is no picker, panel or window to work
    // with, and the two calls that would report something do nothing.
    PickerWindow* getPickerWindow() const override { return nullptr; }
    juce::Component* getVisiblePanel() const override { return nullptr; }
    bool isPopupPanelVisible() const override { return false; }
    bool isPerformPanelVisible() const override { return false; }
    juce::ChangeBroadcaster* getWindowBroadcaster() const override { return nullptr; }
    bool getCommStateFlag() const override { return false; }
    void addPendingCode (int) override {}
    void showBubbleMessage (const juce::String&, int) override {}
};

/** The program's skin manager, which the block editor panel reads its skin from. */
void loadProgramSkin()
{
    // The skin manager is a single shared instance, so it is loaded for the first header view and
    // reused by the next.
    if (KR5SkinManager::getInstanceWithoutCreating() == nullptr)
        loadBuiltInSkin (*KR5SkinManager::getInstance());
}

/** The top of the block editor showing Amp 1, linked to "Crunch" for its whole block; the link
    in sync ("match") or the block edited since ("change"). */
class HeaderView final : public juce::Component
{
public:
    explicit HeaderView (bool edited)
    {
        // Only 52 pixels high: the editor child keeps its own size and is clipped to its top
        // strip.
        setSize (1280, 52);
        loadProgramSkin();
        // The services are empty, so the editor has no engine or device behind it.
        editor = std::make_unique<KR5EffectEditorContent> (&host, Z3ComponentComm::Services {});
        editor->setBlockLibrary (&sample.library);
        editor->setTopLeftPosition (0, 0);
        addAndMakeVisible (*editor);
        editor->showBlock (amp1, false);

        // The -1 stands in the channel's place and links the whole block. The lookup result is
        // used without a check, which relies on SampleLibrary having added "Crunch" under this
        // type.
        sample.library.setLinkedEntry (amp1, -1, sample.library.findEntryByName (amplifierType, "Crunch")->getIndex());

        // Clearing the mark keeps the link itself, so "change" still names the entry but counts as
        // edited.
        if (edited)
            sample.library.clearLinkInSync (sample.library.findEntryByName (amplifierType, "Crunch")->getIndex());

        // Comes last so that the drop-down picks up the link and its sync mark, both set after the
        // block was shown.
        editor->getLibrary().refreshDropDown();
    }

private:
    // The editor holds pointers to the library and the host, so it is declared after them and
    // destroyed first.
    SampleLibrary sample;
    NoHost host;
    std::unique_ptr<KR5EffectEditorContent> editor;
};
} // namespace

std::vector<GalleryEntry> makeLibraryEntries()
{
    // As neither entry names a skin section, each carries a sample element to get past the style
    // check in run.
    return {
        { {}, "blockLibraryNameDialog", { "save", "rename" },
          [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
          {
              return std::make_unique<DialogView> (skin, state == "rename" ? BlockLibrarySaveDlg::renameMode
                                                                            : BlockLibrarySaveDlg::saveMode);
          },
          "<Widget/>" },
        { {}, "blockLibraryHeader", { "match", "change" },
          [] (const SkinManager&, const juce::XmlElement&, const juce::String& state) -> std::unique_ptr<juce::Component>
          { return std::make_unique<HeaderView> (state == "change"); },
          "<Widget/>" },
    };
}
