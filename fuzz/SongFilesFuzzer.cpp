// A song file (.qel-songs) and a set-list file (.qel-setlist) of the songs and set lists window:
// the input is read as both through SongSetListFiles::readSongsFile and readSetListFile. Beyond
// the sanitizers it checks that a file that does not read says so and leaves no records, and that
// what reads is written (writeSongsFile, writeSetListFile) as a file that reads back to the same
// records, naming the window's device.

#include "FuzzSupport.h"

#include "protocol/DeviceModels.h"
#include "setlists/SongSetListFiles.h"

namespace
{
using FuzzSupport::require;

/** What one kind of file needs: its reader, its writer and its records. */
template <typename Record>
struct FileKind
{
    juce::String (SongSetListFiles::*read) (const juce::File&, DeviceVersionInfo&);
    juce::String (SongSetListFiles::*write) (const juce::File&);
    juce::Array<Record>& (SongSetListFiles::*records)();
};

template <typename Record>
void readAndWriteBack (const juce::File& input, const FileKind<Record>& kind, const DeviceVersionInfo& device)
{
    SongSetListFiles files ({ nullptr, &device, {}, {} });
    DeviceVersionInfo header;

    if ((files.*kind.read) (input, header).isNotEmpty())
    {
        require ((files.*kind.records)().isEmpty(), "a file that does not read leaves no records");
        return;
    }

    require (! (files.*kind.records)().isEmpty(), "a file that reads has records");

    const auto written = input.getSiblingFile ("Written" + input.getFileExtension());
    require ((files.*kind.write) (written).isEmpty(), "what reads is written");

    SongSetListFiles readBack ({ nullptr, &device, {}, {} });
    DeviceVersionInfo writtenHeader;
    require ((readBack.*kind.read) (written, writtenHeader).isEmpty(), "a written file reads");
    require (writtenHeader.model == device.model && writtenHeader.major == device.major && writtenHeader.minor == device.minor,
             "a written file names the window's device");
    require ((readBack.*kind.records)() == (files.*kind.records)(), "a written file reads back to the same records");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const FileKind<SongRecord> songs { &SongSetListFiles::readSongsFile, &SongSetListFiles::writeSongsFile,
                                              &SongSetListFiles::getSongs };
    static const FileKind<SetListRecord> setLists { &SongSetListFiles::readSetListFile, &SongSetListFiles::writeSetListFile,
                                                    &SongSetListFiles::getSetLists };

    DeviceVersionInfo device;
    device.model = DeviceModel::kr5;
    device.major = 12;
    device.minor = 5;

    const auto scratch = FuzzSupport::getScratchFolder();
    const auto songFile = scratch.getChildFile ("Input.qel-songs");
    const auto setListFile = scratch.getChildFile ("Input.qel-setlist");
    songFile.replaceWithData (data, size);
    setListFile.replaceWithData (data, size);

    readAndWriteBack (songFile, songs, device);
    readAndWriteBack (setListFile, setLists, device);
    return 0;
}
