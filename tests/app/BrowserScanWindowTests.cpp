/*
 * Runs a folder scan through the window's own panel, from the browse button to the collected
 * results. The fixture connects to the simulated KR5 and writes two preset files for the scan to
 * find. The test then queues the folder, waits for the scan while the window ticks, closes the
 * panel and takes the entries.
 */
#include "SimulatedWindowTest.h"
#include "app/MainContentPanels.h"
#include "manager/browser/BrowserChooserDlg.h"
#include "manager/browser/BrowserScanFiles.h"
#include "support/TestFolder.h"
#include "widgets/QELLabelComponent.h"
#include "widgets/QELPaintedButton.h"
#include "widgets/QELProgressBar.h"

namespace
{
/** The running program's scan panel over the window, connected to the simulated KR5. */
struct BrowserScanWindowTest : public SimulatedWindowTest
{
    TestFolder folder;

    void SetUp() override
    {
        SimulatedWindowTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the connection is used.
        ASSERT_FALSE (HasFatalFailure());
        ASSERT_TRUE (settleAfterConnecting());

        for (auto* name : { "Clean", "Lead" })
        {
            const auto bytes = BrowserScanFiles::presetFile (DeviceModel::kr5, name);
            ASSERT_TRUE (folder[(juce::String (name) + ".syx").toRawUTF8()].replaceWithData (bytes.getData(), bytes.getSize()));
        }
    }

    BrowserChooserDlg& panel() const { return *content->getPanels().getBrowserChooser(); }
};
} // namespace

TEST_F (BrowserScanWindowTest, ABrowsedFolderOfTwoPresetsIsScannedAndClosedWithItsEntries)
{
    DeviceVersionInfo version;
    ASSERT_TRUE (devices->getIdentity().getVersionInfo (version, false));
    ASSERT_TRUE (panel().runScan (version, BrowserWorkerThread::presetMode, {}, true, false));
    ASSERT_TRUE (panel().isShowing());

    // The answer is queued before the press, because the button asks for a folder.
    prompts.queueFiles ({ folder.getFile() });
    pressOn (*panel().getWidgets().btnBrowse);
    ASSERT_EQ (prompts.fileRequests.size(), 1u);

    // The panel's own timer polls the scan while the window ticks.
    ASSERT_TRUE (tickUntil ([this] { return panel().getWidgets().progressBar->getStatusText() == "Scan Complete."; }));
    EXPECT_EQ (panel().getWidgets().progressLabel->getText(), "2 Presets Found");

    pressOn (*panel().getWidgets().btnClose);
    EXPECT_FALSE (panel().isVisible());
    EXPECT_EQ (panel().getResult(), BrowserChooserDlg::done);

    juce::OwnedArray<BrowserItem> items;
    panel().takeResults (items);
    // Fatal, since the next check reads both entries.
    ASSERT_EQ (items.size(), 2);
    EXPECT_TRUE (items[0]->kind == BrowserItem::preset && items[1]->kind == BrowserItem::preset);
}
