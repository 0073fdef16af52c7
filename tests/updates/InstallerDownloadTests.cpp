/*
 * Drives the installer download from the folder prompt to the finished file, using a local server
 * that can stall, cut off or withhold the length of its answers. The download runs on its own
 * while the tests step the progress view's timer by hand, which publishes progress, the status and
 * a change message. A checksum or an enciphered container is dealt with before the file is
 * written. Further tests call the file naming and the unpacking directly, without a download.
 */
#include "UpdateTestFixture.h"
#include "platform/NoticeBoard.h"
#include "updates/KR5AutoUpdate.h"
#include "updates/QELAutoUpdateDownloadThread.h"
#include "support/WidgetTesting.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
juce::MemoryBlock patternBytes (size_t size)
{
    juce::MemoryBlock block (size);

    // Since 7 and 256 share no factor, the bytes run through all 256 values before repeating, so a
    // shifted or swapped byte shows up in a comparison.
    for (size_t i = 0; i < size; ++i)
        block[i] = (char) (i * 7 + 3);

    return block;
}

/** A download into a folder of its own, with the update component shown as in its window. */
struct DownloadTest : public UpdateTest
{
    // The board is declared before the override that refers to it, so the override is undone first
    // when the fixture is destroyed.
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    // TemporaryFile supplies an unused path, and the constructor makes a folder there. Its
    // contents are removed by the fixture's destructor.
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();
    KR5AutoUpdate update { &builtInSkin(), 1, 3, 21, &settings, {} };
    // This must come before the counter below, which binds a reference to it during construction.
    int changeMessages = 0;

    struct Counter final : public juce::ChangeListener
    {
        explicit Counter (int& count) : counter (count) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++counter; }
        int& counter;
    } counter { changeMessages };

    DownloadTest()
    {
        folder.createDirectory();
        update.addChangeListener (&counter);
        // The component has to be on the desktop before a download starts, because losing its
        // window is one of the ways to cancel.
        update.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        update.setVisible (true);
    }

    ~DownloadTest() override
    {
        // Members are destroyed in reverse order, so the counter goes before the update component.
        // Without this line the component would be left holding a dead listener.
        update.removeChangeListener (&counter);
        update.removeFromDesktop();
        folder.deleteRecursively();
    }

    UpdateReleaseInfo release (const juce::String& path, const juce::String& extension = ".deb")
    {
        UpdateReleaseInfo info;
        info.installerUrl = server.url (path);
        info.installerExtension = extension;
        return info;
    }

    /** Starts the download into the folder. */
    void start (const UpdateReleaseInfo& info, const juce::String& key = {})
    {
        // The answer to the folder prompt is queued first, because downloadInstaller asks for it
        // during the call. Each start uses up one answer and must queue its own.
        prompts.queueFiles ({ folder });
        // A failed ASSERT here leaves only this helper; the calling test carries on.
        ASSERT_TRUE (update.downloadInstaller (info, key));
    }

    /** Steps the progress timer until the condition holds or ten seconds have passed. */
    template <typename Condition>
    bool stepUntil (Condition&& condition)
    {
        for (int i = 0; i < 1000 && ! condition(); ++i)
        {
            // Stepping the timer by hand moves the view on without a running message loop, so the
            // test decides when a state is published.
            update.getProgressView().tick();
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        // The condition is tested once more, so a change during the last sleep still counts.
        return condition();
    }

    /** Waits for the download to end, then publishes its status once, as the timer does. (A
        timer step while waiting could publish it already, and this one again.) */
    int finish()
    {
        for (int i = 0; i < 1000 && update.isDownloading(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (10));

        // If the download is still running after about ten seconds, this records a failure and the
        // method goes on to return whatever status there is.
        EXPECT_FALSE (update.isDownloading());
        update.getProgressView().tick();
        return update.getDownloadStatus();
    }

    // The path is looked up on every call, since another download may have changed it.
    juce::File installer() const { return juce::File (update.getInstallerPath()); }
};
} // namespace

