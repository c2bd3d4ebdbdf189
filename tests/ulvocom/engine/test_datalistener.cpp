#include "ulvocom_datalistener.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace ulvocom;

namespace
{
struct Received
{
    std::int32_t tag;
    std::uint32_t address;
    std::uint32_t length;
    std::vector<std::uint8_t> bytes;
};

struct Recorder
{
    std::vector<Received> calls;
    static void callback(void* receiver, const DataListenerDelivery& d, void*)
    {
        static_cast<Recorder*>(receiver)->calls.push_back(
            {d.tag, d.address, d.length, std::vector<std::uint8_t>(d.data, d.data + d.length)});
    }
};

DataListenerEntry listener(Recorder& r, std::uint32_t address, std::uint32_t length, std::int32_t tag = 0,
                           std::int32_t orderKey = 0)
{
    DataListenerEntry e;
    e.receiver = &r;
    e.callback = &Recorder::callback;
    e.address = address;
    e.length = length;
    e.tag = tag;
    e.orderKey = orderKey;
    return e;
}

std::vector<DataRequest> build(const DataListenerTable& table, std::uint16_t limit, std::uint8_t shift,
                               int mode, bool merge)
{
    std::vector<DataRequest> out;
    DataRequestListBuilder(table.entries(), out, DataRequestConstraints{limit, shift, mode, merge});
    return out;
}

// Memory whose byte at address a is a mod 251, so every delivery shows where its bytes came from.
std::vector<std::uint8_t> memory(std::uint32_t start, std::uint32_t length)
{
    std::vector<std::uint8_t> bytes(length);
    for (std::uint32_t i = 0; i < length; ++i)
        bytes[i] = std::uint8_t((start + i) % 251);
    return bytes;
}
} // namespace

TEST(DataRequestListBuilder, MergesAlignsCutsAndSorts)
{
    Recorder r;
    struct Case
    {
        const char* name;
        std::vector<DataListenerEntry> listeners;
        std::uint16_t limit;
        int mode;
        std::vector<DataRequest> expected;
    };
    const Case cases[] = {
        {"one entry, longest wins",
         {listener(r, 0x100, 2), listener(r, 0x100, 4, 1)},
         8,
         1,
         {{0x100, 4, 0, 0}}},
        {"aligned down, rounded up", {listener(r, 0x103, 2)}, 8, 1, {{0x100, 8, 0, 0}}},
        {"aligned down", {listener(r, 0x103, 2)}, 8, 0, {{0x100, 5, 0, 0}}},
        {"cut by the limit",
         {listener(r, 0x100, 20)},
         8,
         0,
         {{0x110, 4, 0, 0}, {0x100, 8, 0, 0}, {0x108, 8, 0, 0}}},
        {"rounded then cut",
         {listener(r, 0x100, 20)},
         8,
         1,
         {{0x100, 8, 0, 0}, {0x108, 8, 0, 0}, {0x110, 8, 0, 0}, {0x118, 8, 0, 0}}},
        {"neighbours merge", {listener(r, 0x100, 4), listener(r, 0x104, 4)}, 8, 1, {{0x100, 8, 0, 0}}},
        {"keys keep neighbours apart",
         {listener(r, 0x104, 4, 0, 1), listener(r, 0x100, 4, 0, 3)},
         8,
         1,
         {{0x104, 4, 0, 1}, {0x100, 4, 0, 3}}},
        {"limit 6 becomes 4", {listener(r, 0x100, 6)}, 6, 1, {{0x100, 4, 0, 0}, {0x104, 4, 0, 0}}},
    };
    for (const auto& c : cases)
    {
        DataListenerTable table;
        for (const auto& l : c.listeners)
            table.add(l);
        const auto out = build(table, c.limit, 2, c.mode, true);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(DataRequestListBuilder, RefusesALimitOffTheAlignmentAndKeepsTheList)
{
    Recorder r;
    DataListenerTable table;
    table.add(listener(r, 0x100, 4));
    std::vector<DataRequest> out{{1, 2, 3, 4}};
    EXPECT_THROW(DataRequestListBuilder(table.entries(), out, DataRequestConstraints{6, 2, 0, true}),
                 ulvo::InternalException);
    EXPECT_EQ(out, (std::vector<DataRequest>{{1, 2, 3, 4}}));
    EXPECT_THROW(DataRequestListBuilder(table.entries(), out, DataRequestConstraints{0, 0, 0, true}),
                 ulvo::InternalException);
}

TEST(DataListenerTable, RegistersOnceAndIgnoresListenersWithoutAddress)
{
    Recorder r;
    DataListenerTable table;
    table.add(listener(r, 0x100, 4, 7));
    const auto changes = table.changeCounter();
    EXPECT_THROW(table.add(listener(r, 0x100, 4, 7)), DuplicateDataListenerException);
    EXPECT_EQ(table.changeCounter(), changes + 1);
    EXPECT_EQ(table.entries().front().group->listeners.size(), 1u);
    table.add(listener(r, 0x100, 4, 8));
    table.add(listener(r, DataListenerEntry::kNoAddress, 4));
    ASSERT_EQ(table.entries().size(), 1u);
    EXPECT_EQ(table.entries().front().group->listeners.size(), 2u);
}

TEST(DataListenerTable, DeliversEachListenerItsPartOfTheBlock)
{
    Recorder r, global;
    DataListenerTable table;
    table.add(listener(r, 0x100, 4, 1));
    table.add(listener(r, 0x104, 4, 2));
    table.addGlobal(&global, &Recorder::callback, 0);
    table.addGlobal(&global, &Recorder::callback, 0);
    const auto bytes = memory(0x100, 8);
    table.dispatch({0x100, 8, 0}, bytes.data(), nullptr);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].bytes, memory(0x100, 4));
    EXPECT_EQ(r.calls[1].tag, 2);
    EXPECT_EQ(r.calls[1].bytes, memory(0x104, 4));
    ASSERT_EQ(global.calls.size(), 1u);
    EXPECT_EQ(global.calls[0].bytes, bytes);
}

