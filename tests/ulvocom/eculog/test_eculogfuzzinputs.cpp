// The ECU log fuzz target over the generator's downloads with bytes flipped: every input is
// converted or refused without a crash.
#include "python_oracle.h"
#include "rawlog_builder.h"

#include <gtest/gtest.h>

#include <fstream>

// libFuzzer's entry point, declared here by hand so that the test can call it as a plain function.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{

TEST(EcuLogFuzzInputs, FlippedBytesOfEveryLayoutAreConvertedOrRefused)
{
    for (const char* layout :
         {"v1", "v2", "v3", "v4wrap", "v5loop", "v6", "v7", "qz80", "qz80ecc", "qz80runs"})
    {
        rawlog::Scratch scratch;
        const std::string command = "/usr/bin/python3 " + ryn::testing::pythonFixturePath("make_ecu_log.py") +
                                    " " + layout + " " + scratch.path("in.bin");
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(scratch.path("in.bin"), std::ios::binary);
        const rawlog::Bytes clean((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Offset 23 is the first byte after a version 1 to 6 header text, so those layouts stay
        // recognisable and the damage reaches the fields behind it. The cap of 400 bounds the
        // number of conversions per layout.
        for (std::size_t at = 23; at < std::min<std::size_t>(clean.size(), 400); ++at)
        {
            rawlog::Bytes damaged = clean;
            // The mask changes with the offset, so different bits flip: offset 23 is XORed with
            // 0x98.
            damaged[at] ^= static_cast<std::uint8_t>(0x81 + at);
            EXPECT_EQ(LLVMFuzzerTestOneInput(damaged.data(), damaged.size()), 0);
        }
    }
}

} // namespace
