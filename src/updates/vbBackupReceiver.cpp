/*
 * Steps a backup from request to request: sendNextRequest() fetches and queues one,
 * checkRequestInFlight() judges how it ended, and finishItem() or fail() moves on. The private
 * steps of this chain take no lock themselves and rely on their callers to hold it. Replies stay
 * in one buffer until a request marked as the item's last is answered, then go to the writer. The
 * end is only noted under the lock, and reportWrites() tells it after the writer has finished.
 */
#include "updates/vbBackupReceiver.h"

#include "files/cabs/CabImage.h"
#include "files/cabs/CabSysEx.h"
#include "files/presets/PresetTranslator.h"
#include "platform/MillisecondClock.h"
#include "protocol/MidiProcessing.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExTransaction.h"
#include "updates/BackupFileWriter.h"
#include "updates/vbDevice.h"

namespace
{
constexpr auto partialSuffix = "-partial";
constexpr auto syxExtension = ".syx";
constexpr auto partialNote = "\nPartial backup file written to disk.";
constexpr juce::uint32 emptyCabWord = 0xFFFF;

bool startsWithOurHeader (const juce::MemoryBlock& bytes)
{
    // Demands the byte at functionPosition as well, because nameInside() reads it right after this
    // test.
    if (bytes.getSize() <= (size_t) SysExFrame::functionPosition || (juce::uint8) bytes[0] != SysExFrame::start)
        return false;

    for (size_t i = 0; i < sysExManufacturerId.size(); ++i)
        if ((juce::uint8) bytes[i + 1] != sysExManufacturerId[i])
            return false;

    return true;
}

/** The name a received cab or preset carries, or empty. */
juce::String nameInside (const juce::MemoryBlock& bytes)
{
    if (! startsWithOurHeader (bytes))
        return {};

    const auto function = (juce::uint8) bytes[SysExFrame::functionPosition];

    if (function == SysExFunction::highResCabHeader || function == SysExFunction::cabHeader)
    {
        CabImage image;
        juce::String name;

        // The order matters: the first word may be read only after the image has proved not to be
        // empty. A first word whose low 16 bits are all set marks a cab without a name.
        if (! parseCabSysEx (bytes, image) || image.isEmpty() || (image.words[0] & 0xFFFF) == emptyCabWord
            || ! unpackCabName (image, name))
            return {};

        juce::String printable;

        // Characters above 0x7F become blanks, so "Café" ends as "Caf" after the trim.
        for (auto character : name)
            printable << (character > 0x7F ? juce::juce_wchar (' ') : character);

        return printable.trim();
    }

    if (function == SysExFunction::presetHeader)
    {
        PresetTranslator translator;

        if (translator.readPresetSysEx (bytes, (juce::uint8) bytes[SysExFrame::modelPosition]))
            return translator.getPresetName().trim();
    }

    return {};
}
} // namespace

vbBackupReceiver::vbBackupReceiver (MidiProcessing* midiToUse, std::function<juce::File()> receiveFolder,
                                    MessageCallback statusMessage, MessageCallback warning)
    : midi (midiToUse),
      getReceiveFolder (std::move (receiveFolder)),
      showStatus (std::move (statusMessage)),
      showWarning (std::move (warning)),
      writer (std::make_unique<BackupFileWriter> ([this] { triggerAsyncUpdate(); }))
{
    if (midi != nullptr)
        midi->addReleaseListener (*this);
}

vbBackupReceiver::~vbBackupReceiver()
{
    // First, outside the receiver's lock: once it returns, no step runs on the engine's thread.
    if (midi != nullptr)
        midi->removeReleaseListener (*this);

    // abandon() still needs the writer for a last partial file, so the writer goes after it. The
    // pending update is cancelled last, because the writer's callback can trigger one for as long
    // as the writer exists.
    abandon();
    writer.reset();
    cancelPendingUpdate();
}

void vbBackupReceiver::abandon()
{
    {
        const juce::ScopedLock sl (lock);

        if (inFlight != nullptr)
        {
            // The engine may still hold it: it is cancelled and deleted once the engine lets go.
            if (midi != nullptr && inFlight->isHeld())
                midi->abandonTransaction (std::move (inFlight));

            inFlight.reset();
        }

        if (! received.isEmpty())
            writeReceivedFile (true);

        // Clearing endPending drops an end that was not yet told, so no status text follows an
        // abandoned backup.
        retryWait = cancelPending = endPending = false;
    }

    // The wait and the warnings come after the lock is released, so that neither the disk nor a
    // message box holds up the engine's thread in transactionReleased().
    writer->waitUntilWritten();

    for (const auto& error : writer->takeFinished())
        if (error.isNotEmpty())
            showWarning (error);
}

