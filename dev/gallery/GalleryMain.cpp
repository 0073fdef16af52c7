// kr5_gallery: draws widgets of the built-in skin in chosen states into PNG files, so that their
// look can be checked by eye without starting the program or a device.
//
//   kr5_gallery [--out FOLDER] [--scale FACTOR] [--backdrop AARRGGBB] [--list] [NAME[:STATE,...]]...
//
// Without names every widget is drawn in every state. Each picture goes to FOLDER/NAME-STATE.png,
// and all of them together, one row per widget, to FOLDER/gallery.png; the editor pages of each
// block ("pageDelay" and the like) to a sheet of their own, FOLDER/NAME.png. FOLDER defaults to
// "gallery" in the build folder.

#include "BuiltInSkin.h"
#include "GalleryEntries.h"
#include "desktop/X11Atoms.h"
#include "widgets/QelLookAndFeel.h"

#include <iostream>
#include <limits>

namespace
{
struct Options
{
    juce::File folder { KR5_GALLERY_DEFAULT_FOLDER };
    float scale = 1.0f;
    juce::Colour backdrop { 0xff2e3034 };
    bool listOnly = false;
    juce::StringArray selections;
};

// One rendered state. The name is also what makeSheet groups rows by, so pictures of one widget
// have to stand next to each other.
struct Picture
{
    juce::String name, state;
    juce::Image image;
};

// Returns false for an unknown option and also for a value option that comes last: without a value
// its own branch is skipped and the test for a leading dash catches it. Arguments without a dash
// are collected as selections and are checked later, in run.
bool parseOptions (const juce::StringArray& args, Options& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const auto hasValue = i + 1 < args.size();

        // A relative folder is resolved against the working directory, while an absolute path is
        // taken as it is. The increment inside each value branch consumes the value, so the loop
        // doesn't read it again as a selection.
        if (arg == "--out" && hasValue)
            options.folder = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (arg == "--scale" && hasValue)
            options.scale = args[++i].getFloatValue();
        else if (arg == "--backdrop" && hasValue)
            options.backdrop = juce::Colour ((juce::uint32) args[++i].getHexValue64());
        else if (arg == "--list")
            options.listOnly = true;
        else if (arg.startsWith ("-"))
            return false;
        else
            options.selections.add (arg);
    }

    // Text that isn't a number parses as 0, so this rejects "--scale abc" as well as zero and
    // negative factors.
    return options.scale > 0.0f;
}

/** The states of the entry that the selections ask for; all of them without a selection of it. */
juce::StringArray chosenStates (const GalleryEntry& entry, const juce::StringArray& selections, bool& chosen)
{
    // Tells the caller whether the entry was asked for at all, which an empty list of states alone
    // would not.
    chosen = selections.isEmpty();

    if (chosen)
        return entry.states;

    // The first selection that names this entry settles the result.
    for (auto& selection : selections)
    {
        if (selection.upToFirstOccurrenceOf (":", false, false) != entry.name)
            continue;

        chosen = true;

        if (! selection.contains (":"))
            return entry.states;

        // "irCaptureDialog:idle,finished" gives "idle" and "finished". The names are not checked
        // here; run compares them with the entry's own states.
        juce::StringArray states;
        states.addTokens (selection.fromFirstOccurrenceOf (":", false, false), ",", "");
        return states;
    }

    return {};
}

// Paints the component straight into an image without putting it on the desktop. Sizes are rounded
// up so that a fractional edge isn't cut off: a width of 101 at scale 1.5 is 151.5 and becomes
// 152. A component without a size still gets an image of one pixel.
juce::Image render (juce::Component& component, float scale, juce::Colour backdrop)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, (int) std::ceil (component.getWidth() * scale)),
                       juce::jmax (1, (int) std::ceil (component.getHeight() * scale)), true);
    juce::Graphics g (image);
    // The fill comes before the transform, so it covers the image in real pixels whatever the
    // scale.
    g.fillAll (backdrop);
    g.addTransform (juce::AffineTransform::scale (scale));
    component.paintEntireComponent (g, false);
    return image;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream on an existing file starts at its end, so without the deletion a second
    // run would append its picture to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

