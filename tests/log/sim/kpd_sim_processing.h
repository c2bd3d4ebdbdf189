#pragma once
// The log processor over a simulated run's setup and memory, keeping what it says.
#include "kpd_processor.h"
#include "kpd_sim_fixture.h"

#include <string>
#include <vector>

namespace kpdtest
{

struct SimProcessing
{
    SimProcessing(const SimRun& sim, const std::string& output)
    {
        processor.setMessageHandler([this](const ulvo::String& text, ulvo::logging::Level)
                                    { messages.push_back(text.ToStdString()); });
        request.setupPath = text(sim.setupFile);
        request.runFiles = {text(sim.memory)};
        request.outputPath = text(output);
    }
    SimProcessing(const SimProcessing&) = delete;
    SimProcessing& operator=(const SimProcessing&) = delete;

    bool process() { return processor.process(request); }

    ryn::KPDProcessor processor;
    std::vector<std::string> messages;
    ryn::logger::ProcessRequest request;
};

} // namespace kpdtest
