/*
 * Checks that texts stand out from the ground they are drawn on, by comparing TextContrast::ratio
 * with TextContrast::minimum. This is done at three levels: colour attributes in two skin
 * documents, colour ids of the look and feel, and the pixels of a file row as it is drawn. Colours
 * can be translucent, so a ratio also takes the colour that lies beneath the ground. The skin
 * check collects its failures before it reports, so one run lists them together.
 */
#include "LookAndFeelTestSkin.h"
#include "support/TextContrast.h"
#include "widgets/QelLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** Pairs of skin attributes of one element: a text colour and the colour it is drawn on. The
    texts of disabled widgets are left out, as the guidelines leave them out. */
const std::pair<const char*, const char*> skinPairs[] = {
    { "labelNormalColor", "fillNormalColor1" },
    { "labelOverColor", "fillOverColor1" },
    { "labelDownColor", "fillDownColor1" },
    { "normalTextColor", "normalBgColor" },
    { "mouseOverTextColor", "mouseOverBgColor" },
    { "standardTextColor", "normalBgColor" },
    { "standardTextColor", "mouseOverBgColor" },
    { "highResolutionTextColor", "normalBgColor" },
    { "highResolutionTextColor", "mouseOverBgColor" },
    { "fontColor", "backgroundColor" },
    { "fontColor", "normalBgColor" },
    { "textColor", "backgroundColor" },
    { "fontColor", "rowColorEven" },
    { "fontColor", "rowColorOdd" },
    { "fontColor", "rowColorSelected" },
    { "fontColor", "menuBackgroundColor" },
    { "fontHeaderColor", "menuBackgroundColor" },
    { "headerTextColour", "menuBackgroundColor" },
    { "fontHighlightedColor", "itemHighlightedColor" },
    { "textColor", "windowColor" },
    { "textColor", "panelColor" },
    { "textColor", "surfaceColor" },
    { "textColor", "surfaceOverColor" },
    { "textSecondaryColor", "windowColor" },
    { "textSecondaryColor", "panelColor" },
    { "textSecondaryColor", "surfaceColor" },
    { "textOnAccentColor", "accentColor" },
};

/** Every failing pair of one skin document, one line each. */
juce::StringArray failingSkinPairs (const juce::String& documentName, const juce::XmlElement& root, juce::Colour underlay)
{
    juce::StringArray failures;
    // A std::function, because the lambda calls itself by this name for the child elements. It
    // captures by reference and is used only within this call.
    const std::function<void (const juce::XmlElement&, const juce::String&)> walk
        = [&] (const juce::XmlElement& element, const juce::String& path)
    {
        // Builds the place named in a failure: an element A with the name b below a root R gives
        // "/R/A[b]".
        const auto here = path + "/" + element.getTagName()
                          + (element.hasAttribute ("name") ? "[" + element.getStringAttribute ("name") + "]" : juce::String());

        for (const auto& [textName, groundName] : skinPairs)
        {
            // The pairs are tried on each element whatever its tag, and one counts only where both
            // attributes stand on that same element. A ground given by a parent is not looked up.
            if (! element.hasAttribute (textName) || ! element.hasAttribute (groundName))
                continue;

            // The value is read as hex digits and cut to 32 bits, with alpha in the top byte:
            // "ff000000" is opaque black. Six digits such as "ffffff" leave alpha at 0, so the
            // pair is passed over by the check below.
            const auto text = juce::Colour ((juce::uint32) element.getStringAttribute (textName).getHexValue64());
            const auto ground = juce::Colour ((juce::uint32) element.getStringAttribute (groundName).getHexValue64());

            // A transparent text draws nothing; on a transparent ground the text is the window's.
            if (text.getAlpha() == 0 || ground.getAlpha() == 0)
                continue;

            // The underlay counts where the ground is translucent and the colour beneath shows
            // through.
            if (const auto ratio = TextContrast::ratio (text, ground, underlay); ratio < TextContrast::minimum)
                failures.add (documentName + here + " " + textName + " on " + groundName + ": "
                              + juce::String (ratio, 2));
        }

        for (auto* child : element.getChildIterator())
            walk (*child, here);
    };

    // The root starts with an empty path, so the place in a message begins with "/" and the root's
    // tag.
    walk (root, {});
    return failures;
}

