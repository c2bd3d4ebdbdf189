// KPD run file blocks decoded against one fixed setup: a clocked trigger with three groups and
// an event-driven trigger. The processor lives across inputs, as over the blocks of a run file.
#include "kpd_processor.h"
#include "kpd_setup_builder.h"

#include <memory>

namespace
{

// A block of a new run number adds a log run, legitimately up to the processor's own limit; a
// fresh processor after this many keeps the memory and the time per input bounded.
constexpr std::size_t kRunsPerProcessor = 10;

std::unique_ptr<ryn::KPDProcessor> makeFuzzKpdProcessor()
{
    kpdtest::KpdSetupBuilder setup;
    setup.pageSize = 256;
    setup.triggers = {0, 2};
    kpdtest::KpdTable clocked;
    clocked.groups = {{1, 0, {kpdtest::channel("a", 2), kpdtest::channel("m", 3, 0x0B)}},
                      {2, 1, {kpdtest::channel("c", 4)}},
                      {3, 0, {kpdtest::channel("d", 8)}}};
    kpdtest::KpdTable events;
    events.trigger = 1;
    events.groups = {{1, 0, {kpdtest::channel("e", 2)}}};
    setup.tables = {clocked, events};
    const std::vector<std::uint8_t> file = setup.kpsImage();
    auto made = std::make_unique<ryn::KPDProcessor>();
    made->loadSetup(file.data(), file.size());
    made->processSetup();
    return made;
}

ryn::KPDProcessor& fuzzKpdProcessor()
{
    // Made by the initialiser, so the storage it uses outlives it at exit.
    static std::unique_ptr<ryn::KPDProcessor> processor = makeFuzzKpdProcessor();
    if (processor->logRuns().size() >= kRunsPerProcessor)
        processor = makeFuzzKpdProcessor();
    return *processor;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ryn::KPDProcessor& processor = fuzzKpdProcessor();
    const std::size_t runsBefore = processor.logRuns().size();
    // Each block stands alone; a given-up run file starts the next input afresh.
    if (!processor.decodeBlock(data, size))
        processor.closeLogRun();
    // One block opens at most one log run.
    if (processor.logRuns().size() > runsBefore + 1)
        std::abort();
    return 0;
}
