// The logger download fuzz target over valid inputs built here, cut short and with bytes flipped:
// every processor answers without crashing and leaves no output or work file behind on failure.
#include "rawlog_builder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{

using rawlog::Block;
using rawlog::Bytes;
using rawlog::Document;

// The fuzz target's input file of this process and what the processors wrote beside it.
void removeFuzzFiles()
{
    const char* folder = std::getenv("TMPDIR");
    const std::filesystem::path base(folder && *folder ? folder : "/tmp");
    const std::string stem = "ryn-fuzz-" + std::to_string(::getpid()) + ".raw";
    for (const auto& entry : std::filesystem::directory_iterator(base))
        if (entry.path().filename().string().starts_with(stem))
            std::filesystem::remove(entry.path());
}

Bytes withMode(std::uint8_t mode, const Bytes& input)
{
    Bytes out{mode};
    out.insert(out.end(), input.begin(), input.end());
    return out;
}

Bytes displayImage()
{
    Document doc;
    BL5_Item logger = Document::add(doc.root(), 23);
    BL5_Item source = Document::add(logger, 161);
    Document::text(source, 1002, "A");
    Document::set<std::uint16_t>(source, 1029, 0);
    BL5_Item screen = Document::add(logger, 105);
    Document::set<std::uint16_t>(screen, 1029, 0);
    BL5_Item table = Document::add(screen, 109);
    Document::set<std::uint16_t>(table, 1019, 30);
    Document::codes(table, {0x0100, 0x00FF, 0xFFFF});
    Block block(1);
    block.entry(7, {0, 1, 0, 0, 0, 0, 0}, 5).raw({0x00, 0x01, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0});
    block.entry(8, {4, 0, 0, 0, 9, 0, 0}, 0).end().samplesBe16({1, 2, 3, 4, 5});
    return rawlog::combinedImage(doc.image(), block.page(2048));
}

Bytes qzImage()
{
    Bytes header;
    rawlog::putText(header, "QZ80M LOG 01 LE");
    header.push_back(0);
    for (const std::uint64_t v : {256u, 0u})
        rawlog::putLe(header, v, 2);
    rawlog::putLe(header, 1000, 4);
    rawlog::putLe(header, 0, 2);
    rawlog::putLe(header, 1, 2);
    rawlog::putLe(header, 0x02000010, 4);
    rawlog::putLe(header, 15, 4);
    Block block(1);
    block.end().samplesBe16({7, 8, 9});
    return rawlog::combinedImage(header, block.page(256));
}

Bytes rkBinary()
{
    Document doc;
    BL5_Item logger = Document::add(doc.root(), 30);
    Document::text(Document::add(logger, 100), 1002, "A");
    Bytes out(46, 0);
    out[22] = 10;
    out[33] = 41;
    out[35] = 43;
    out[39] = 46;
    out[41] = 0x00;
    out[42] = 0xFF;
    const Bytes image = doc.image();
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

TEST(LoggerFuzzInputs, DamagedInputsOfEveryReaderEndCleanly)
{
    const std::vector<Bytes> seeds = {withMode(0, displayImage()), withMode(1, qzImage()),
                                      withMode(3, rkBinary()), withMode(4, rkBinary())};
    for (const Bytes& seed : seeds)
    {
        EXPECT_EQ(LLVMFuzzerTestOneInput(seed.data(), seed.size()), 0);
        for (std::size_t cut = 1; cut < seed.size(); cut += 1 + cut / 8)
            LLVMFuzzerTestOneInput(seed.data(), cut);
        for (std::size_t at = 1; at < seed.size(); at += 5)
        {
            Bytes flipped = seed;
            flipped[at] ^= static_cast<std::uint8_t>(0x81 + at);
            LLVMFuzzerTestOneInput(flipped.data(), flipped.size());
        }
    }
    const Bytes elog = withMode(2, Bytes{'C', 'O', 'P', 'R', 'O', ' ',  'E',  'L', 'O', 'G',  ' ',
                                         '0', '0', 'V', '0', '0', 0xFF, 0xFF, 0,   0,   0x10, 0});
    EXPECT_EQ(LLVMFuzzerTestOneInput(elog.data(), elog.size()), 0);
    removeFuzzFiles();
}

// Cuts at every page and entry boundary of the display image, give or take a few bytes, in a
// child limited to 2 GiB of address space (without a sanitizer) and 60 seconds of processor time: outputs are
// synced, so a busy disk or a loaded machine sets the pace of the wall clock, while a reader that loops
// spends processor time.
void cutAtBoundaries()
{
#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
    // A sanitizer's shadow memory alone takes terabytes of address space.
    rlimit limit{std::uint64_t{2} << 30, std::uint64_t{2} << 30};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
    rlimit cpu{60, 60};
    ::setrlimit(RLIMIT_CPU, &cpu);
    const Bytes seed = withMode(0, displayImage());
    const std::size_t setupEnd = 1 + 44 + (seed.size() - 1 - 44 - 2048);
    std::vector<std::size_t> boundaries = {1,
                                           1 + 24,
                                           1 + 36,
                                           1 + 44,
                                           setupEnd,
                                           setupEnd + 2,
                                           setupEnd + 14,
                                           setupEnd + 26,
                                           setupEnd + 38,
                                           seed.size()};
    for (const std::size_t boundary : boundaries)
        for (const std::size_t delta : {0, 1, 2, 11, 12, 13})
            for (const std::size_t cut : {boundary - std::min(delta, boundary), boundary + delta})
                if (cut <= seed.size())
                    LLVMFuzzerTestOneInput(seed.data(), cut);
    removeFuzzFiles();
    std::_Exit(0);
}

TEST(LoggerFuzzInputs, CutsAtBoundariesStayWithinMemoryAndTime)
{
    EXPECT_EXIT(cutAtBoundaries(), ::testing::ExitedWithCode(0), "");
}

} // namespace
