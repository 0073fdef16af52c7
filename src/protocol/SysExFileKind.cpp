/*
 * Tells what a SysEx file contains by counting its header, start and end messages and testing the
 * counts against a list of patterns. The model byte of the first message decides which headers are
 * searched for and which bank counts as the system bank. The patterns are tried in order and the
 * first match wins. The text description is built on the same classification.
 */
#include "protocol/SysExFileKind.h"

#include "protocol/DeviceInfo.h"
#include "protocol/PresetTransfer.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"

namespace
{
/** Message counts by function over a file. */
struct FunctionCounts
{
    int presetHeaders = 0, presetEnds = 0, presetCabStarts = 0, cabHeaders = 0, cabEnds = 0;
    int firmwareStarts = 0, firmwareEnds = 0;
    bool system = false;
};

/** True when a preset header of a file of this model addresses the system bank. */
bool isSystemBank (juce::uint8 fileModel, juce::uint16 bank)
{
    using namespace DeviceModel;
    // The system bank is 3 on one model and 6 on two others; for any other model, a preset header
    // never marks the file as a system file.
    return (fileModel == zibFx2 && bank == 3) || ((fileModel == zibFx2Xl || fileModel == zibFx2XlPlus) && bank == 6);
}

FunctionCounts countFunctions (const juce::uint8* bytes, size_t size, juce::uint8 fileModel)
{
    const SysExMessageScanner scanner (bytes, size, SysExHeaderPattern (fileModel));
    FunctionCounts counts;
    int start = 0, end = 0;

    // Both positions are inclusive, so a message has end - start + 1 bytes and the search goes on
    // at end + 1.
    for (int from = 0; scanner.findNext (from, start, end); from = end + 1)
    {
        const SysExReader message (bytes + start, end - start + 1);

        // A message shorter than the header has no function to read, so it is not counted.
        if (message.getSize() < SysExFrame::headerSize)
            continue;

        switch (message.getFunction())
        {
            case SysExFunction::presetHeader:
            {
                PresetHeader header;

                // An unreadable preset header ends the count, and the kind is then decided from
                // the messages before it.
                if (! parsePresetHeader (message, header))
                    return counts;

                ++counts.presetHeaders;
                // One header for the system bank is enough, and later presets do not undo it.
                counts.system = counts.system || isSystemBank (fileModel, header.bank);
                break;
            }
            case SysExFunction::presetEnd: ++counts.presetEnds; break;
            case SysExFunction::presetCab: ++counts.presetCabStarts; break;
            // Both cab formats share the same counters, so a file that mixes them can still count
            // as a cab bank.
            case SysExFunction::highResCabHeader:
            case SysExFunction::cabHeader: ++counts.cabHeaders; break;
            case SysExFunction::highResCabEnd:
            case SysExFunction::cabEnd: ++counts.cabEnds; break;
            case SysExFunction::firmwareStart: ++counts.firmwareStarts; break;
            case SysExFunction::firmwareEnd: ++counts.firmwareEnds; break;
            case SysExFunction::earlierSystemDataHeader: counts.system = true; break;
            default: break;
        }
    }

    return counts;
}

// Headers and ends must balance in the preset and cab kinds without a 0x46 message: 3 cab headers
// with 2 ends match nothing and give unknown.
SysExFileKind decideKind (const FunctionCounts& c)
{
    const auto presets = c.presetHeaders, ends = c.presetEnds, cabs = c.cabHeaders, cabEnds = c.cabEnds;

    // The system mark comes first because such a file also holds preset headers and could match a
    // preset kind.
    if (c.system)
        return SysExFileKind::system;
    // This has to precede the plain preset test, which a file with one 0x46 message, one preset
    // and no cabs would also pass.
    if (c.presetCabStarts == 1 && presets == 1 && ends == 1)
        return SysExFileKind::presetWithCabs;
    // The number of presets need not equal the number of 0x46 messages; only preset headers and
    // ends have to agree.
    if (c.presetCabStarts > 1 && presets >= 1 && ends == presets)
        return SysExFileKind::presetWithCabsBank;
    if (presets == 1 && ends == 1 && cabs == 0 && cabEnds == 0)
        return SysExFileKind::preset;
    if (presets > 1 && ends == presets && cabs == 0 && cabEnds == 0)
        return SysExFileKind::presetBank;
    if (presets == 0 && ends == 0 && cabs == 1 && cabEnds == 1)
        return SysExFileKind::cab;
    if (presets == 0 && ends == 0 && cabs == cabEnds && cabs > 1)
        return SysExFileKind::cabBank;
    if (c.firmwareStarts == 1 && c.firmwareEnds == 1 && presets == 0 && cabs == 0)
        return SysExFileKind::firmware;

    return SysExFileKind::unknown;
}
} // namespace

juce::String getSysExFileKindText (SysExFileKind kind)
{
    switch (kind)
    {
        case SysExFileKind::cab: return "Cab File";
        case SysExFileKind::cabBank: return "Cab-Bank File";
        case SysExFileKind::preset: return "Preset File";
        case SysExFileKind::presetBank: return "Preset-Bank File";
        case SysExFileKind::system: return "System File";
        case SysExFileKind::presetWithCabs: return "Preset-Cab File";
        case SysExFileKind::presetWithCabsBank: return "Preset-Cab-Bank File";
        case SysExFileKind::firmware: return "Firmware File";
        // Leaves the switch for the shared text below. Without a default case, compilers can warn
        // when a new kind has no text.
        case SysExFileKind::unknown: break;
    }

    return "<unknown file type>";
}

SysExFileKind classifySysExData (const juce::MemoryBlock& data)
{
    auto* bytes = static_cast<const juce::uint8*> (data.getData());

    // The header test comes before the model byte is read, so empty or foreign data is answered
    // without touching that byte.
    if (! startsWithSysExHeader (bytes, data.getSize()))
        return SysExFileKind::unknown;

    return decideKind (countFunctions (bytes, data.getSize(), bytes[SysExFrame::modelPosition]));
}

void describeSysExFileType (const juce::MemoryBlock& data, juce::String& text)
{
    auto* bytes = static_cast<const juce::uint8*> (data.getData());
    juce::String device ("<unknown device>");

    if (startsWithSysExHeader (bytes, data.getSize()))
    {
        // The placeholder is dropped before the lookup, which starts from an empty name.
        device = {};
        findDeviceModelName (bytes[SysExFrame::modelPosition], device);
    }

    // The classification repeats the header test, so data without our header gets the unknown text
    // on both lines.
    text = "Device:        " + device + "\nFile Type:    " + getSysExFileKindText (classifySysExData (data));
}