TEST_F (DownloadTest, AsksForTheFolderAndWritesTheInstaller)
{
    // At 4096 bytes a chunk this takes three reads, 4096 + 4096 + 1808, so the comparison also
    // covers how the chunks are joined.
    const auto data = patternBytes (10000);
    server.setRoute ("/kr5-edit-1.4.0.deb", LocalHttpServer::bytes (data));
    start (release ("/kr5-edit-1.4.0.deb"));

    ASSERT_EQ (prompts.fileRequests.size(), 1u);
    EXPECT_EQ (prompts.fileRequests[0].title, "Save installer to...");
    EXPECT_EQ (prompts.fileRequests[0].mode, PromptService::FileRequest::Mode::chooseFolder);

    EXPECT_EQ (finish(), QELAutoUpdate::downloaded);
    // finish steps the timer once after the end, and that one step must yield exactly one message.
    EXPECT_EQ (changeMessages, 1);
    EXPECT_EQ (installer(), folder.getChildFile ("kr5-edit-1.4.0.deb")) << "the extension is there already";
    juce::MemoryBlock written;
    ASSERT_TRUE (installer().loadFileAsData (written));
    EXPECT_EQ (written, data);
    EXPECT_FALSE (update.isInstallerVerified()) << "the feed gave no sum";
    EXPECT_EQ (settings.getValue (QELAutoUpdate::installerFolderKey), folder.getFullPathName());
    // Counting folders and files together leaves room for the installer alone.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary left";
}

TEST_F (DownloadTest, ReadsInChunksOf4096Bytes)
{
    // One byte more than a chunk: the server stops after 4096, so the first chunk is complete and
    // the last byte is outstanding.
    const auto data = patternBytes (4097);
    auto route = LocalHttpServer::bytes (data);
    route.stallAfter = 4096;
    server.setRoute ("/setup", route);
    start (release ("/setup", ".exe"));

    ASSERT_TRUE (server.waitForStalls ("/setup"));
    // The exact comparison of doubles works because both sides come from the same division, 4096 /
    // 4097, about 0.99976.
    EXPECT_TRUE (stepUntil ([this] { return update.getProgressView().getShownProgress() == 4096.0 / 4097.0; }))
        << "after the first chunk: " << update.getProgressView().getShownProgress();
    EXPECT_EQ (update.getProgressView().getLabel()->getText(), "Downloading update...");

    // The last byte is let go before finish is called, which would otherwise wait on the stalled
    // transfer.
    server.releaseStalled();
    EXPECT_EQ (finish(), QELAutoUpdate::downloaded);
    EXPECT_EQ (update.getProgressView().getShownProgress(), 1.0);
    EXPECT_EQ (installer(), folder.getChildFile ("setup.exe"));
    EXPECT_EQ (installer().getSize(), 4097);
}

TEST_F (DownloadTest, WithoutALengthTheBarIsFullAndCancelGreyed)
{
    auto route = LocalHttpServer::bytes (patternBytes (3000));
    // With no length there is no total to divide by. After 1000 of 3000 bytes the bar already
    // shows 1.0 and the label reads "Processing...", although the transfer is still going on.
    route.sendLength = false;
    route.stallAfter = 1000;
    server.setRoute ("/kr5.deb", route);
    start (release ("/kr5.deb"));

    ASSERT_TRUE (server.waitForStalls ("/kr5.deb"));
    EXPECT_TRUE (stepUntil ([this] { return update.getProgressView().getLabel()->getText() == "Processing..."; }));
    EXPECT_EQ (update.getProgressView().getShownProgress(), 1.0);
    EXPECT_FALSE (update.getProgressView().getCancelButton()->isEnabled());
    // JUCE stores a component's transparency in eight bits, so 0.3 comes back slightly off and
    // needs the tolerance.
    EXPECT_NEAR (update.getProgressView().getCancelButton()->getAlpha(), 0.3f, 0.01f);

    server.releaseStalled();
    EXPECT_EQ (finish(), QELAutoUpdate::downloaded);
    EXPECT_EQ (installer().getSize(), 3000);
}

TEST_F (DownloadTest, FailedTransfersAreErrorsAndWriteNothing)
{
    auto truncated = LocalHttpServer::bytes (patternBytes (4097));
    // The answer stops after 2000 of its 4097 bytes, so the part already received must not be
    // taken for a whole installer.
    truncated.truncateAfter = 2000;
    server.setRoute ("/truncated.deb", truncated);

    juce::String refused;

    {
        // The server lives only to the end of this block. Its address stays well formed, but
        // nothing listens there when the download tries it.
        const LocalHttpServer closed;
        refused = closed.url ("/kr5.deb");
    }

    struct Case
    {
        const char* name;
        juce::String url;
    };

    const Case cases[] = {
        { "broken off", server.url ("/truncated.deb") },
        { "not found", server.url ("/missing.deb") },
        { "refused", refused },
    };

    for (const auto& c : cases)
    {
        // These releases have no extension or checksum, so the failure can come only from the
        // transfer. The same component is used for the three cases, which shows that it can start
        // again after an error.
        UpdateReleaseInfo info;
        info.installerUrl = c.url;
        start (info);
        EXPECT_EQ (finish(), QELAutoUpdate::downloadFailed) << c.name;
        EXPECT_FALSE (installer().exists()) << c.name;
    }
}

