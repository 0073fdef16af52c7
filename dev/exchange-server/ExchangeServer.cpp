// kr5_exchange_server: runs the stand-in for the online preset and cab exchange on 127.0.0.1 and
// prints the EXCHANGE_SERVER setting that points KR5-Edit at it. It serves 40 KR5 presets and 31
// cabs until it is interrupted (Ctrl+C) or terminated.
//
//   kr5_exchange_server [--fault NAME]
//
// NAME is one of the service's fault switches: serverError, malformedJson, jsonArray,
// resultsNotArray, numberElements, hostileFileName, truncatedDownload, stalledDownload,
// deeplyNested, longNumber.

#include "support/exchange/FakeExchangeService.h"

#include <juce_events/juce_events.h>

#include <csignal>
#include <atomic>
#include <iostream>

namespace
{
std::atomic<bool> interrupted { false };

void onSignal (int)
{
    interrupted = true;
}

bool parseFault (const juce::String& name, FakeExchangeService::Fault& fault)
{
    using Fault = FakeExchangeService::Fault;
    const std::pair<const char*, Fault> names[] = {
        { "serverError", Fault::serverError },         { "malformedJson", Fault::malformedJson },
        { "jsonArray", Fault::jsonArray },             { "resultsNotArray", Fault::resultsNotArray },
        { "numberElements", Fault::numberElements },   { "hostileFileName", Fault::hostileFileName },
        { "truncatedDownload", Fault::truncatedDownload }, { "stalledDownload", Fault::stalledDownload },
        { "deeplyNested", Fault::deeplyNested },       { "longNumber", Fault::longNumber },
    };

    for (const auto& [text, value] : names)
    {
        if (name == text)
        {
            fault = value;
            return true;
        }
    }

    return false;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI framework;
    auto fault = FakeExchangeService::Fault::none;

    if (argc == 3 && juce::String (argv[1]) == "--fault" && ! parseFault (argv[2], fault))
    {
        std::cerr << "Unknown fault " << argv[2] << "\n";
        return 2;
    }

    if (argc != 1 && argc != 3)
    {
        std::cerr << "Usage: kr5_exchange_server [--fault NAME]\n";
        return 2;
    }

    FakeExchangeService service;
    service.setFault (fault);

    if (service.getServer().getPort() == 0)
        return 1;

    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);
    std::cout << "Give KR5-Edit this setting in its settings file:\n"
              << "EXCHANGE_SERVER " << service.getServerAddress() << "\n"
              << "Serving until Ctrl+C." << std::endl;

    while (! interrupted)
        juce::Thread::sleep (200);

    return 0;
}
