// KPD run file blocks decoded against one fixed setup: a clocked trigger with three groups and
// an event-driven trigger. The processor lives across inputs, as over the blocks of a run file.
#include "kpd_processor.h"
#include "kpd_setup_builder.h"

#include <memory>

namespace
{

ryn::KPDProcessor& fuzzKpdProcessor()
{
    static const std::unique_ptr<ryn::KPDProcessor> processor = []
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
    }();
    return *processor;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ryn::KPDProcessor& processor = fuzzKpdProcessor();
    // Each block stands alone; a given-up run file starts the next input afresh.
    if (!processor.decodeBlock(data, size))
        processor.closeLogRun();
    if (processor.logRuns().size() > 1000)
        std::abort();
    return 0;
}
