#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class EffectPage;
class ZibManageThread;

/**
    The manager worker's jobs over the amp channels of stored presets, which a firmware change
    asks to refresh: job 5 by snapshot, update and write-back of each channel's values, and the
    walk over the presets' amp channels that the product's soft reset (job 6) uses as well. They
    run on the worker's thread, which owns them.
*/
class ManageAmpJobs
{
public:
    /** The jobs of the worker, which owns them. */
    explicit ManageAmpJobs (ZibManageThread& threadToServe) noexcept : thread (threadToServe) {}

    /**
        The editor page that shows an amp type's values: of the variant that lists the type (else
        the first without a list, else the first), the first page numbered 0 that applies to the
        type and admits the device's firmware. Null without one, or without a layout manager.
    */
    EffectPage* findAmpEditorPage (int effectId, int ampType) const;

    /** Job 5: every channel of each amp block of the items' presets updated, its values kept. */
    void updateAmpChannels();

    /**
        The walk of jobs 5 and 6 over the items: each preset is changed to, and in each amp block
        it holds (a refused block record skips that amp), every channel is selected in turn,
        showing the status (formatted with the shown preset number, the amp number and the
        channel letter), and given to perChannel; then the block's former channel is selected
        again. A preset whose amps all went through is saved and, once saved, flagged done.
        Asked to stop, nothing more is sent and the preset at hand is neither saved nor done.
    */
    void forEachAmpChannel (const char* statusFormat, const std::function<bool (int block, int channel)>& perChannel);

private:
    /** Job 5's channel: the amp type, the page's values, the update, the values written back. */
    bool updateAmpChannel (int block, int channel);

    /** Whether the preset walk of jobs 5 and 6 went through one amp block. */
    bool refreshAmpChannels (int block, int itemIndex, int location, const char* statusFormat,
                             const std::function<bool (int block, int channel)>& perChannel);

    ZibManageThread& thread;

    JUCE_DECLARE_NON_COPYABLE (ManageAmpJobs)
};
