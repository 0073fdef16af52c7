/*
 * Checks the firmware utility's parts without hardware: its look, its KR5 driver and its dialog.
 * Skin sections written as XML go through SkinManager into VandrelBotLookAndFeel, whose load calls
 * copy them into JUCE's colour table and its own records for the getters to return. The driver
 * creates its backup panel when it is given a skin. The dialog can select a device once a driver
 * serving it has been added to its ports, and it takes a file to send from a path.
 */
#include "skin/SkinManager.h"
#include "updates/KR5Device.h"
#include "updates/VandrelBotDialog.h"
#include "updates/VandrelBotLookAndFeel.h"
#include "updates/vbBackupPanel.h"

#include <gtest/gtest.h>

namespace
{
/** A skin made of the given sections. */
std::unique_ptr<SkinManager> skinOf (const juce::String& sections)
{
    const juce::String text = "<?xml version=\"1.0\"?>\n<SKIN skin=\"utility.zip\" skinEngineVersion=\"2.0\">" + sections
                              + "</SKIN>";
    auto skin = std::make_unique<SkinManager>();

    // loadSkinXml answers with an error text, so an empty string means success. A null result lets
    // the calling test stop at its ASSERT_NE before the skin is dereferenced.
    if (skin->loadSkinXml (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), 2.0).isNotEmpty())
        return nullptr;

    return skin;
}

/** Reads all four sections in the launcher's order. */
void loadAll (VandrelBotLookAndFeel& look)
{
    // The getters show the defaults until these calls have run; constructing the look is not
    // enough for the skin's values to appear.
    look.loadPopupMenuSkin();
    look.loadMenuBarSkin();
    look.loadAlertWindowSkin();
    look.loadTitlebarSkin();
}
} // namespace

TEST (VandrelBotLookAndFeel, ReadsItsFourSectionsIntoTheColourTableAndItsRecords)
{
    // Colours are eight hex digits with alpha first, so "FF2E3034" becomes 0xff2e3034. The values
    // differ between neighbouring attributes, which makes a mix-up of two of them show.
    auto skin = skinOf ("<PopupMenuSkin menuBackgroundColor=\"FF2E3034\" menuBorderColor=\"FF5A5E64\" fontColor=\"FFE0E3E6\""
                        " fontHeaderColor=\"FFB8BDC2\" itemHighlightedColor=\"FF4A4E54\" fontHighlightedColor=\"FFFFFFFF\""
                        " fontSize=\"13\"/>"
                        "<MenuBarSkin topLevelTextColor=\"FFB8BDC2\" topLevelTextColorSelected=\"FFE0A030\" fontSize=\"12\""
                        " positionX=\"1\" positionY=\"2\" width=\"850\" height=\"24\"/>"
                        "<AlertWindowSkin backgroundColor=\"FF2E3034\" fontColor=\"FFE0E3E6\" borderColor=\"FF5A5E64\""
                        " fontSize=\"16\" msgFontSize=\"13\"/>"
                        "<TitlebarSkin gradientTop=\"FF3F4247\" gradientBtm=\"FF2A2C2F\" height=\"28\">"
                        "<Widget name=\"vandrelIcon\" fontSize=\"16\" fontColorActive=\"FFE0E3E6\" fontColorInactive=\"FF7A7E84\"/>"
                        "<Widget name=\"closeButton\" toolTip=\"Close\" positionX=\"-26\" positionY=\"5\"/>"
                        "<Widget name=\"minimizeButton\" toolTip=\"Minimise\" positionX=\"-52\" positionY=\"5\"/>"
                        "</TitlebarSkin>");
    ASSERT_NE (skin, nullptr);
    VandrelBotLookAndFeel look (*skin);
    loadAll (look);

    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff2e3034));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff4a4e54));
    // JUCE's PopupMenu has no colour id for a border, so this one is read from the look's own
    // record instead of the colour table.
    EXPECT_EQ (look.getPopupMenuBorderColour(), juce::Colour (0xff5a5e64));
    EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 13.0f);

    EXPECT_EQ (look.getMenuBarStyle().selectedTextColour, juce::Colour (0xffe0a030));
    EXPECT_EQ (look.getMenuBarStyle().width, 850);
    EXPECT_EQ (look.getMenuBarStyle().y, 2);

    EXPECT_EQ (look.findColour (juce::AlertWindow::outlineColourId), juce::Colour (0xff5a5e64));
    // The alert window has two sizes: fontSize 16 for its main font and msgFontSize 13 for the
    // message.
    EXPECT_FLOAT_EQ (look.getAlertWindowFont().getHeight(), 16.0f);
    EXPECT_FLOAT_EQ (look.getAlertWindowMessageFont().getHeight(), 13.0f);

    EXPECT_EQ (look.getTitlebarHeight(), 28);
    EXPECT_EQ (look.getTitlebarGradientTop(), juce::Colour (0xff3f4247));
    // Passing false asks for the inactive title colour, taken from the icon widget's
    // fontColorInactive.
    EXPECT_EQ (look.getTitleColour (false), juce::Colour (0xff7a7e84));
    EXPECT_EQ (look.getCloseButtonImages().toolTip, "Close");
    // The position keeps its minus sign: -52 is read as it stands, not turned into a place from
    // the left edge.
    EXPECT_EQ (look.getMinimiseButtonImages().x, -52);
    // The closeButton widget names no image, yet an image for the up state is expected to be
    // there.
    EXPECT_NE (look.getCloseButtonImages().images[TitlebarButtonImages::up], nullptr);
}