//==============================================================================
void vbBackupReceiver::start (vbDevice& driverToUse)
{
    const juce::ScopedLock sl (lock);
    driver = &driverToUse;
    folder = getReceiveFolder();
    received.reset();
    retryWait = cancelPending = false;
    retryCount = 0;
    failedAt = 0;
    // The driver must queue its items before the first request is fetched. If it gives none,
    // nothing is in flight and no status text follows.
    driver->startBackup();
    sendNextRequest();
}

void vbBackupReceiver::cancel()
{
    const juce::ScopedLock sl (lock);

    // Only leaves a note, which finishItem() acts on, or which fail() clears when the retries are
    // used up. With no request in flight the flag stays down.
    if (inFlight != nullptr)
        cancelPending = true;
}

bool vbBackupReceiver::isBusy() const
{
    // getProgressText() and getProgress() call this with the lock already held, which works
    // because juce::CriticalSection is re-entrant.
    const juce::ScopedLock sl (lock);
    return inFlight != nullptr || endPending || writer->hasUnfinished();
}

bool vbBackupReceiver::isCancelPending() const
{
    const juce::ScopedLock sl (lock);
    return cancelPending;
}

int vbBackupReceiver::getRetryCount() const
{
    const juce::ScopedLock sl (lock);
    return retryCount;
}

void vbBackupReceiver::sendNextRequest()
{
    if (retryWait)
    {
        // A new transaction with the same request: the failed one has ended for good.
        auto again = std::make_unique<SysExTransaction> (inFlight->getTimeoutMs());
        // The bytes are read from the failed transaction, so inFlight may be replaced only
        // afterwards. This branch leaves retryCount alone, as it counts the failures of this one
        // request.
        again->setRequest (inFlight->getRequest());
        again->setExpectedResponses (expectedReplies);
        inFlight = std::move (again);
    }
    else
    {
        inFlight.reset();
        BackupRequest next;

        if (driver != nullptr)
            inFlight = driver->requestNextBackupItem (next);

        retryCount = 0;
        failedAt = 0;

        // After the last request the item stays, described, until its file is written.
        if (inFlight != nullptr)
        {
            item = next;
            // One item may take several requests; its file is written only after the reply to the
            // one marked itemDone.
            writeAfterReply = item.itemDone;
            expectedReplies = inFlight->getExpectedResponses();
        }
    }

    retryWait = false;

    if (inFlight == nullptr)
        return;

    const auto& request = inFlight->getRequest();
    const auto* bytes = request.getRawData();

    if (request.getRawDataSize() > 2 && bytes[0] == SysExFrame::start && midi != nullptr)
        midi->queueTransaction (inFlight.get());
}

void vbBackupReceiver::service (juce::uint32 now)
{
    {
        const juce::ScopedLock sl (lock);

        if (retryWait)
        {
            // A request that failed at 10000 ms goes out again on the first tick at 11501 ms or
            // later.
            if (MillisecondClock::distance (failedAt, now) > retryDelayMs)
                sendNextRequest();
        }
        else
        {
            checkRequestInFlight (now);
        }
    }

    reportWrites();
}

void vbBackupReceiver::transactionReleased()
{
    // On the engine's thread, whichever transaction it let go; retries wait for the window's tick.
    const juce::ScopedLock sl (lock);

    // Releases of other transactions arrive here too; while the engine still holds ours, there is
    // nothing to judge.
    if (inFlight != nullptr && ! inFlight->isHeld())
        checkRequestInFlight (MillisecondClock::getMilliseconds());
}

void vbBackupReceiver::handleAsyncUpdate()
{
    // A file written or the backup ended.
    reportWrites();
}

void vbBackupReceiver::checkRequestInFlight (juce::uint32 now)
{
    // During a retry wait inFlight still holds the failed request, and judging it again would
    // count the same failure twice.
    if (inFlight == nullptr || retryWait)
        return;

    const auto state = inFlight->getState();

    if (state == SysExTransaction::complete && inFlight->getNumResponses() == inFlight->getExpectedResponses())
        finishItem();
    else if (state != SysExTransaction::pending)
        fail (now); // timed out, cancelled by the engine, or another number of replies
}