std::unique_ptr<juce::XmlElement> parseEntry (juce::ZipFile& archive, const juce::String& name)
{
    // parseXML gives null for a text that is not valid XML, so callers check the result before
    // they use it.
    return juce::parseXML (BuiltInResources::readEntry (archive, name).toString());
}
} // namespace

TEST (TextContrast, EveryTextAndGroundPairOfTheBuiltInSkinsIsReadable)
{
    auto archive = BuiltInResources::openArchive();
    auto skin = parseEntry (*archive, "__components.xml");
    ASSERT_NE (skin, nullptr);

    // The false lets the stream read the resource's bytes in place, without a copy. The true hands
    // the stream to the archive, which deletes it.
    juce::ZipFile utilityArchive (new juce::MemoryInputStream (KR5Resources::utility_zip,
                                                               (size_t) KR5Resources::utility_zipSize, false),
                                  true);
    auto utilitySkin = parseEntry (utilityArchive, "__components.xml");
    ASSERT_NE (utilitySkin, nullptr);

    // The palette's default window colour serves as the underlay for both documents.
    const auto window = juce::Colour (SkinPalette().window);
    auto failures = failingSkinPairs ("skin", *skin, window);
    // Both documents are walked before the one expectation, so a failure in the first does not
    // hide those of the second.
    failures.addArray (failingSkinPairs ("utility", *utilitySkin, window));
    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("\n");
}

TEST (TextContrast, EveryTextColourOfTheLookAndFeelIsReadableOnItsGround)
{
    // Declared before the look and feel, which is given a pointer to its skin, and so destroyed
    // after it.
    LookAndFeelTestSkin builtIn;
    // Comparing with an empty string, and not just testing for one, prints the loading error when
    // it fails.
    ASSERT_EQ (builtIn.error, juce::String());
    QelLookAndFeel lookAndFeel;
    lookAndFeel.setSkin (&builtIn.skin);

    const auto window = lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId);
    const auto list = lookAndFeel.findColour (juce::ListBox::backgroundColourId);

    struct Pair
    {
        const char* what;
        int text, ground;
    };

    // Texts such as those of a label, a tick box or a hyperlink are paired with the window's
    // background, as the surface they are tested on. The first member only names the pair in a
    // failure.
    const Pair pairs[] = {
        { "button", juce::TextButton::textColourOffId, juce::TextButton::buttonColourId },
        { "button on", juce::TextButton::textColourOnId, juce::TextButton::buttonOnColourId },
        { "label", juce::Label::textColourId, juce::ResizableWindow::backgroundColourId },
        { "label editing", juce::Label::textWhenEditingColourId, juce::Label::backgroundWhenEditingColourId },
        { "tick box", juce::ToggleButton::textColourId, juce::ResizableWindow::backgroundColourId },
        { "text field", juce::TextEditor::textColourId, juce::TextEditor::backgroundColourId },
        { "selected text", juce::TextEditor::highlightedTextColourId, juce::TextEditor::highlightColourId },
        { "list", juce::ListBox::textColourId, juce::ListBox::backgroundColourId },
        { "combo box", juce::ComboBox::textColourId, juce::ComboBox::backgroundColourId },
        { "popup menu", juce::PopupMenu::textColourId, juce::PopupMenu::backgroundColourId },
        { "popup menu header", juce::PopupMenu::headerTextColourId, juce::PopupMenu::backgroundColourId },
        { "popup menu highlight", juce::PopupMenu::highlightedTextColourId, juce::PopupMenu::highlightedBackgroundColourId },
        { "message box", juce::AlertWindow::textColourId, juce::AlertWindow::backgroundColourId },
        { "tooltip", juce::TooltipWindow::textColourId, juce::TooltipWindow::backgroundColourId },
        { "file list", juce::DirectoryContentsDisplayComponent::textColourId, juce::ListBox::backgroundColourId },
        { "file list selection", juce::DirectoryContentsDisplayComponent::highlightedTextColourId,
          juce::DirectoryContentsDisplayComponent::highlightColourId },
        { "file path box", juce::FileBrowserComponent::currentPathBoxTextColourId,
          juce::FileBrowserComponent::currentPathBoxBackgroundColourId },
        { "file name box", juce::FileBrowserComponent::filenameBoxTextColourId,
          juce::FileBrowserComponent::filenameBoxBackgroundColourId },
        { "file chooser title", juce::FileChooserDialogBox::titleTextColourId, juce::ResizableWindow::backgroundColourId },
        { "hyperlink", juce::HyperlinkButton::textColourId, juce::ResizableWindow::backgroundColourId },
        { "group title", juce::GroupComponent::textColourId, juce::ResizableWindow::backgroundColourId },
        { "table header", juce::TableHeaderComponent::textColourId, juce::TableHeaderComponent::backgroundColourId },
    };

    for (const auto& pair : pairs)
    {
        // The selection of a file list lies on the list and not on the window, so a translucent
        // highlight has to be judged over the list's colour. The other pairs take the window's.
        const auto ratio = TextContrast::ratio (lookAndFeel.findColour (pair.text), lookAndFeel.findColour (pair.ground),
                                                pair.ground == juce::DirectoryContentsDisplayComponent::highlightColourId ? list : window);
        EXPECT_GE (ratio, TextContrast::minimum) << pair.what;
    }
}

