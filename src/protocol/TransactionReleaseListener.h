#pragma once

/**
    An owner that sends one request after another and takes its next step on the MIDI engine's
    own thread (MidiProcessing::addReleaseListener): the engine calls it right after a pass has
    let go of the transaction in flight, and sends what it queues then in the same pass, so that
    the next request leaves without waking another thread first.
*/
class TransactionReleaseListener
{
public:
    virtual ~TransactionReleaseListener() = default;

    /** Called on the engine's thread (the caller of MidiProcessing::runPass when the caller
        drives the engine) after a pass let go of the transaction in flight, whichever owner it
        had, outside the engine's locks and before the engine takes its next transaction from the
        queue. The listener looks whether its own request was the one let go; it may queue
        transactions. It must not touch GUI objects, wait for another thread, nor add or remove
        release listeners. */
    virtual void transactionReleased() = 0;
};
