// The grid's saved flag texts: names in bit order, unknown names and bits left out.
#include "tableedit_gridflags.h"

#include <gtest/gtest.h>

namespace
{

TEST(GridFlagTexts, NamesTheSetFlagsInRisingBitOrder)
{
    EXPECT_EQ(styleFlagsText(0), "");
    EXPECT_EQ(styleFlagsText(MetaGridStyleAutoSize | MetaGridStyleDisplayAxes),
              "MetaGridStyleDisplayAxes|MetaGridStyleAutoSize");
    // A bit without a name is not saved.
    EXPECT_EQ(styleFlagsText(8 | MetaGridStyleGradient), "MetaGridStyleGradient");
    EXPECT_EQ(orientFlagsText(ModelOrientNormal), "");
    EXPECT_EQ(orientFlagsText(ModelOrientInvertY | ModelOrientSwapped),
              "ModelOrientSwapped|ModelOrientInvertY");
}

TEST(GridFlagTexts, ReadingTrimsAndSkipsUnknownNames)
{
    struct Case
    {
        const wchar_t* text;
        int style;
        int orient;
    };
    for (const Case& c : {
             Case{L"", 0, 0},
             Case{L" MetaGridStyleAutoSize | bogus |MetaGridStyleDisplayAxes", 5, 0},
             Case{L"ModelOrientNormal|ModelOrientInvertY", 0, ModelOrientInvertY},
             Case{L"ModelOrientSwapped||ModelOrientInvertX", 0, ModelOrientSwapped | ModelOrientInvertX},
             // Names are matched as written.
             Case{L"metagridstyleautosize", 0, 0},
         })
    {
        SCOPED_TRACE(ulvo::String(c.text));
        EXPECT_EQ(styleFlagsFromText(c.text), c.style);
        EXPECT_EQ(orientFlagsFromText(c.text), c.orient);
    }
}

} // namespace
