#pragma once
// What the benchmarks of the KVT setup pages share: a clipboard of their own for the rows a page
// copies, and the reading of copied rows into an archive alone, the least a paste of them does.
#include "bench_freshprocesses.h"

#include "setup_textclipboard.h"

#include "ulvo_archivexml.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace ryn::bench
{

class HeldClipboard : public ryn::TextClipboard
{
public:
    bool setText(const ulvo::String& text) override
    {
        held = text;
        return true;
    }
    std::optional<ulvo::String> text() override { return held; }
    ulvo::String held;
};

// Copied rows read into an XML archive, the least a paste of them does.
inline Elapsed parseCopiedRows(const ulvo::String& copied)
{
    return timed(
        [&]
        {
            ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
            archive.fromString(copied);
            benchmark::DoNotOptimize(archive.enterChild(L"copydata"));
        });
}

} // namespace ryn::bench
