#include "setlists/SongSetListDlg.h"

#include "device/Ded3DeviceManager.h"
#include "device/DeviceWorkers.h"
#include "platform/gui/PromptService.h"
#include "setlists/SongSetListThread.h"

namespace
{
/** How long a running worker is given to see its exit request when the dialog goes. */
constexpr int workerStopTimeoutMs = 1000;

/** The jobs whose unanswered requests leave an incomplete result behind. */
bool reportsUnansweredRequests (int job) noexcept
{
    return job == songJobReadSetLists || job == songJobWriteSetLists || job == songJobClearAllSongs
           || job == songJobReadAllSongs || job == songJobWriteAllSongs;
}
} // namespace

SongSetListDlg::SongSetListDlg() : SongSetListDlg (getProgramServices())
{
}

SongSetListDlg::SongSetListDlg (const Services& servicesToUse) : Z3ComponentComm (servicesToUse)
{
    setBounds (0, 0, 1280, 932);
    setUnscaledBounds (0, 0, 1280, 932);
    values.selectedSong.reset (-1);
    setVisible (false);
}

SongSetListDlg::~SongSetListDlg()
{
    if (worker != nullptr)
        worker->stopWithoutKilling (workerStopTimeoutMs);
}

void SongSetListDlg::showPanel (int model, const DeviceVersionInfo& version)
{
    setModel (model);
    deviceVersion = version;
    exportSongsPending = false;
    exportSetListsPending = false;
    setVisible (true);
    toFront (false);

    if (auto* devices = getServices().devices)
        devices->getWorkers().setGridPollingEnabled (false);

    setWantsKeyboardFocus (true);

    if (isShowing())
        grabKeyboardFocus();
}

void SongSetListDlg::hidePanel()
{
    const auto wasVisible = isVisible();
    setWantsKeyboardFocus (false);
    setVisible (false);

    if (auto* devices = getServices().devices; devices != nullptr && wasVisible)
        devices->getWorkers().setGridPollingEnabled (true);
}

void SongSetListDlg::poll()
{
    pollRequests();
    updateJobState();

    if (exportSongsPending)
    {
        exportSongsPending = false;
        exportSongs();
    }

    if (exportSetListsPending)
    {
        exportSetListsPending = false;
        exportSetLists();
    }
}

//==============================================================================
SongSetListThread* SongSetListDlg::createWorker()
{
    if (worker != nullptr)
        return nullptr;

    worker = std::make_unique<SongSetListThread> (getServices().midi, getServices().devices, deviceVersion);
    return worker.get();
}

void SongSetListDlg::updateJobState()
{
    if (worker == nullptr || worker->isThreadRunning())
        return;

    const auto job = worker->getJob();

    switch (job)
    {
        case songJobReadSetLists:
            setLists.clear();
            worker->getSetLists (setLists);
            exportSetListsPending = true;
            break;

        case songJobReadSong:
            songClipboard.hasData = worker->getSong (songClipboard.song);
            break;

        case songJobReadAllSongs:
            songs.clear();
            worker->getSongs (songs);
            exportSongsPending = true;
            break;

        default:
            break;
    }

    const auto unanswered = worker->getUnansweredCount();
    worker.reset();

    if (unanswered > 0 && reportsUnansweredRequests (job))
        warn (juce::String (unanswered) + " requests were not answered by the device.\n"
              + "The songs or set lists may be incomplete.");
}

void SongSetListDlg::warn (const juce::String& text)
{
    PromptService::showMessage (PromptService::Icon::warning, Ded3DeviceManager::productName, text);
}
