#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

class SysExTransaction;

/**
    Decides whether a received message answers the transaction in flight (which may be null: then
    nothing matches). When the message is a header that announces how many data replies follow,
    the transaction's expected reply count is raised from it. Nothing else is changed.
*/

/** True when the message carries our manufacturer id and a third-generation model byte (0x10 or
    above), so that matchDed3Reply decides about it; every other SysEx message goes to
    matchLegacyReply. */
bool isDed3Reply (const juce::MidiMessage& reply);

/** The matcher for third-generation devices: the checksum is tested first, then the reply's
    function is compared with the request's. */
bool matchDed3Reply (SysExTransaction* transaction, const juce::MidiMessage& reply);

/** The matcher for earlier models and for every message without our header. */
bool matchLegacyReply (SysExTransaction* transaction, const juce::MidiMessage& reply);

/** Hands the message to the matcher its header selects; non-SysEx messages never match. */
bool matchReply (SysExTransaction* transaction, const juce::MidiMessage& reply);