TEST_F (DownloadTest, AStalledTransferTimesOutOnTheClock)
{
    // The clock is replaced before the download starts, so its timeout is measured on this clock.
    // The waiting in finish counts real sleeps and is not affected.
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock { clock };
    auto route = LocalHttpServer::bytes (patternBytes (5000));
    route.stallAfter = 100;
    server.setRoute ("/kr5.deb", route);
    start (release ("/kr5.deb"));

    {
        // The breaker gets both the clock and the server, and its scope covers just the wait for
        // the download to end.
        StallBreaker breaker (clock, server, "/kr5.deb");
        EXPECT_EQ (finish(), QELAutoUpdate::downloadFailed);
    }

    EXPECT_FALSE (installer().exists());
}

TEST_F (DownloadTest, CancelOrClosingTheWindowCancels)
{
    auto route = LocalHttpServer::bytes (patternBytes (5000));
    route.stallAfter = 100;
    server.setRoute ("/kr5.deb", route);

    start (release ("/kr5.deb"));
    ASSERT_TRUE (server.waitForStalls ("/kr5.deb"));
    // triggerClick posts a message instead of calling the handler, so the messages must be pumped
    // before the click has any effect.
    update.getProgressView().getCancelButton()->triggerClick();
    WidgetTesting::pumpMessages();
    EXPECT_EQ (finish(), QELAutoUpdate::downloadCancelled);
    EXPECT_FALSE (installer().exists());

    start (release ("/kr5.deb"));
    // The stall of the first download counts too, so the second one is waited for with a count of
    // 2.
    ASSERT_TRUE (server.waitForStalls ("/kr5.deb", 2));
    update.removeFromDesktop();
    // This step lets the view notice that its window is gone. finish does not step the timer until
    // the download has ended, so without it the stalled transfer would be waited on until the
    // limit.
    update.getProgressView().tick();
    EXPECT_EQ (finish(), QELAutoUpdate::downloadCancelled);
    EXPECT_FALSE (installer().exists());
}

TEST_F (DownloadTest, TheSumIsCheckedBeforeAnythingIsWritten)
{
    const auto data = patternBytes (6000);
    server.setRoute ("/kr5.deb", LocalHttpServer::bytes (data));
    auto info = release ("/kr5.deb");

    // The upper-case sum must be accepted although toHexString gives lower-case digits, so the
    // comparison ignores case.
    info.installerSha256 = juce::SHA256 (data.getData(), data.getSize()).toHexString().toUpperCase();
    start (info);
    EXPECT_EQ (finish(), QELAutoUpdate::downloaded);
    EXPECT_TRUE (update.isInstallerVerified());
    EXPECT_EQ (installer().getSize(), 6000);
    // The good installer is removed so that the count of 0 at the end proves the second download
    // left nothing behind, not even a temporary file.
    installer().deleteFile();

    info.installerSha256 = juce::SHA256 (juce::String ("something else")).toHexString();
    start (info);
    EXPECT_EQ (finish(), QELAutoUpdate::downloadFailed);
    // The flag was true after the first download; a later mismatch has to take it back.
    EXPECT_FALSE (update.isInstallerVerified());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0);
}

TEST_F (DownloadTest, AnEncipheredInstallerWithoutAKeyIsAProcessingError)
{
    server.setRoute ("/kr5.deb", LocalHttpServer::bytes (patternBytes (64)));
    auto info = release ("/kr5.deb");
    // The release is marked as enciphered while start passes no key, so the transfer itself
    // succeeds and the unpacking fails.
    info.encrypted = true;
    start (info);

    // A processing error ends as downloadCancelled, not downloadFailed; the explanation reaches
    // the user through the single warning on the notice board.
    EXPECT_EQ (finish(), QELAutoUpdate::downloadCancelled);
    EXPECT_FALSE (installer().exists());
    const auto posted = notices.takeAll();
    ASSERT_EQ (posted.size(), 1u);
    EXPECT_EQ (posted[0].title, "");
    EXPECT_EQ (posted[0].icon, Notice::Icon::warning);
    EXPECT_EQ (posted[0].text, "An error was encountered while processing the installer.");
}