TEST (TextContrast, AFileRowDrawsItsSizeAndDateReadably)
{
    LookAndFeelTestSkin builtIn;
    ASSERT_EQ (builtIn.error, juce::String());
    QelLookAndFeel lookAndFeel;
    lookAndFeel.setSkin (&builtIn.skin);

    // The test neither starts the thread nor sets a directory. The two objects are there because a
    // file list component needs them, and the row's texts are passed straight to the drawing call.
    // Each is declared before the one that refers to it.
    juce::TimeSliceThread thread ("file list");
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);
    list.setLookAndFeel (&lookAndFeel);

    constexpr int width = 600, height = 24;
    const auto ground = lookAndFeel.findColour (juce::ListBox::backgroundColourId);
    // The last argument clears the image, so no pixel starts with a random value.
    juce::Image row (juce::Image::ARGB, width, height, true);
    {
        // The inner scope destroys the Graphics before the pixels are read, so the drawing has
        // fully reached the image.
        juce::Graphics g (row);
        // With the row filled by the ground colour, a pixel without text gives a ratio of 1.
        g.fillAll (ground);
        // The first two false values say that the entry is not a directory and not selected, so
        // the plain list background is the ground to compare with.
        lookAndFeel.drawFileBrowserRow (g, width, height, juce::File(), "preset.syx", nullptr, "12 KB",
                                        "18 Dec 2026 06:00", false, false, 0, list);
    }

    // The size and the date stand in the last 30 percent of the row.
    double strongest = 1.0;

    // Takes the strongest contrast found, because the smoothed edges of letters blend with the
    // ground and give lower ratios even for a readable text. The search starts at x = 600 * 7 / 10
    // = 420, to the right of the file name, whose own contrast would otherwise count. With nothing
    // drawn there, the result stays at 1.
    for (int y = 0; y < height; ++y)
        for (int x = width * 7 / 10; x < width; ++x)
            strongest = juce::jmax (strongest, TextContrast::ratio (row.getPixelAt (x, y), ground, ground));

    EXPECT_GE (strongest, TextContrast::minimum);
    // Detaches the component from the look and feel before both go out of scope.
    list.setLookAndFeel (nullptr);
}
