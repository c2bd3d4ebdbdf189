#pragma once
// A reader of a ulvo log source: its windows over the streams and what its column reads keep
// between blocks. A reading thread borrows one for each operation, so readers share no state
// and take no lock.
#include "ulvolog_datablock.h"
#include "ulvolog_window.h"

#include "ulvo_helperthreads.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ryn
{

struct UlvoLogReader
{
    struct WindowWanted
    {
        const UlvoLogDataBlock* data;
        std::uint64_t first;
        std::uint64_t count;
    };

    UlvoLogWindows windows;
    std::vector<WindowWanted> windowsWanted;
    std::vector<std::function<void()>> tasksAhead;
    // Per channel slot: whether the integrity checks of its streams were handed to the readers
    // ahead.
    std::vector<bool> checksPosted;
    // Per selected run: whether the checks of its streams were handed to the readers ahead.
    std::vector<bool> runChecksPosted;
    // Made for the first column read that needs several windows at once.
    std::unique_ptr<ulvo::HelperThreads> windowReaders;
    // Made for the first short column read. Declared after the windows it reads into, so that
    // it has ended before they go.
    std::unique_ptr<UlvoLogAheadReaders> aheadReaders;
};

} // namespace ryn