void vbBackupReceiver::finishItem()
{
    inFlight->getResponseData (received);

    if (writeAfterReply)
    {
        // The file must be written before the next request is fetched, because sendNextRequest()
        // replaces item, from which the file gets its name.
        writeAfterReply = false;
        writeReceivedFile (false);
    }

    if (! cancelPending)
    {
        sendNextRequest();

        if (inFlight == nullptr)
            finishWith ("Backup complete.");

        return;
    }

    // If the reply just taken closed its item, received is already empty and end() writes no
    // partial file.
    cancelPending = false;
    inFlight.reset();
    end ("Backup has been cancelled.");
}

void vbBackupReceiver::fail (juce::uint32 now)
{
    // The failed transaction stays in inFlight, since the retry copies its request. The count
    // reaches 3 with the third failure, so the fourth falls through to the end.
    if (retryCount < maximumRetries)
    {
        ++retryCount;
        failedAt = now;
        retryWait = true;
        return;
    }

    const auto description = item.description;
    inFlight.reset();
    cancelPending = false;
    end ("Message timeout: " + description);
}

void vbBackupReceiver::end (const juce::String& text)
{
    if (received.isEmpty())
    {
        finishWith (text);
        return;
    }

    writeReceivedFile (true);
    finishWith (text + partialNote);
}

void vbBackupReceiver::finishWith (const juce::String& text)
{
    // Told on the message thread once the files are written, after their errors.
    endText = text;
    endPending = true;
    triggerAsyncUpdate();
}

void vbBackupReceiver::reportWrites()
{
    const auto errors = writer->takeFinished();
    juce::String status;

    {
        const juce::ScopedLock sl (lock);

        if (endPending && ! writer->hasUnfinished())
        {
            // Cleared as the text is taken, so that the end is told once although ticks and
            // asynchronous updates both come through here.
            endPending = false;
            status = endText;
        }
    }

    // Outside the lock: a message box may run a modal loop.
    for (const auto& error : errors)
        if (error.isNotEmpty())
            showWarning (error);

    if (status.isNotEmpty())
        showStatus (status);
}

//==============================================================================
juce::String vbBackupReceiver::getProgressText() const
{
    const juce::ScopedLock sl (lock);

    // The last item's text stays until its file is written.
    if (! isBusy())
        return {};

    return "Now receiving: " + item.description + (cancelPending ? " (Cancel pending)" : "");
}

double vbBackupReceiver::getProgress() const
{
    const juce::ScopedLock sl (lock);

    if (! isBusy())
        return 0.0;

    // A negative progress means that the driver gave none, and the replies are counted instead: 3
    // of 12 expected give 0.25.
    if (item.progress >= 0.0)
        return item.progress;

    // Busy without a request means that only the writing or the telling of the end remains.
    if (inFlight == nullptr)
        return 1.0;

    const auto expected = inFlight->getExpectedResponses();
    return expected > 0 ? inFlight->getNumResponses() / (double) expected : 0.0;
}

void vbBackupReceiver::writeReceivedFile (bool partial)
{
    BackupFileWriter::Job job;
    job.findFreeName = item.fileName.isEmpty();
    // makeReceivedFileName() looks for the name in received, so it must run before the bytes move
    // into the job.
    job.file = job.findFreeName ? makeReceivedFileName (item.suggestedName) : folder.getChildFile (item.fileName);

    if (partial)
    {
        auto name = job.file.getFileName();

        // The suffix goes before the extension: "Bank.syx" becomes "Bank-partial.syx".
        if (name.endsWith (syxExtension))
            name = name.dropLastCharacters (4);

        job.file = job.file.getSiblingFile (name + partialSuffix + syxExtension);
    }

    job.data = std::move (received);
    // A moved-from block is not promised to be empty, and end() and abandon() test for emptiness
    // to decide whether a partial file is due.
    received.reset();
    writer->write (std::move (job));
}

juce::File vbBackupReceiver::makeReceivedFileName (const juce::String& prefix) const
{
    auto name = juce::File::createLegalFileName (nameInside (received)).trim();

    if (name.isEmpty())
        name = "Unnamed";

    // With the prefix "Cab " and no name in the data, the file is "Cab Unnamed.syx".
    return folder.getChildFile (juce::File::createLegalFileName (prefix + name) + syxExtension);
}
