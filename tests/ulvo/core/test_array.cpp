/*
 * Pins down how the array manages its storage: when it grows, to what capacity, what survives and
 * how many elements are constructed. Capacities are checked as exact numbers, so a changed growth
 * rule fails here even if the contents stay right.
 */
#include "ulvo_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

namespace
{

// Counts live instances, to see which elements the storage constructs and destroys.
struct Counted
{
    static inline int live = 0;
    // Constructors and the destructor alone move the count; assignment neither creates nor ends an
    // instance and can stay defaulted.
    Counted() { ++live; }
    Counted(const Counted& other) : value(other.value) { ++live; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
    std::string value;
};

TEST(ArrayTest, FirstResizeAllocatesTwiceTheCountRoundedUpTo32)
{
    struct Case
    {
        std::size_t count, capacity;
    };
    // Twice 17 is 34, rounded up to 64; twice 100 is 200, rounded up to 224.
    for (const Case& c : {Case{0, 0}, Case{1, 32}, Case{16, 32}, Case{17, 64}, Case{40, 96}, Case{100, 224}})
    {
        ulvo::Array<double> array;
        array.resize(c.count);
        EXPECT_EQ(array.size(), c.count);
        EXPECT_EQ(array.capacity(), c.capacity) << c.count;
    }
}

TEST(ArrayTest, NothingAllocatedUntilTheFirstGrowth)
{
    ulvo::Array<void*> array;
    EXPECT_EQ(array.data(), nullptr);
    array.resize(0);
    EXPECT_EQ(array.data(), nullptr);
}

TEST(ArrayTest, GrowthTestsAgainstTheWantedCapacityNotTheCount)
{
    ulvo::Array<double> array;
    array.reserve(64);
    // Twice 32 is exactly 64, so the reserved storage still suffices.
    array.resize(32);
    EXPECT_EQ(array.capacity(), 64u);
    const double* before = array.data();
    array.resize(41); // 64 would hold 41, but twice 41 rounded up is 96
    EXPECT_EQ(array.capacity(), 96u);
    EXPECT_NE(array.data(), before);
}

TEST(ArrayTest, ShrinkingKeepsTheStorageAndGrowingWithinItDoesNotReallocate)
{
    ulvo::Array<double> array;
    array.resize(17);
    for (std::size_t i = 0; i < 17; ++i)
        array[i] = static_cast<double>(i) + 0.5;
    const double* storage = array.data();
    array.resize(5);
    EXPECT_EQ(array.capacity(), 64u);
    array.resize(32);
    EXPECT_EQ(array.data(), storage);
    EXPECT_EQ(array.capacity(), 64u);
    // Element 16 lay outside the count of 5 in between, but its storage was neither released nor
    // overwritten.
    EXPECT_EQ(array[16], 16.5);
}

TEST(ArrayTest, GrowthKeepsTheElements)
{
    ulvo::Array<std::uint32_t> array;
    for (std::uint32_t i = 0; i < 1000; ++i)
    {
        array.resize(i + 1);
        array[i] = i * 7;
    }
    for (std::uint32_t i = 0; i < 1000; ++i)
        ASSERT_EQ(array[i], i * 7);
}

TEST(ArrayTest, ReserveIsExactAndKeepsCountAndElements)
{
    ulvo::Array<int> array;
    array.resize(3);
    array[0] = 1;
    array[1] = 2;
    array[2] = 3;
    array.reserve(1000);
    EXPECT_EQ(array.capacity(), 1000u);
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array[2], 3);
    array.reserve(10);
    EXPECT_EQ(array.capacity(), 1000u);
}

TEST(ArrayTest, ElementsWithConstructorFillTheWholeStorage)
{
    {
        ulvo::Array<Counted> array;
        array.resize(2);
        array[0].value = "first";
        array[1].value = "second";
        // The live count follows the capacity, not the size: resize(2) constructs 32 elements, and
        // after reserve(40) there are 40, the old 32 having been destroyed.
        EXPECT_EQ(Counted::live, 32);
        array.reserve(40);
        EXPECT_EQ(Counted::live, 40);
        EXPECT_EQ(array[0].value, "first");
        EXPECT_EQ(array[1].value, "second");
    }
    EXPECT_EQ(Counted::live, 0);
}

TEST(ArrayTest, OverflowingSizeFailsWithBadAllocAndKeepsTheArray)
{
    ulvo::Array<double> array;
    array.resize(3);
    array[2] = 4.25;
    const double* storage = array.data();
    // With a 64-bit size this count is 2^63, which doubles to 0 if it wraps. The reserve below
    // does the same when multiplied by the element size. Both have to fail before the storage is
    // touched.
    EXPECT_THROW(array.resize(SIZE_MAX / 2 + 1), std::bad_alloc);
    EXPECT_THROW(array.reserve(SIZE_MAX / sizeof(double) + 1), std::bad_alloc);
    EXPECT_EQ(array.data(), storage);
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array.capacity(), 32u);
    EXPECT_EQ(array[2], 4.25);
}

} // namespace