/** All pictures on one sheet: a row per widget (or per so many of its states), its name on the
    left, each state captioned. */
juce::Image makeSheet (const std::vector<Picture>& pictures, const juce::Font& font, juce::Colour backdrop,
                       size_t statesPerRow = std::numeric_limits<size_t>::max())
{
    constexpr int margin = 12, nameWidth = 150, captionHeight = 16;
    // The rows point into the pictures passed in, which stay unchanged while the sheet is built.
    std::vector<std::vector<const Picture*>> rows;

    for (auto& picture : pictures)
    {
        // A new row starts when the name changes or the row is full: five states at two a row give
        // rows of 2, 2 and 1. Each row gets a picture right after it is created, so front() has
        // something to return.
        if (rows.empty() || rows.back().front()->name != picture.name || rows.back().size() >= statesPerRow)
            rows.emplace_back();

        rows.back().push_back (&picture);
    }

    // The first pass only measures, because the image needs its size before anything is drawn.
    // Pictures of 40x30 and 100x50 make a row 12 + 150 + (70 + 12) + (100 + 12) = 356 wide and 16
    // + 50 + 12 = 78 high, which with the top margin gives a sheet 90 high.
    int width = 0, height = margin;

    for (auto& row : rows)
    {
        int rowWidth = margin + nameWidth, rowHeight = 0;

        for (auto* picture : row)
        {
            rowWidth += juce::jmax (picture->image.getWidth(), 70) + margin;
            rowHeight = juce::jmax (rowHeight, picture->image.getHeight());
        }

        width = juce::jmax (width, rowWidth);
        height += captionHeight + rowHeight + margin;
    }

    juce::Image sheet (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff26282b));
    g.setFont (font);
    int y = margin;

    for (auto& row : rows)
    {
        int x = margin + nameWidth, rowHeight = 0;
        g.setColour (juce::Colour (0xffe0e3e6));
        g.drawText (row.front()->name, margin, y + captionHeight, nameWidth - 8, 20, juce::Justification::centredLeft);

        for (auto* picture : row)
        {
            g.setColour (juce::Colour (0xffb8bdc2));
            g.drawText (picture->state, x, y, 120, captionHeight, juce::Justification::centredLeft);
            g.setColour (backdrop);
            g.fillRect (x, y + captionHeight, picture->image.getWidth(), picture->image.getHeight());
            g.drawImageAt (picture->image, x, y + captionHeight);
            // This step and the one for y repeat the sums of the measuring pass; if they differ,
            // pictures run off the sheet.
            x += juce::jmax (picture->image.getWidth(), 70) + margin;
            rowHeight = juce::jmax (rowHeight, picture->image.getHeight());
        }

        y += captionHeight + rowHeight + margin;
    }

    return sheet;
}

