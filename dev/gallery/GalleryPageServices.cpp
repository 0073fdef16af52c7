#include "GalleryPageServices.h"

#include <KR5Resources.h>
#include "devicelink/Z3ComponentComm.h"
#include "effects/LayoutVocabularies.h"
#include "protocol/ParamMessageCodec.h"
#include "protocol/SysExTransaction.h"

/** The entry of that exact name in the resource archive built into the program; empty when
    there is none. */
juce::MemoryBlock readShippedEntry (const juce::String& name)
{
    juce::ZipFile archive (new juce::MemoryInputStream (KR5Resources::resources_zip,
                                                        (size_t) KR5Resources::resources_zipSize, false),
                           true);
    juce::MemoryBlock data;

    if (auto* entry = archive.getEntry (name))
        if (std::unique_ptr<juce::InputStream> stream { archive.createStreamForEntry (*entry) })
            stream->readIntoMemoryBlock (data);

    return data;
}

/** Reads the shipped layout documents into the manager, as start-up does. */
void loadShippedLayouts (KR5EffectLayoutManager& layouts)
{
    addLayoutVocabularies (layouts);

    for (auto* name : { "__block_layout.xml", "__amp_layout.xml", "__amp_layout_v06p00.xml" })
        if (auto document = juce::parseXML (readShippedEntry (name).toString()))
            layouts.loadLayouts (*document);
}

PageServices& servicesFor (const SkinManager& skin)
{
    static PageServices services (skin);
    return services;
}

/** A KR5 device model that knows a connected KR5 of firmware 12.00 and runs no jobs. */
std::unique_ptr<KR5DeviceManager> makeFirmware12Device (PageServices& services)
{
    auto devices = std::make_unique<KR5DeviceManager> (&services.settings, nullptr, &services.effects);
    DeviceVersionInfo version;
    version.major = 12;
    version.model = DeviceModel::kr5;
    devices->getIdentity().setDeviceVersion (version);
    devices->getIdentity().setSystemInfo ({}, true);
    return devices;
}

/** Hands a panel a reply of the device to one of its requests, as its poll would; the value is
    the reply's 32 value bits. */
void reportReply (Z3ComponentComm& panel, int kind, int block, int parameter, juce::uint32 value, const juce::String& text)
{
    ParamMessage reply;
    reply.kind = kind;
    reply.a = block;
    reply.b = parameter;
    reply.value = value;
    reply.length = juce::jmin ((int) text.getNumBytesAsUTF8(), ParamMessage::maxDataLength);
    std::memcpy (reply.data, text.toRawUTF8(), (size_t) reply.length);

    ParamMessageCodec codec;
    codec.setModel (DeviceModel::kr5);
    juce::MidiMessage message;
    codec.buildMessage (message, reply);

    SysExTransaction transaction;
    transaction.addResponse (message);
    panel.handleReply (&transaction);
}

/** Hands a panel a reply whose value is a floating-point number, as its poll would. */
void reportFloatReply (Z3ComponentComm& panel, int kind, int block, int parameter, float value, const juce::String& text)
{
    juce::uint32 bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    reportReply (panel, kind, block, parameter, bits, text);
}
