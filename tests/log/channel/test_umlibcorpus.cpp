// The maths library fuzz target over its fixed corpus, in every normal run: each file reads,
// looks up, parses and round-trips without a crash, a sanitizer report or an escaped exception.
#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{

TEST(UmlibCorpus, EveryFileRunsThroughTheFuzzTarget)
{
    std::vector<std::filesystem::path> files;
    const auto corpus = ulvo::testing::FixtureFolder::fixturesFolder() / RYN_UMLIB_CORPUS;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 10u);
    for (const std::filesystem::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
        // Every prefix too: a file cut short anywhere is refused or read, never more.
        for (std::size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64)
            LLVMFuzzerTestOneInput(bytes.data(), cut);
    }
}

} // namespace