// Draws the chosen entries and returns the exit code. A problem with one widget, state or picture
// file is counted and the loop goes on, so one bad name doesn't cost the other pictures; a skin or
// folder that can't be had ends the run at once.
int run (const Options& options)
{
    const auto entries = makeGalleryEntries();

    // Listing needs only the entries, so it returns before a skin is loaded or a folder created.
    if (options.listOnly)
    {
        for (auto& entry : entries)
            std::cout << entry.name << ": " << entry.states.joinIntoString (",") << "\n";

        return 0;
    }

    SkinManager skin;

    if (! loadBuiltInSkin (skin))
        return 1;

    // Declared after the skin it points to, and so destroyed before it.
    QelLookAndFeel lookAndFeel;
    lookAndFeel.setSkin (&skin);
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    if (! options.folder.createDirectory())
    {
        std::cerr << "Cannot create " << options.folder.getFullPathName() << "\n";
        return 1;
    }

    std::vector<Picture> pictures;
    int failures = 0;

    for (auto& entry : entries)
    {
        bool chosen = false;
        const auto states = chosenStates (entry, options.selections, chosen);
        auto* section = skin.getSection (entry.section);
        const auto sample = entry.sampleStyle.isNotEmpty() ? juce::parseXML (entry.sampleStyle) : nullptr;
        // The style is looked up in this order: the entry's own sample, the whole section if the
        // entry bears its name, a widget of that name, and last a child element with that tag. The
        // pointer may lead into the sample's XML, which therefore has to live until the entry is
        // drawn.
        auto* style = sample != nullptr           ? sample.get()
                    : section == nullptr          ? nullptr
                    : entry.name == entry.section ? section
                    : SkinManager::findWidget (*section, entry.name) != nullptr
                        ? SkinManager::findWidget (*section, entry.name)
                        : section->getChildByName (entry.name); // an element with a tag of its own

        // An entry that wasn't chosen may lack a style without being reported. Its list of states
        // is empty, so the loop below doesn't run and the null style is not dereferenced.
        if (chosen && style == nullptr)
        {
            std::cerr << entry.section << " has no widget " << entry.name << "\n";
            ++failures;
            continue;
        }

        std::vector<Picture> ownSheet;

        for (auto& state : states)
        {
            // Needed for states typed on the command line, which arrive here unchecked.
            if (! entry.states.contains (state))
            {
                std::cerr << entry.name << " has no state " << state << " (" << entry.states.joinIntoString (",")
                          << ")\n";
                ++failures;
                continue;
            }

            auto component = entry.build (skin, *style, state);
            Picture picture { entry.name, state, render (*component, options.scale, options.backdrop) };
            const auto file = options.folder.getChildFile (entry.name + "-" + state + ".png");

            // A picture whose file can't be written is counted as a failure but still goes onto
            // its sheet.
            if (! writePng (picture.image, file))
            {
                std::cerr << "Cannot write " << file.getFullPathName() << "\n";
                ++failures;
            }

            (entry.ownSheet ? ownSheet : pictures).push_back (std::move (picture));
        }

        if (const auto sheetFile = options.folder.getChildFile (entry.name + ".png"); ! ownSheet.empty())
        {
            if (writePng (makeSheet (ownSheet, skin.getFont ("Fonts/DejaVuSans.ttf", 13.0f), options.backdrop, 2), sheetFile))
                std::cout << entry.name << ": " << ownSheet.size() << " pictures, all of them in " << sheetFile.getFileName() << "\n";
            else
                ++failures;
        }
    }

    // A misspelled name matches no entry in the loop above and would pass unnoticed there, so the
    // selections are compared with the entries once more from their side.
    for (auto& selection : options.selections)
    {
        const auto name = selection.upToFirstOccurrenceOf (":", false, false);

        if (std::none_of (entries.begin(), entries.end(), [&] (auto& entry) { return entry.name == name; }))
        {
            std::cerr << "The gallery knows no widget " << name << " (see --list)\n";
            ++failures;
        }
    }

    const auto sheetFile = options.folder.getChildFile ("gallery.png");

    if (! pictures.empty() && writePng (makeSheet (pictures, skin.getFont ("Fonts/DejaVuSans.ttf", 13.0f), options.backdrop), sheetFile))
        std::cout << pictures.size() << " pictures in " << options.folder.getFullPathName() << ", all of them in "
                  << sheetFile.getFileName() << "\n";

    // JUCE keeps a pointer to the default look-and-feel, and this one is a local about to be
    // destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return failures == 0 ? 0 : 1;
}
} // namespace

// Exits with 2 for a command line that can't be parsed, otherwise with the result of run: 0 when
// no failure was counted, 1 if not.
int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;

    if (! parseOptions (args, options))
    {
        std::cerr << "usage: kr5_gallery [--out FOLDER] [--scale FACTOR] [--backdrop AARRGGBB] [--list] "
                     "[NAME[:STATE,...]]...\n";
        return 2;
    }

    // Open popup menus are drawn from their real windows, and message boxes are laid out on the
    // display.
    prepareX11WindowManagerAtoms();
    // Lives in main so that JUCE's GUI is up before run creates its first component and is shut
    // down only after the locals of run are gone.
    juce::ScopedJuceInitialiser_GUI framework;
    return run (options);
}