TEST_F (DownloadTest, AFailedWriteIsADownloadError)
{
    server.setRoute ("/kr5.deb", LocalHttpServer::bytes (patternBytes (100)));
    // A folder with the installer's own name is put in place first, so the bytes arrive but the
    // file cannot be created.
    ASSERT_TRUE (folder.getChildFile ("kr5.deb").createDirectory());
    start (release ("/kr5.deb"));

    EXPECT_EQ (finish(), QELAutoUpdate::downloadFailed);
    EXPECT_TRUE (installer().isDirectory()) << "the folder in the way is left alone";
}

TEST_F (DownloadTest, NothingStartsWithoutAFolderOrAnAddressItMayFetch)
{
    // No answer is queued, so the prompt is shown and comes back without a folder. That accounts
    // for the one request counted here and again below.
    EXPECT_FALSE (update.downloadInstaller (release ("/kr5.deb"), {})) << "no folder chosen";
    ASSERT_EQ (prompts.fileRequests.size(), 1u);

    UpdateReleaseInfo outside;
    outside.installerUrl = "http://updates.vandrelaudio.com/kr5.deb";
    // The address is judged before the folder is asked for, which is why the number of prompts
    // stays at 1.
    EXPECT_FALSE (update.downloadInstaller (outside, {}));
    EXPECT_EQ (prompts.fileRequests.size(), 1u) << "no folder asked for";
    EXPECT_TRUE (server.getRequests().empty());
    EXPECT_EQ (update.getInstallerPath(), "");
}

//==============================================================================
TEST (InstallerFile, TheNameComesSafelyFromTheAddress)
{
    const juce::File folder ("/home/user/Downloads");

    struct Case
    {
        const char* url;
        const char* extension;
        const char* name;
    };

    // The name is the last part of the path, with query and fragment cut off. Percent signs are
    // dropped, not decoded, so "..%2F..%2Fetc%2Fpasswd" becomes "..2F..2Fetc2Fpasswd" and then
    // loses its leading dots. An extension is added unless the name already ends in it, whatever
    // the case, and gets a dot if it has none. If nothing usable remains, "KR5-Edit-update" stands
    // in.
    const Case cases[] = {
        { "https://x.com/dl/setup", ".exe", "setup.exe" },
        { "https://x.com/dl/setup", "", "setup" },
        { "https://x.com/dl/setup.exe", ".exe", "setup.exe" },
        { "https://x.com/dl/SETUP.EXE", ".exe", "SETUP.EXE" },
        { "https://x.com/dl/kr5", "deb", "kr5.deb" },
        { "https://x.com/dl/x.exe?y", ".exe", "x.exe" },
        { "https://x.com/dl/x.exe#part", "", "x.exe" },
        { "https://x.com/dl/..", ".deb", "KR5-Edit-update.deb" },
        { "https://x.com/dl/.", "", "KR5-Edit-update" },
        { "https://x.com/dl/", ".deb", "KR5-Edit-update.deb" },
        { "https://x.com", "", "KR5-Edit-update" },
        { "https://x.com/dl/a%2F..%2Fb", "", "a2F..2Fb" },
        { "https://x.com/dl/..%2F..%2Fetc%2Fpasswd", "", "2F..2Fetc2Fpasswd" },
        { "https://x.com/dl/-rf.deb", "", "rf.deb" },
        { "https://x.com/dl/k r5$(id).deb", "", "kr5id.deb" },
        { "https://x.com/dl/setup", "./../x", "setup...x" },
    };

    for (const auto& c : cases)
    {
        const auto file = QELAutoUpdateDownloadThread::makeInstallerFile (folder, c.url, c.extension);
        EXPECT_EQ (file.getFileName(), juce::String (c.name)) << c.url;
        // Whatever the address holds, the file must stay directly inside the chosen folder.
        EXPECT_EQ (file.getParentDirectory(), folder) << c.url;
    }
}

namespace
{
/** An enciphered installer container around the section, with the check value of its words. */
juce::MemoryBlock container (juce::uint32 format, const juce::MemoryBlock& section, const juce::MemoryBlock& rest,
                             juce::int64 lengthChange = 0, juce::uint32 checkChange = 0)
{
    juce::uint32 check = 0;

    // The check value is the XOR of the section's little-endian 16-bit words. The division rounds
    // down, so an odd last byte is left out.
    for (size_t word = 0; word < section.getSize() / 2; ++word)
        check ^= juce::ByteOrder::littleEndianShort (static_cast<const char*> (section.getData()) + 2 * word);

    juce::MemoryOutputStream out;
    // The header is three big-endian 32-bit numbers, 12 bytes in all: format, section length and
    // check value. lengthChange and checkChange falsify the last two for the failure cases.
    out.writeIntBigEndian ((int) format);
    out.writeIntBigEndian ((int) ((juce::int64) section.getSize() + lengthChange));
    out.writeIntBigEndian ((int) (check ^ checkChange));
    out << section << rest;
    return out.getMemoryBlock();
}
} // namespace

