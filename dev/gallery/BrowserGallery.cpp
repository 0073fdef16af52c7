/*
 * Builds two pictures of the preset and cab browser without a device: the scan panel, and the
 * browser list. The finished scan is real, run over cab files written to a temporary folder that
 * is removed once polling ends. The list is filled by hand instead, with entries, a filter and a
 * selection, or left empty to show its hint text. Both builders return a component that is already
 * in its final state.
 */
#include "BrowserGallery.h"

#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/browser/Z3BrowserList.h"
#include "widgets/QelScrollableListCtrl.h"
#include "widgets/ZibFxReadout.h"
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

        // The image must be built before the messages that are made from it. If either step fails,
        // that cab is skipped and no file is written for it.
        if (buildCabImage (std::vector<double> (64, 0.25), CabImage::standardTag, name, CabImage::standardWords, image)
            && buildCabMessages (image, 0, 1, kr5, nullptr, sysEx))
            folder.getChildFile (juce::String (name) + ".syx").replaceWithData (sysEx.getData(), sysEx.getSize());
    }
}

std::unique_ptr<juce::Component> buildScanPanel (const SkinManager& skin, const juce::String& state)
{
    // The panel takes a non-const skin manager, while gallery builders receive a const one, hence
    // the cast.
    auto panel = std::make_unique<BrowserChooserDlg> (nullptr, nullptr, const_cast<SkinManager*> (&skin));
    DeviceVersionInfo kr5;
    kr5.model = DeviceModel::kr5;

    if (state == "waitingPresets")
    {
        // Returns straight after starting, without polling, so the panel is drawn while it still
        // waits.
        panel->runScan (kr5, BrowserWorkerThread::presetMode, {}, true, false);
        return panel;
    }

    // A real scan of a folder of cabs, polled as the panel's timer does until it has ended.
    const juce::TemporaryFile folder;
    // TemporaryFile only picks a free name, so the folder has to be created before the cabs are
    // written.
    folder.getFile().createDirectory();
    writeCabs (folder.getFile());
    panel->runScan (kr5, BrowserWorkerThread::cabMode, { folder.getFile().getFullPathName() }, false, false);

    // No timer is relied on here, so the scan has to be polled by hand. The loop has no time limit
    // and ends only when the panel stops polling; the short sleep leaves the processor to the
    // scan.
    while (panel->isPolling())
    {
        panel->pollScan();
        juce::Thread::sleep (1);
    }

    // Done only after the scan has ended, as it reads these files. The recursive delete is needed
    // because TemporaryFile's own clean-up does not remove a folder that still has files in it.
    folder.getFile().deleteRecursively();
    return panel;
}
/** The browser pane at its size in the manager window: twelve entries with two favourites and
    the filter "a" typed and committed ("filtered"), or empty with the presets tab's text. */
std::unique_ptr<juce::Component> buildBrowserList (const SkinManager& skin, const juce::String& state)
{
    auto browser = std::make_unique<Z3BrowserList> (nullptr, nullptr, &skin);
    browser->setBounds (0, 0, 340, 690);
    browser->setEmptyListText ("Drop files here to add them to the Browser.");

    if (state == "filtered")
    {
        const char* names[] { "Clean Machine", "Crunch Rhythm", "Lead Solo", "Ambient Clean", "Blues Drive", "Metal Tight",
                              "Jazz Box", "Fuzz Factory", "Twin Verb", "Plexi Lead", "Bass DI", "Acoustic Sim" };

        for (int i = 0; i < 12; ++i)
        {
            auto item = std::make_unique<BrowserItem>();
            item->id = i;
            item->name = names[i];
            item->kind = BrowserItem::preset;
            // Marks Lead Solo (2) and Plexi Lead (9) as favourites.
            item->favourite = i == 2 || i == 9;
            // release() gives up ownership here, so from this point the list is responsible for
            // the item.
            browser->getCurrentList().add (item.release());
        }

        // The search field's texts and the list's filter are set separately, and must agree for
        // the picture to make sense.
        browser->getSearchField().setEnteredText ("a");
        browser->getSearchField().setValueText ("a");
        browser->applyFilter ("a");
        browser->getListControl().getSelection().setCellSelected (2, true, true, false);
    }
    else
    {
        browser->applyFilter ({});
    }

    return browser;
}
} // namespace

std::vector<GalleryEntry> makeBrowserEntries()
{
    // The entries are built as named variables because ownSheet is set after construction, before
    // they are moved into the vector.
    GalleryEntry panel { {}, "browserScanPanel", { "waitingPresets", "finishedCabs" },
                         [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) { return buildScanPanel (skin, state); },
                         "<Widget/>" };
    panel.ownSheet = true;
    GalleryEntry list { {}, "browserList", { "filtered", "empty" },
                        [] (const SkinManager& skin, const juce::XmlElement&, const juce::String& state) { return buildBrowserList (skin, state); },
                        "<Widget/>" };
    list.ownSheet = true;
    std::vector<GalleryEntry> entries;
    entries.push_back (std::move (panel));
    entries.push_back (std::move (list));
    return entries;
}
