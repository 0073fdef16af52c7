// Reading the settings file at start-up, through the program's settings object. The input is the
// file. Beyond the sanitizers it checks that the file the program then writes, read and saved
// again, stays byte for byte the same.

#include "FuzzSupport.h"

#include "platform/NoticeBoard.h"
#include "settings/KR5GlobalConfiguration.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
using FuzzSupport::require;

/** Where folders may be made once the fuzzing has started; empty before. */
juce::String allowedFolder;

bool mayMakeFolder (const char* path)
{
    const auto text = juce::String::fromUTF8 (path);
    return allowedFolder.isEmpty() || (text.startsWith (allowedFolder) && ! text.contains ("/.."));
}

SettingsStorage storageIn (const juce::File& folder)
{
    folder.deleteRecursively();
    folder.createDirectory();

    SettingsStorage storage;
    storage.userSettingsFile = folder.getChildFile ("KR5-Edit.settings");
    storage.documentsFolder = FuzzSupport::getScratchFolder().getChildFile ("Documents");
    storage.applicationDataFolder = folder;
    storage.saveDelayMilliseconds = -1; // no timer: the settings object writes when it is deleted
    return storage;
}

/** Loads the settings from the storage's file and saves them, as a run of the program does. */
void loadAndSave (const SettingsStorage& storage)
{
    KR5GlobalConfiguration settings (storage);
    settings.loadSettings();
    settings.getMruFolder();
    settings.getImportFolder();
    settings.getSysExInfoFolder();
    settings.getTemplatesFolder();
    settings.saveSettings();
}
} // namespace

// Loading the settings creates the templates folder that the file names, wherever that is. While
// fuzzing the path is made up, so this program makes folders only inside its scratch folder.
extern "C" int mkdir (const char* path, mode_t mode)
{
    if (! mayMakeFolder (path))
    {
        errno = EACCES;
        return -1;
    }

    return (int) ::syscall (SYS_mkdir, path, mode);
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    allowedFolder = FuzzSupport::getScratchFolder().getFullPathName() + "/";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto first = storageIn (FuzzSupport::getScratchFolder().getChildFile ("first"));
    first.userSettingsFile.replaceWithData (data, size);
    loadAndSave (first);

    const auto second = storageIn (FuzzSupport::getScratchFolder().getChildFile ("second"));
    first.userSettingsFile.copyFileTo (second.userSettingsFile);
    loadAndSave (second);

    juce::MemoryBlock written, writtenAgain;
    first.userSettingsFile.loadFileAsData (written);
    second.userSettingsFile.loadFileAsData (writtenAgain);
    require (FuzzSupport::sameBytes (written, writtenAgain), "settings the program wrote, read and saved again, stay the same");

    // The user interface takes what the settings object reports for the user.
    NoticeBoard::get().takeAll();
    return 0;
}
