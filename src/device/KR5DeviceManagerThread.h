#pragma once

#include "DeviceManagerThread.h"

/**
    The KR5's worker thread: the device manager creates one for every job. It adds no data; it
    supplies what the generic worker leaves to the product: which parameters the definitions job
    asks for, and how the cabinet banks' names are read.

    The cabinet banks are addressed by number: 0 "Factory 1" (1024 slots), 1 "Factory 2" (1024),
    2 "User" (1024), 3 "Legacy" (189) and 4 "Scratchpad" (16). A bank read asks the name of every
    slot (kind 75, value bank x 1024 + slot) and holds {name, format class} for every slot that
    answered with status 0, in slot order.
*/
class KR5DeviceManagerThread final : public DeviceManagerThread
{
public:
    using DeviceManagerThread::DeviceManagerThread;

    /** The number of slots of a bank 0-4; 0 for any other number. */
    static int getBankSlotCount (int bank) noexcept;

    /** The name of a bank 0-4; empty for any other number. */
    static juce::String getBankName (int bank);

    /**
        Every parameter of every block type, except for three types, of which only these are read:
        Global (type 1) 224 parameter ids, Foot Controller (type 56) 8 and Preset KW (type 57) 50.
    */
    bool shouldReadParam (int blockType, int parameterId) const override;

    /**
        Reads the name of every slot of a bank 0-4, up to three attempts a slot, stopping before the
        next slot once the thread is asked to exit; a slot answered with a status is asked again
        too. A name is at most 32 characters, bytes of 0x80 or more turned into blanks; a reply
        whose name starts with such a byte gives an empty name and the number of the slot read
        before. A slot without a name after three attempts gets no entry. False for another bank
        (nothing sent), when a slot went unanswered three times and when the read was stopped.
    */
    bool readCabNames (int bank) override;

    /**
        With user set: reads the User bank and replaces the effect manager's user cabinet list
        (block 62, parameter 0xFFF3) by its names with their format classes. With scratch set:
        reads the Scratchpad bank, whose names stay held for the step that started the job.
    */
    bool readUserAndScratchCabNames (bool user, bool scratch) override;

private:
    JUCE_DECLARE_NON_COPYABLE (KR5DeviceManagerThread)
};
