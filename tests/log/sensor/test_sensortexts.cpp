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

} // namespace
