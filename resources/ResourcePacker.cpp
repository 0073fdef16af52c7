// Packs a resource archive from files of one folder, each entry named by its path in that folder:
//
//     kr5_resource_packer ARCHIVE FOLDER ENTRY...
//
// Outline fonts and XML documents are stored as they are: the program hands the fonts to the font
// engine in place, and reads the documents whole at start-up, where inflating them would cost more
// than their size saves. Every other entry is deflated. The archive is written beside its final
// name and then moved over it.

#include <juce_core/juce_core.h>

#include <iostream>

namespace
{
constexpr int deflated = 9;
constexpr int stored = 0;

bool isStoredAsItIs (const juce::String& entryName)
{
    for (auto* extension : { ".ttf", ".otf", ".xml" })
        if (entryName.endsWithIgnoreCase (extension))
            return true;

    return false;
}

int fail (const juce::String& message)
{
    std::cerr << "kr5_resource_packer: " << message << std::endl;
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: kr5_resource_packer ARCHIVE FOLDER ENTRY..." << std::endl;
        return 2;
    }

    const auto here = juce::File::getCurrentWorkingDirectory();
    const auto archive = here.getChildFile (argv[1]);
    const auto folder = here.getChildFile (argv[2]);
    juce::ZipFile::Builder builder;

    for (int i = 3; i < argc; ++i)
    {
        const juce::String entryName (argv[i]);
        const auto file = folder.getChildFile (entryName);

        if (! file.isAChildOf (folder) || ! file.existsAsFile())
            return fail (entryName + " is not a file in " + folder.getFullPathName());

        builder.addFile (file, isStoredAsItIs (entryName) ? stored : deflated, entryName);
    }

    juce::TemporaryFile temporary (archive);

    {
        auto out = temporary.getFile().createOutputStream();

        if (out == nullptr || ! builder.writeToStream (*out, nullptr))
            return fail ("cannot write " + temporary.getFile().getFullPathName());

        out->flush();

        if (out->getStatus().failed())
            return fail ("cannot write " + temporary.getFile().getFullPathName() + ": "
                         + out->getStatus().getErrorMessage());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot replace " + archive.getFullPathName());

    return 0;
}
