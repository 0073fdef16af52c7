// A .syx file chosen in the firmware utility, through the KR5 driver as the utility's window uses
// it: KR5Device::classifySysexFile, then prepareFileSend (every dialog answered with Send, every
// question with its first button), and the preparations behind the bank dialog, renumberPresets
// and convertCabBankFile. The first input byte picks the connected firmware (below or from 5.00,
// which takes Pelvox data) and the destination bank; the rest is the file. Beyond the sanitizers
// it checks that a refusal, and only a refusal, says why; that a send that is not prepared leaves
// an empty job and one that is prepared holds bytes; that a single preset keeps the file's length
// and bytes outside its header; that renumbering keeps the file's length, changes nothing when it
// fails and, done again to the same numbers, changes nothing more; and that the cabs a cab bank
// becomes read back as cabs of the bank's slots, one for each cab of the file.

#include "FuzzSupport.h"

#include "desktop/PromptService.h"
#include "files/cabs/CabSysEx.h"
#include "protocol/SysExFrame.h"
#include "protocol/SysExFunctions.h"
#include "protocol/SysExSplitting.h"
#include "updates/KR5Device.h"

namespace
{
using FuzzSupport::require;

/** Answers every dialog with Send and every question with its first button, showing nothing. */
class SendingPromptService final : public PromptService
{
public:
    int ask (const Prompt&) override { return 0; }
    void tell (const Prompt&) override {}
    juce::Array<juce::File> chooseFiles (const FileRequest&) override { return {}; }
    int runDialog (const DialogRequest&) override { return 1; }
};

/** The cab headers of a cab bank file: those of the model of its first message, or of any model
    of ours when it does not start with a message. */
juce::OwnedArray<juce::MemoryBlock> splitAtCabs (const juce::MemoryBlock& stream)
{
    const auto model = startsWithSysExHeader (stream.getData(), stream.getSize()) ? (juce::uint8) stream[SysExFrame::modelPosition]
                                                                                : SysExHeaderPattern::anyModelOfOurs;
    juce::OwnedArray<juce::MemoryBlock> pieces, cabs;
    splitSysExMessages (stream, SysExFunction::cabHeader, model, pieces);

    for (int i = pieces.size(); --i >= 0;)
        if (juce::uint8 function = 0; getSysExFunction (*pieces[i], function) && function == SysExFunction::cabHeader)
            cabs.insert (0, pieces.removeAndReturn (i));

    return cabs;
}

void checkPreparedSend (KR5Device& device, const juce::MemoryBlock& file, int kind)
{
    FileSendJob job;
    const auto prepared = device.prepareFileSend ("Input.syx", file, job);

    if (! prepared)
    {
        require (job.data.isEmpty() && job.timeouts.empty() && FileSendJob::isEmptyMessage (job.leadIn),
                 "a send that is not prepared leaves an empty job");
        return;
    }

    require (! job.data.isEmpty(), "a prepared send holds bytes");

    if (kind == presetFile)
    {
        // Only the preset header is addressed anew; the file keeps its length and other bytes.
        require (job.data.getSize() == file.getSize(), "a single preset keeps the file's length");
        const auto* before = static_cast<const juce::uint8*> (file.getData());
        const auto* after = static_cast<const juce::uint8*> (job.data.getData());
        size_t first = 0, last = file.getSize();

        while (first < last && before[first] == after[first])
            ++first;

        while (last > first && before[last - 1] == after[last - 1])
            --last;

        require (last - first <= 64, "a single preset changes no more than its header");
    }
}

void checkRenumbering (const KR5Device& device, const juce::MemoryBlock& file, int firstPreset)
{
    const juce::MemoryBlock untouched ("untouched", 9);
    auto renumbered = untouched;

    if (! device.renumberPresets (file, firstPreset, renumbered))
    {
        require (FuzzSupport::sameBytes (renumbered, untouched), "renumbering that fails changes nothing");
        return;
    }

    require (renumbered.getSize() == file.getSize(), "renumbering keeps the file's length");

    juce::MemoryBlock again;
    require (device.renumberPresets (renumbered, firstPreset, again) && FuzzSupport::sameBytes (again, renumbered),
             "renumbering again to the same numbers changes nothing");
}

void checkCabBank (const KR5Device& device, const juce::MemoryBlock& file, int bank)
{
    juce::MemoryBlock converted;
    const auto allConverted = device.convertCabBankFile (file, bank, converted);

    const auto cabs = splitAtCabs (converted);

    for (const auto* cab : cabs)
    {
        CabImage image;
        require (parseCabSysEx (*cab, image), "a converted cab reads back as a cab");
    }

    const auto count = cabs.size();
    const auto inFile = splitAtCabs (file).size();
    require (count <= inFile && (! allConverted || count == inFile), "a cab bank converts into one cab for each of its cabs");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static SendingPromptService prompts;
    static const PromptService::ScopedOverride useScriptedPrompts (prompts);

    if (size == 0)
        return 0;

    const auto choice = data[0];
    const auto file = FuzzSupport::toBlock (data + 1, size - 1);

    KR5Device device;
    DeviceVersionInfo version;
    version.model = KR5Device::servedModel;
    version.major = (choice & 1) != 0 ? 5 : 4;
    version.minor = 2;
    device.setConnectedDevice (KR5Device::servedModel, version, {});

    juce::String message;
    const auto kind = device.classifySysexFile (file, message);
    require (kind >= notRecognisedFile && kind <= firmwareFile3 && kind == device.getFileKind(), "the kind is one of the kinds and kept");
    require ((kind == refusedFile || kind == otherModelFile) == message.isNotEmpty(), "a refusal, and only a refusal, says why");

    checkPreparedSend (device, file, kind);

    const auto bank = (choice >> 1) & 3;
    checkRenumbering (device, file, bank * 128);
    checkCabBank (device, file, bank);
    return 0;
}
