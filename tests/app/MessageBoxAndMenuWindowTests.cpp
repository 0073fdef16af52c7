/*
 * Starts the editor and opens real message boxes and a popup menu, then checks what they draw and
 * how they answer the keyboard. Windows are looked up on the desktop after the message loop has
 * run, because the code that opens them does not hand them back. Drawing is judged from component
 * snapshots by counting pixels near palette colours or measuring the extent of the ink. Each test
 * closes its windows again, so that the next lookup does not find an old one.
 */
#include "AppTestFixture.h"
#include "app/MainAppWindow.h"
#include "app/MainContentComponent.h"
#include "editor/ControlUnitContent.h"
#include "commands/KR5MenuBarModel.h"
#include "editor/ControlUnitMenus.h"
#include "support/ModalKeyPress.h"
#include "support/WidgetTesting.h"
#include "widgets/QelLookAndFeel.h"

using namespace WidgetTesting;

namespace
{
struct DesktopWindowTest : public AppTest
{
    MainAppWindow* window = nullptr;

    void SetUp() override
    {
        auto archive = builtInArchive();
        ASSERT_TRUE (app->startUp (*archive));
        window = app->getMainWindow();
        ASSERT_NE (window, nullptr);
    }

    void TearDown() override
    {
        // Menus go first, while the application is still up; the pumping lets work they have left
        // in the message queue finish before the shutdown.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages();
        app->shutdown();
    }

    QelLookAndFeel& look() const { return app->getLookAndFeel(); }

    /** The newest window on the desktop of the type, or nullptr. */
    template <typename Type>
    static Type* newestWindowOfType()
    {
        auto& desktop = juce::Desktop::getInstance();

        // Goes from the last desktop component to the first, so the newest match wins. Hidden
        // windows are passed over, which keeps a box that is already closed from being found
        // again.
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* found = dynamic_cast<Type*> (desktop.getComponent (i)); found != nullptr && found->isVisible())
                return found;

        return nullptr;
    }
};

struct MessageBoxIconCase
{
    PromptService::Icon icon;
    // Chooses the expected disc colour: the accent for a warning, the secondary text colour for
    // the other kinds.
    bool isWarning;
};

// The icon is handed to the helper rather than read from GetParam, because one test of this
// fixture is a TEST_F and has no parameter.
struct MessageBoxIconTest : public DesktopWindowTest, public ::testing::WithParamInterface<MessageBoxIconCase>
{
    /** Shows a real message box of the icon, renders the icon's space and closes the box with
        the Return key. */
    juce::Image showAndRenderIcon (PromptService::Icon icon)
    {
        JuceDialogPromptService boxes;
        boxes.tell ({ icon, "Sysex Information", "Backup complete.", { "OK" } });
        pumpMessages();

        auto* box = newestWindowOfType<juce::AlertWindow>();
        EXPECT_NE (box, nullptr);

        // An ASSERT macro needs a function that returns void, so the helper returns an invalid
        // image instead and its callers assert isValid.
        if (box == nullptr)
            return {};

        // The clip starts at (4, 4) and is 86 wide and 90 high, so it spans x 4 to 89 and y 4 to
        // 93.
        const auto image = box->createComponentSnapshot (box->getLocalBounds()).getClippedImage ({ 4, 4, 86, 90 });
        // Becomes null when the box is deleted. A plain pointer would dangle in the wait below,
        // which accepts a deleted box as well as a hidden one.
        juce::Component::SafePointer<juce::Component> open (box);
        box->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (pumpUntil ([&open] { return open == nullptr || ! open->isVisible(); }, 2000)) << "Return closes it";
        return image;
    }
};
} // namespace

TEST_P (MessageBoxIconTest, AMessageBoxShowsTheIconOfItsKindInThePalette)
{
    const auto& palette = look().getPalette();
    const auto image = showAndRenderIcon (GetParam().icon);
    ASSERT_TRUE (image.isValid());

    const auto disc = GetParam().isWarning ? palette.accent : palette.textSecondary;
    EXPECT_GT (countPixelsNear (image, image.getBounds(), disc, 8), 600) << "a disc in the palette";
    EXPECT_GT (countPixelsNear (image, image.getBounds(), palette.textOnAccent, 8), 20) << "its sign";
    // The wide tolerance of 60 takes in neighbouring shades of this blue too, and not one pixel
    // may match.
    EXPECT_EQ (countPixelsNear (image, image.getBounds(), juce::Colour (0xff3a7bd5), 60), 0) << "nothing blue";
}

INSTANTIATE_TEST_SUITE_P (Kinds, MessageBoxIconTest,
                          ::testing::Values (MessageBoxIconCase { PromptService::Icon::info, false },
                                             MessageBoxIconCase { PromptService::Icon::question, false },
                                             MessageBoxIconCase { PromptService::Icon::warning, true }));

// Both kinds share one disc colour in the test above, so colour alone could not tell them apart.
// This one compares the two pictures pixel by pixel and needs more than 30 clear differences.
TEST_F (MessageBoxIconTest, InformationAndQuestionsCarryDifferentSigns)
{
    const auto information = showAndRenderIcon (PromptService::Icon::info);
    const auto question = showAndRenderIcon (PromptService::Icon::question);
    ASSERT_TRUE (information.isValid() && question.isValid());

    int differing = 0;

    for (int y = 0; y < information.getHeight(); ++y)
        for (int x = 0; x < information.getWidth(); ++x)
            differing += isNear (information.getPixelAt (x, y), question.getPixelAt (x, y), 30) ? 0 : 1;

    EXPECT_GT (differing, 30);
}