TEST (UnpackInstaller, DeciphersTheSectionAndKeepsTheRest)
{
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    juce::RSAKey publicKey, privateKey;
    // The 128-bit key is quick to make and still well above the five-byte value enciphered here.
    juce::RSAKey::createKeyPair (publicKey, privateKey, 128);

    juce::BigInteger plain;
    plain.parseString ("0102030405", 16);
    // applyToValue works in place, so the plain value is copied first. What the private key
    // enciphers, the public key given to unpackInstaller restores.
    auto enciphered = plain;
    ASSERT_TRUE (privateKey.applyToValue (enciphered));
    const auto section = enciphered.toMemoryBlock();
    const juce::MemoryBlock rest ("tail", 4);

    auto data = container (1, section, rest);
    ASSERT_TRUE (QELAutoUpdateDownloadThread::unpackInstaller (publicKey.toString(), data));
    // BigInteger writes its lowest byte first, so 0x0102030405 comes out as 5, 4, 3, 2, 1. The
    // 12-byte header is gone and the tail follows unchanged.
    const unsigned char expected[] = { 5, 4, 3, 2, 1, 't', 'a', 'i', 'l' };
    EXPECT_EQ (data, juce::MemoryBlock (expected, sizeof (expected)));
    EXPECT_TRUE (notices.takeAll().empty());

    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
        juce::String key;
    };

    // Each row spoils one thing. A length 100 too large runs past the four-byte tail. 0x10000
    // leaves the low 16 bits correct, so the check value must be compared at full width. The zero
    // section has a correct check value of 0 and is refused because RSA cannot be applied to zero.
    const Case failures[] = {
        { "no key", container (1, section, rest), {} },
        { "a key without a comma", container (1, section, rest), "10001" },
        { "format 2", container (2, section, rest), publicKey.toString() },
        { "a length past the end", container (1, section, rest, 100), publicKey.toString() },
        { "a wrong check value", container (1, section, rest, 0, 1), publicKey.toString() },
        { "a check value over 16 bits", container (1, section, rest, 0, 0x10000), publicKey.toString() },
        { "shorter than its header", juce::MemoryBlock ("\0\0\0\1", 4), publicKey.toString() },
        { "a zero section", container (1, juce::MemoryBlock (4, true), rest), publicKey.toString() },
    };

    for (const auto& c : failures)
    {
        // Unpacking changes its argument in place, so a copy is passed and the original stays
        // available for the comparison.
        auto block = c.data;
        EXPECT_FALSE (QELAutoUpdateDownloadThread::unpackInstaller (c.key, block)) << c.name;
        EXPECT_EQ (block, c.data) << c.name << ": the data is left as it was";
        // takeAll empties the board, so each row must post exactly one notice of its own.
        EXPECT_EQ (notices.takeAll().size(), 1u) << c.name;
    }
}

TEST (UnpackInstaller, TheCheckCoversWholeWordsOnly)
{
    NoticeBoard notices;
    NoticeBoard::ScopedOverride useNotices { notices };
    juce::RSAKey publicKey, privateKey;
    juce::RSAKey::createKeyPair (publicKey, privateKey, 128);

    // Five bytes make two words, 0x2211 and 0x4433, whose XOR is 0x6622; 0x55 is left over.
    const unsigned char fiveBytes[] = { 0x11, 0x22, 0x33, 0x44, 0x55 };
    const juce::MemoryBlock section (fiveBytes, sizeof (fiveBytes));
    auto data = container (1, section, {});
    // The check value is the third header number and starts at byte 8.
    const auto checkValue = juce::ByteOrder::bigEndianInt (static_cast<const char*> (data.getData()) + 8);
    EXPECT_EQ (checkValue, (juce::uint32) (0x2211 ^ 0x4433)) << "the fifth byte is not checked";
    // Unpacking must leave out the odd byte as well: counting 0x55 would give another value and
    // refuse the container. The deciphered content is not looked at.
    EXPECT_TRUE (QELAutoUpdateDownloadThread::unpackInstaller (publicKey.toString(), data));
}
