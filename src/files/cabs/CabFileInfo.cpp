/*
 * Resets a cab file record and sorts paths into file kinds by extension alone, without opening the
 * file.
 */
#include "files/cabs/CabFileInfo.h"

void CabFileInfo::clear()
{
    *this = CabFileInfo();
}

CabFileInfo::FileKind classifyCabFile (const juce::String& path)
{
    const auto dot = path.lastIndexOfChar ('.');

    // In "/cabs.v2/room" the last dot (5) lies before the last separator (8), so it belongs to a
    // folder.
    if (dot < 0 || dot < path.lastIndexOfChar (juce::File::getSeparatorChar()))
        return CabFileInfo::otherFile;

    const auto extension = path.substring (dot);

    if (extension.equalsIgnoreCase (".syx"))
        return CabFileInfo::cabSysExFile;

    if (extension.equalsIgnoreCase (".ir"))
        return CabFileInfo::irFile;

    if (extension.equalsIgnoreCase (".wav"))
        return CabFileInfo::wavFile;

    return CabFileInfo::otherFile;
}
