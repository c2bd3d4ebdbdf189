/*
 * Checks a buffer that stores its elements in pages of fixed size and finds them through a growing
 * table of page pointers. The tests reserve capacity, then compare page counts, table capacity and
 * page addresses.
 */
#include "ulvo_pagedbuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{

struct Sample
{
    float value;
    std::uint32_t flags;
};

} // namespace

// Specialised at global scope, between two parts of the unnamed namespace, because a
// specialisation can't be declared inside an unrelated namespace. It has to precede the first use
// of PagedBuffer<Sample>.
template<>
struct ulvo::PagedBufferTraits<Sample>
{
    static constexpr bool hasEmptyValue = true;
    // NAN differs from zeroed memory, so the test can tell a filled page from a merely cleared
    // one.
    static Sample emptyValue() { return {NAN, 0}; }
};

namespace
{

TEST(PagedBufferTest, ReserveOfOneAllocatesAWholePage)
{
    ulvo::PagedBuffer<double> buffer(131072);
    buffer.reserve(1);
    EXPECT_EQ(buffer.pageCount(), 1u);
    EXPECT_EQ(buffer.capacity(), 131072u);
    EXPECT_NE(buffer.page(0), nullptr);
}

TEST(PagedBufferTest, GrowthAddsPagesWithoutMovingTheOldOnes)
{
    ulvo::PagedBuffer<int> buffer(4);
    buffer.reserve(4);
    buffer.page(0)[3] = 42;
    const int* first = buffer.page(0);
    struct Step
    {
        std::size_t reserve, pages, tableCapacity;
    };
    // The steps build on each other. With 4 elements per page, 9 needs 3 pages and the table
    // doubles from 2 to 4; 12 after 16 shrinks nothing; 17 needs a fifth page and doubles the
    // table to 8.
    for (const Step& step : {Step{5, 2, 2}, Step{9, 3, 4}, Step{16, 4, 4}, Step{12, 4, 4}, Step{17, 5, 8}})
    {
        buffer.reserve(step.reserve);
        EXPECT_EQ(buffer.pageCount(), step.pages) << step.reserve;
        EXPECT_EQ(buffer.capacity(), step.pages * 4) << step.reserve;
        EXPECT_EQ(buffer.pageTableCapacity(), step.tableCapacity) << step.reserve;
    }
    EXPECT_EQ(buffer.page(0), first);
    EXPECT_EQ(buffer.page(0)[3], 42);
}

TEST(PagedBufferTest, ClearFreesEverythingAndKeepsTheElementsPerPage)
{
    ulvo::PagedBuffer<double> buffer(10);
    buffer.reserve(35);
    buffer.setSize(33);
    buffer.clear();
    EXPECT_EQ(buffer.pageCount(), 0u);
    EXPECT_EQ(buffer.pageTableCapacity(), 0u);
    EXPECT_EQ(buffer.capacity(), 0u);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_EQ(buffer.elementsPerPage(), 10u);
    buffer.reserve(1);
    EXPECT_EQ(buffer.capacity(), 10u);
}

// 1500 elements need two pages of 1000, and all 2000 slots must hold the empty value, including
// those past the reserved count.
TEST(PagedBufferTest, NewPagesTakeTheEmptyValueOfTheirTraits)
{
    ulvo::PagedBuffer<Sample> buffer(1000);
    buffer.reserve(1500);
    for (std::size_t p = 0; p < buffer.pageCount(); ++p)
        for (std::size_t i = 0; i < buffer.elementsPerPage(); ++i)
        {
            ASSERT_TRUE(std::isnan(buffer.page(p)[i].value));
            ASSERT_EQ(buffer.page(p)[i].flags, 0u);
        }
}

TEST(PagedBufferTest, MoveAssignmentSwapsThePages)
{
    ulvo::PagedBuffer<int> target(8);
    target.reserve(8);
    const int* targetPage = target.page(0);
    ulvo::PagedBuffer<int> source(4);
    source.reserve(12);
    source.setSize(11);
    const int* sourcePage = source.page(2);

    // The source is inspected after the move on purpose: it now holds the target's old page and
    // page size, so that page is not freed by the assignment.
    target = std::move(source);
    EXPECT_EQ(target.pageCount(), 3u);
    EXPECT_EQ(target.capacity(), 12u);
    EXPECT_EQ(target.size(), 11u);
    EXPECT_EQ(target.elementsPerPage(), 4u);
    EXPECT_EQ(target.page(2), sourcePage);
    EXPECT_EQ(source.pageCount(), 1u);
    EXPECT_EQ(source.page(0), targetPage);
    EXPECT_EQ(source.elementsPerPage(), 8u);
}

TEST(PagedBufferTest, PagesMustHoldAnElement)
{
    EXPECT_THROW(ulvo::PagedBuffer<int>(0), std::invalid_argument);
}

} // namespace
