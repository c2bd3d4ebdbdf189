#include "log_sensortexts.h"

#include <gtest/gtest.h>

namespace
{

TEST(SensorTexts, GainCodesHaveTheirNamesAndOthersTheirNumber)
{
    for (const auto& [code, text] :
         {std::pair{0, "16Bit"}, std::pair{1, "8x1 (LSB)"}, std::pair{9, "8x256 (MSB)"},
          std::pair{10, "None"}, std::pair{11, "11"}, std::pair{-1, "-1"}})
        EXPECT_EQ(ryn::gainText(code).utf8_string(), text) << code;
}

TEST(SensorTexts, MasksShowAnEvenNumberOfDigits)
{
    for (const auto& [mask, text] : {std::pair{0ull, ""}, std::pair{1ull, "0x01"}, std::pair{255ull, "0xFF"},
                                     std::pair{511ull, "0x01FF"}, std::pair{1ull << 32, "0x0100000000"},
                                     std::pair{~0ull, "0xFFFFFFFFFFFFFFFF"}})
        EXPECT_EQ(ryn::maskHexText(mask).utf8_string(), text) << mask;
}

} // namespace
