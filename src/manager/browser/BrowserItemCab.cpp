/*
 * Gathers an entry's impulse or cab data into one CabFileInfo, by a reader chosen from the entry's
 * kind, and builds the cab image from that.
 */
#include "BrowserItemCab.h"

#include "files/cabs/IrConverter.h"
#include "files/cabs/WavImpulse.h"

bool convertBrowserItemToCab (IrConverter& converter, const BrowserItem& item, IrProcessingMode mode,
                              CabResolution resolution, CabImage& out)
{
    CabFileInfo info;
    info.path = item.path;

    switch (item.kind)
    {
        case BrowserItem::irFile:
        case BrowserItem::plenexIrFile:
        {
            // Reading from a copy leaves the entry's own bytes as they are.
            const juce::MemoryBlock copy (item.data);

            if (IrConverter::readIrFile (copy, info.left, info.sampleCount, info.skipProcessing, info.name))
            {
                info.ok = true;
                info.channels = 1;
                info.isIrFile = true;
            }

            info.fileKind = CabFileInfo::irFile;
            break;
        }

        case BrowserItem::monoWav:
        case BrowserItem::leftWavChannel:
        case BrowserItem::rightWavChannel:
            readWavImpulse (converter, item.path, info);
            // Both entries of a stereo file share one path, so the kind picks the channel; mono
            // uses the first.
            info.channelSelect = item.kind == BrowserItem::rightWavChannel ? CabFileInfo::secondChannel : CabFileInfo::firstChannel;
            info.fileKind = CabFileInfo::wavFile;
            // Set after reading, so the entry's name prevails.
            info.name = item.name;
            break;

        case BrowserItem::cab:
        case BrowserItem::plenexCab:
            converter.readCabSysEx (item.data, info);
            info.fileKind = CabFileInfo::cabSysExFile;
            break;

        default:
            return false;
    }

    // A Finedex cab goes on to the build even when its reader did not set ok.
    if (! info.ok && info.errorCode != CabFileInfo::finedexCab)
        return false;

    return buildCabSysEx (converter, info, mode, resolution, out);
}