// The builder aligns reads down; the listener still gets its bytes from such a read.
TEST(DataListenerTable, AlignedDownReadReachesAListenerInsideIt)
{
    Recorder r;
    DataListenerTable table;
    table.add(listener(r, 0x103, 2, 5));
    const auto reads = build(table, 8, 2, 1, true);
    ASSERT_EQ(reads, (std::vector<DataRequest>{{0x100, 8, 0, 0}}));
    const auto bytes = memory(0x100, 8);
    table.dispatch({0x100, 8, 0}, bytes.data(), nullptr);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].address, 0x103u);
    EXPECT_EQ(r.calls[0].bytes, memory(0x103, 2));
    r.calls.clear();
    table.dispatch({0x100, 3, 0}, bytes.data(), nullptr);
    table.dispatch({0x100, 8, 1}, bytes.data(), nullptr);
    EXPECT_TRUE(r.calls.empty());
}

TEST(DataListenerTable, ThousandListenersMatchABruteForceOverlap)
{
    std::mt19937 random(120);
    std::vector<Recorder> recorders(1000);
    DataListenerTable table;
    std::vector<DataListenerEntry> all;
    for (std::size_t i = 0; i < recorders.size(); ++i)
    {
        // Odd and even addresses, groups sharing keys, ranges overlapping their neighbours.
        const auto e = listener(recorders[i], 0x1001 + std::uint32_t(random() % 3000), 1 + random() % 16,
                                std::int32_t(i));
        table.add(e);
        all.push_back(e);
    }
    std::uint32_t lo = 0xFFFFFFFF, hi = 0;
    for (const auto& e : all)
    {
        lo = std::min(lo, e.address);
        hi = std::max(hi, e.address + e.length);
    }
    lo &= ~3u;
    const auto bytes = memory(lo, hi - lo);
    table.dispatch({lo, hi - lo, 0}, bytes.data(), nullptr);
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        ASSERT_EQ(recorders[i].calls.size(), 1u) << i;
        EXPECT_EQ(recorders[i].calls[0].address, all[i].address);
        EXPECT_EQ(recorders[i].calls[0].bytes, memory(all[i].address, all[i].length)) << i;
    }
}

namespace
{
struct Reentrant
{
    DataListenerTable* table;
    Recorder* late;
    int calls = 0;
    static void callback(void* receiver, const DataListenerDelivery&, void*)
    {
        auto* self = static_cast<Reentrant*>(receiver);
        ++self->calls;
        self->table->clear();
        self->table->add(listener(*self->late, 0x200, 1));
    }
};
} // namespace

TEST(DataListenerTable, CallbackChangingTheTableStopsCallsToRemovedListeners)
{
    DataListenerTable table;
    Recorder gone, late, kept;
    Reentrant first{&table, &late};
    DataListenerEntry e;
    e.receiver = &first;
    e.callback = &Reentrant::callback;
    e.address = 0x100;
    e.length = 1;
    table.add(e);
    table.add(listener(gone, 0x100, 2));
    table.addGlobal(&kept, &Recorder::callback, 0);
    const auto bytes = memory(0x100, 2);
    table.dispatch({0x100, 2, 0}, bytes.data(), nullptr);
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(gone.calls.empty());
    EXPECT_EQ(kept.calls.size(), 1u);
    ASSERT_EQ(table.entries().size(), 1u);
    EXPECT_EQ(table.entries().front().key, 0x200u);
}