TEST_F (DesktopWindowTest, AQuestionsReturnKeyGivesItsFirstButtonAndEscapeItsLast)
{
    // Each row holds the buttons, the key and the expected index. Escape gives the last index, so
    // 0, 1 and 2 for one, two and three buttons; with a single button both keys give 0.
    const std::tuple<juce::StringArray, int, int> cases[] = {
        { { "OK" }, juce::KeyPress::returnKey, 0 },
        { { "OK" }, juce::KeyPress::escapeKey, 0 },
        { { "OK", "Cancel" }, juce::KeyPress::returnKey, 0 },
        { { "OK", "Cancel" }, juce::KeyPress::escapeKey, 1 },
        { { "Save", "Discard", "Cancel" }, juce::KeyPress::returnKey, 0 },
        { { "Save", "Discard", "Cancel" }, juce::KeyPress::escapeKey, 2 },
    };

    for (const auto& [buttons, key, expected] : cases)
    {
        bool stayedOpen = false;

        // Arranged before the question is asked, because ask returns only with the answer. The box
        // does not exist yet, so a function that finds it is passed instead of a pointer.
        ModalKeyPress::pressOnceRunning ([] { return newestWindowOfType<juce::AlertWindow>(); }, key, stayedOpen, 0);

        JuceDialogPromptService boxes;
        EXPECT_EQ (boxes.ask ({ PromptService::Icon::question, "KR5-Edit", "Save the preset?", buttons }), expected)
            << buttons.joinIntoString (",") << " key " << key;
        EXPECT_FALSE (stayedOpen) << buttons.joinIntoString (",") << " key " << key;
    }
}

//==============================================================================
TEST_F (DesktopWindowTest, BlockAllScenesShowsEveryShortcutWhole)
{
    auto& menuBar = dynamic_cast<KR5MenuBarModel&> (*window->getContent()->getControlBar()->getMenus().getMenuBarModel());
    // Held in a local because allScenes points to a submenu that this menu owns.
    const auto blockMenu = menuBar.getMenuForIndex (1, "Block");
    const juce::PopupMenu* allScenes = nullptr;

    for (juce::PopupMenu::MenuItemIterator it (blockMenu); it.next();)
        if (it.getItem().text == "All Scenes")
            allScenes = it.getItem().subMenu.get();

    ASSERT_NE (allScenes, nullptr);

    // The shortcuts as the menu shows them, item by item.
    juce::StringArray shortcuts;

    for (juce::PopupMenu::MenuItemIterator it (*allScenes); it.next();)
    {
        const auto& item = it.getItem();
        juce::String shortcut;

        if (item.commandManager != nullptr)
            if (const auto keys = item.commandManager->getKeyMappings()->getKeyPressesAssignedToCommand (item.itemID);
                ! keys.isEmpty())
                shortcut = QelLookAndFeel::formatShortcutText (keys.getFirst().getTextDescription());

        // Separators and items without a shortcut add an empty string, so that index i here stays
        // the index of the menu window's row i.
        shortcuts.add (item.isSeparator ? juce::String() : shortcut);
    }

    ASSERT_EQ (shortcuts[0], "Ctrl+Shift+Spacebar");

    // A copy, since showing a menu needs a non-const object and allScenes points to a const one.
    auto shownMenu = *allScenes;
    shownMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (window->getContent()->getControlBar()));
    pumpMessages();
    // The lookup accepts any visible component, so the main window is ruled out and at least two
    // child rows are required before the menu counts as shown.
    const auto isMenuWindow = [this] (juce::Component* c)
    { return c != nullptr && c != window && c->isVisible() && c->getNumChildComponents() >= 2; };
    ASSERT_TRUE (pumpUntil ([&] { return isMenuWindow (newestWindowOfType<juce::Component>()); }, 2000));
    auto* menuWindow = newestWindowOfType<juce::Component>();

    const auto font = look().getPopupMenuFont();
    int checked = 0;

    for (int i = 0; i < menuWindow->getNumChildComponents() && i < shortcuts.size(); ++i)
    {
        if (shortcuts[i].isEmpty())
            continue;

        auto* row = menuWindow->getChildComponent (i);
        const auto image = row->createComponentSnapshot (row->getLocalBounds());
        // Leaves out the left third of the row, where its name begins: a row 300 pixels wide is
        // measured from x = 100 on.
        const auto ink = inkBounds (image.getClippedImage (image.getBounds().withTrimmedLeft (image.getWidth() / 3)),
                                    juce::Colours::transparentBlack, 40);
        // Allows 4 pixels less than the font's measure: a shortcut measured at 120 needs at least
        // 116 pixels of ink.
        EXPECT_GE (ink.getWidth(), font.getStringWidth (shortcuts[i]) - 4)
            << shortcuts[i] << " shows whole in a row of " << row->getWidth();
        ++checked;
    }

    // Rows without a shortcut are skipped, so this makes sure that some were really measured.
    EXPECT_GE (checked, 2);
    menuWindow->getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    // Compares addresses only, because the menu window may already be deleted.
    EXPECT_TRUE (pumpUntil ([this, menuWindow] { return newestWindowOfType<juce::Component>() != menuWindow; }, 2000));
}
