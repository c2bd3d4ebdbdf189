#include "setup_bitlist.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace ryn::testing
{
namespace
{

TEST(BitList, MarksGrowTheListAndKeepTheWordLayout)
{
    struct Case
    {
        const char* name;
        std::function<void(BitList&)> mark;
        std::uint64_t length;
        std::vector<std::uint32_t> words;
    };
    const Case cases[] = {
        {"bit 0", [](BitList& l) { markBit(l, 0); }, 1, {0x1}},
        {"bit 5", [](BitList& l) { markBit(l, 5); }, 6, {0x20}},
        {"run of 3 from 2", [](BitList& l) { markBitRun(l, 3, 2); }, 5, {0x1C}},
        {"empty run", [](BitList& l) { markBitRun(l, 0, 7); }, 0, {}},
        {"bit 5 then 32",
         [](BitList& l)
         {
             markBit(l, 5);
             markBit(l, 32);
         },
         33,
         {0x20, 0x1}},
        {"run across a word", [](BitList& l) { markBitRun(l, 4, 30); }, 34, {0xC0000000, 0x3}},
        {"below the length",
         [](BitList& l)
         {
             markBit(l, 40);
             markBit(l, 3);
         },
         41,
         {0x8, 0x100}},
    };
    for (const Case& c : cases)
    {
        BitList list;
        c.mark(list);
        EXPECT_EQ(list.length, c.length) << c.name;
        EXPECT_EQ(list.words, c.words) << c.name;
    }
}

TEST(BitList, AnIndexThatCannotBeReachedThrowsAndChangesNothing)
{
    BitList list;
    markBit(list, 5);
    EXPECT_THROW(markBit(list, ~std::uint64_t{0}), std::length_error);
    EXPECT_EQ(list.length, 6u);
    EXPECT_EQ(list.words, std::vector<std::uint32_t>{0x20});
}

} // namespace
} // namespace ryn::testing
