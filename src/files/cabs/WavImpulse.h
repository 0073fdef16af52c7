#pragma once

#include "files/cabs/CabFileInfo.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

class IrConverter;

/**
    Reading an impulse response from a WAV file into a CabFileInfo: 1 or 2 channels, whose frames
    0 .. 65535 become 65536 samples at 48000 Hz per channel.

    The reading is JUCE's WavAudioFormat's: which encodings it accepts is its decision. A file
    shorter than 65536 frames is followed by zeros, a longer one is cut; a rate other than 48000 Hz
    is resampled (IrConverter::resampleTo48k).
*/

/** Opens the file at path and reads it (readWavImpulseStream); when the record is ok it is named
    after the file, up to the last "." of its name. A file that cannot be opened gives error 7. */
void readWavImpulse (IrConverter& converter, const juce::String& path, CabFileInfo& info);

/** Reads a WAV file from the stream (which it deletes) into the record (readImpulseFrames): error
    7 when the stream holds no WAV file that JUCE's WAV reader opens.

    The reader is given only the chunks that carry the audio (the format, the samples and the
    RF64 sizes): JUCE 7.0.5's readers of metadata chunks can hang, take memory that a chunk
    declares rather than holds, and pass embedded XML to JUCE's XML parser, which loops or reads
    past its buffer on some inputs. A format chunk longer than 64 KiB is no WAV file. A format
    chunk of more than 2 channels gives error 6 before the reader sees it: JUCE's reader would
    give the channels of an extensible format beyond the 128th a type outside the range of its
    channel type. */
void readWavImpulseStream (IrConverter& converter, std::unique_ptr<juce::InputStream> stream, CabFileInfo& info);

/**
    Reads an opened audio file into the record, as a WAV IR: ok with fileKind wavFile, isIrFile,
    channels, fileFrames, sampleCount 65536 and, for two channels, stereo with channelSelect 3;
    left (and right) hold 65536 samples.

    Error 6 for other than 1 or 2 channels; error 7 for a rate that is not a positive number, for a
    read that fails and for samples that are not finite.
*/
void readImpulseFrames (IrConverter& converter, juce::AudioFormatReader& reader, CabFileInfo& info);
