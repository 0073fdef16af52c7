#include "BrowserGallery.h"

#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "protocol/DeviceModels.h"

namespace
{
/** A folder of three cabs of the KR5, written by the program's cab writer. */
void writeCabs (const juce::File& folder)
{
    DeviceVersionInfo kr5;
    kr5.model = DeviceModel::kr5;
    kr5.major = 9;

    for (auto* name : { "Greenback 4x12", "Blue Alnico 2x12", "Open Back 1x12" })
    {
        CabImage image;
        juce::MemoryBlock sysEx;

        if (buildCabImage (std::vector<double> (64, 0.25), CabImage::standardTag, name, CabImage::standardWords, image)
            && buildCabMessages (image, 0, 1, kr5, nullptr, sysEx))
            folder.getChildFile (juce::String (name) + ".syx").replaceWithData (sysEx.getData(), sysEx.getSize());
    }
}

std::unique_ptr<juce::Component> buildScanPanel (const SkinManager& skin, const juce::String& state)
{
    auto panel = std::make_unique<BrowserChooserDlg> (nullptr, nullptr, const_cast<SkinManager*> (&skin));
    DeviceVersionInfo kr5;
    kr5.model = DeviceModel::kr5;

    if (state == "waitingPresets")
    {
        panel->runScan (kr5, BrowserWorkerThread::presetMode, {}, true, false);
        return panel;
    }

    // A real scan of a folder of cabs, polled as the panel's timer does until it has ended.
    const juce::TemporaryFile folder;
    folder.getFile().createDirectory();
    writeCabs (folder.getFile());
    panel->runScan (kr5, BrowserWorkerThread::cabMode, { folder.getFile().getFullPathName() }, false, false);

    while (panel->isPolling())
    {
        panel->pollScan();
        juce::Thread::sleep (1);
    }

    folder.getFile().deleteRecursively();
    return panel;
}
} // namespace

std::vector<GalleryEntry> makeBrowserEntries()
{
    GalleryEntry panel { {}, "browserScanPanel", { "waitingPresets", "finishedCabs" },
                         [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) { return buildScanPanel (skin, state); },
                         "<Widget/>" };
    panel.ownSheet = true;
    return { std::move (panel) };
}