TEST (VandrelBotLookAndFeel, MissingSectionsKeepTheDefaultsAndMissingAttributesReadAsZero)
{
    // A skin with no sections at all still loads; the four load calls then leave the built-in
    // values standing.
    auto empty = skinOf ({});
    ASSERT_NE (empty, nullptr);
    VandrelBotLookAndFeel defaults (*empty);
    loadAll (defaults);

    EXPECT_EQ (defaults.getTitlebarHeight(), 26);
    EXPECT_EQ (defaults.getTitlebarGradientTop(), juce::Colour());
    EXPECT_EQ (defaults.getMenuBarStyle().selectedTextColour, juce::Colour (0xffffcc00));
    EXPECT_EQ (defaults.getMenuBarStyle().textColour, juce::Colour (0xff909090));

    // A section that is present replaces the whole record, even where attributes are missing: the
    // height goes from the default 26 to 0 and the menu text from 0xff909090 to transparent black.
    // A skin that wants the defaults has to leave the section out.
    auto bare = skinOf ("<TitlebarSkin gradientTop=\"FF202020\"/><MenuBarSkin/>");
    ASSERT_NE (bare, nullptr);
    VandrelBotLookAndFeel withoutAttributes (*bare);
    loadAll (withoutAttributes);

    EXPECT_EQ (withoutAttributes.getTitlebarHeight(), 0);
    EXPECT_EQ (withoutAttributes.getMenuBarStyle().textColour, juce::Colour()) << "transparent black";
}

TEST (KR5Device, ServesTheKR5AndKeepsItsBackupPanelAndSkin)
{
    KR5Device driver;
    // This stops the test before getReference (0) could read from an empty list.
    ASSERT_EQ (driver.getModelList().size(), 1);
    const auto& entry = driver.getModelList().getReference (0);
    EXPECT_EQ (entry.modelId, 18);
    EXPECT_EQ (entry.displayName, "KR5");
    EXPECT_EQ (entry.inputPortName, "KR5");
    EXPECT_EQ (entry.outputPortName, "KR5");
    EXPECT_FALSE (entry.usesSendDelay);
    EXPECT_FALSE (entry.legacy);
    EXPECT_TRUE (driver.hasModel (18));
    EXPECT_FALSE (driver.hasModel (17));

    EXPECT_EQ (driver.getBackupPanel(), nullptr) << "made with the skin";
    SkinManager skin;
    driver.loadSkin (skin);
    auto* first = driver.getBackupPanel();
    EXPECT_NE (first, nullptr);
    EXPECT_EQ (driver.getSkin(), &skin);

    // A SafePointer turns null when its component is deleted. Comparing raw addresses would prove
    // nothing, since the new panel may be allocated where the old one was.
    juce::Component::SafePointer<juce::Component> firstPanel (first);
    // Loading the same skin object again still rebuilds the panel, so a pointer from
    // getBackupPanel must not be held across loadSkin.
    driver.loadSkin (skin);
    EXPECT_NE (driver.getBackupPanel(), nullptr);
    EXPECT_EQ (firstPanel, nullptr) << "a new skin replaces the panel";
}

TEST (VandrelBotDialog, SelectsTheServedModelOnTheEditorsPortsAndLoadsOnlyExistingFiles)
{
    SkinManager skin;
    KR5Device driver;
    VandrelBotDialog utility (nullptr, skin);
    EXPECT_EQ (utility.getWidth(), 850);
    EXPECT_EQ (utility.getHeight(), 538);
    // The order matters: before addDriver the selection fails and the selected device stays at
    // noModel.
    EXPECT_FALSE (utility.getPorts().selectServedDevice ("KR5 In", "KR5 Out")) << "no driver serves it yet";
    EXPECT_EQ (utility.getPorts().getSelectedDevice().modelId, DeviceModelEntry::noModel);

    utility.getPorts().addDriver (driver);
    // The driver's entry gives "KR5" as its port name, so these longer names match without being
    // equal to it. The ports then keep the full names, not the entry's.
    ASSERT_TRUE (utility.getPorts().selectServedDevice ("KR5 In (simulated)", "KR5 Out (simulated)"));
    EXPECT_EQ (utility.getPorts().getSelectedDevice().modelId, 18);
    EXPECT_EQ (utility.getPorts().getSelectedDriver(), &driver);
    EXPECT_EQ (utility.getPorts().getInputPortName(), "KR5 In (simulated)");
    EXPECT_EQ (utility.getPorts().getOutputPortName(), "KR5 Out (simulated)");
    EXPECT_FALSE (utility.isTransferring());

    // createTempFile only picks an unused name, so the folder has to be created before anything is
    // put in it.
    const auto folder = juce::File::createTempFile ("kr5-utility");
    folder.createDirectory();
    const auto file = folder.getChildFile ("preset.syx");
    const juce::uint8 bytes[] = { 0xf0, 0x00, 0x7e, 0x4b, 0x12, 0x77, 0xf7 }; // one KR5 preset header
    file.replaceWithData (bytes, sizeof (bytes));

    // An empty path, a folder, a missing file and a relative name are all passed over, leaving the
    // send file's path empty.
    for (const auto& path : { juce::String(), folder.getFullPathName(), folder.getChildFile ("missing.syx").getFullPathName(),
                              juce::String ("relative.syx") })
    {
        utility.loadSendFile (path);
        EXPECT_TRUE (utility.getSendFile().getPath().isEmpty()) << path;
    }

    utility.loadSendFile (file.getFullPathName());
    EXPECT_EQ (utility.getSendFile().getPath(), file.getFullPathName());
    // The seven bytes are compared while the file still exists; the folder is removed afterwards.
    EXPECT_EQ (utility.getSendFile().getData(), juce::MemoryBlock (bytes, sizeof (bytes)));
    folder.deleteRecursively();
}
