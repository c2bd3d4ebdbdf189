// Finding the items of an ECU definition of 10,000 items: the items in random 4-byte memory
// ranges through the definition's interval index, against a linear scan over the same items; and
// items by name ignoring case, against an unordered map of folded names. Ours and the reference
// alternate round by round; wall and CPU time are both given, and the same figures again from
// fresh processes (median and worst).
#include "bench_freshprocesses.h"
#include "bench_interleavedpasses.h"
#include "bench_pairtable.h"
#include "ort_fixture.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{

using Times = ryn::bench::PassTimes;
using Pair = ryn::bench::PassPair;
using ryn::bench::median;

constexpr std::uint32_t kItems = 10000;
constexpr std::uint32_t kQueries = 4096;
constexpr int kRounds = 15;

// Both callables must answer all kQueries queries in a pass, as the factor 1e9 / kQueries turns
// the time of a pass into a time per query.
Pair interleaved(const std::function<void()>& ours, const std::function<void()>& reference)
{
    return ryn::bench::interleavedPasses(ours, reference, kRounds, 1e9 / kQueries);
}

// Makes the compiler treat the value as used, so the lookups that produced it can't be removed.
void keep(std::uint64_t value)
{
    asm volatile("" : : "r"(value) : "memory");
}

// Holds the definition, the queries and the reference structures, all built before timing. The
// fixed seed gives each process of the same binary the same items and queries, so their figures
// can be compared.
struct Bench
{
    Bench()
    {
        std::mt19937 random(107);
        std::uniform_int_distribution<std::uint32_t> size(0, 3);
        const std::uint32_t types[] = {ulvocom::Var::kU8, ulvocom::Var::kU16, ulvocom::Var::kU32,
                                       ulvocom::Var::kU64};
        std::uint32_t address = 0x100;
        for (std::uint32_t i = 0; i < kItems; ++i)
        {
            const std::uint32_t type = types[size(random)];
            // Every eighth item shares the memory of the one before, as options and channels do.
            if (i % 8 == 7)
                address -= ulvocom::Var::sizeOf(type);
            const ulvo::String name = ulvo::String(L"Channel %1 Value").arg(i);
            // The last argument alternates between 0 and 1, and so does the third field of the
            // query ranges, so a range can meet items of both values.
            definition.place<ulvocom::Parameter>(name.wc_str(), static_cast<std::int32_t>(address), type,
                                                 static_cast<std::uint16_t>(i % 2));
            // An eighth item has stepped back by its own size, so this brings the address to where
            // it was: at 0x110 a four-byte item takes 0x10C to 0x10F and the next one starts at
            // 0x110 again.
            address += ulvocom::Var::sizeOf(type);
            names.push_back(name);
        }
        // Collected after the last item is placed, so the scan sees the whole definition. It holds
        // pointers only, which spares the scan the objectAt call per item.
        const ulvocom::Ort& o = *definition.ort;
        for (std::size_t i = 0; i < o.objectCount(); ++i)
            objects.push_back(&o.objectAt(i));
        std::uniform_int_distribution<std::uint32_t> at(0x100, address);
        std::uniform_int_distribution<std::uint32_t> item(0, kItems - 1);
        for (std::uint32_t q = 0; q < kQueries; ++q)
        {
            ranges.push_back({static_cast<std::int32_t>(at(random)), 4, static_cast<std::uint16_t>(q % 2)});
            ulvo::String query = names[item(random)];
            // Every other query is in capitals, such as CHANNEL 5 VALUE for Channel 5 Value, so a
            // lookup that minded case would miss it. All queries name items that exist; misses are
            // not timed.
            if (q % 2 == 0)
                query.MakeUpper();
            queries.push_back(query);
        }
        std::wstring key;
        for (std::uint32_t i = 0; i < kItems; ++i)
        {
            ulvocom::OrtNameIndex::fold(names[i], key);
            // Relies on the parameter at index i being the i-th one placed above. The keys are
            // folded by the same function as the queries in namesThroughMap, without which the two
            // would not match.
            folded[key] = o.itemAt(ulvocom::ItemKind::kParameter, static_cast<std::int32_t>(i));
        }
    }

    // The result list is declared outside the loop, so one list serves all queries. The sum of the
    // counts is what keeps the work alive.
    void rangesThroughIndex() const
    {
        std::uint64_t found = 0;
        ulvocom::ItemRangeIndex::Items items;
        for (const ulvocom::EcuDataRef& range : ranges)
        {
            definition.ort->itemsInRange(range, items);
            found += items.size();
        }
        keep(found);
    }

    // Tests each object against each range, over 40 million tests a pass. Matches are gathered in
    // a list, as the index does, so that both sides pay for filling one; clear keeps the capacity.
    void rangesByScan() const
    {
        std::uint64_t found = 0;
        std::vector<const ulvocom::EcuObject*> items;
        for (const ulvocom::EcuDataRef& range : ranges)
        {
            items.clear();
            for (const ulvocom::EcuObject* object : objects)
                if (ulvocom::sharesBytes(object->dataRef(), range))
                    items.push_back(object);
            found += items.size();
        }
        keep(found);
    }

    void namesThroughIndex() const
    {
        // The addresses are summed only to use each result; the total has no meaning and may wrap.
        std::uint64_t found = 0;
        for (const ulvo::String& query : queries)
            found += reinterpret_cast<std::uintptr_t>(definition.ort->findParameter(query));
        keep(found);
    }

    void namesThroughMap() const
    {
        std::uint64_t found = 0;
        std::wstring key;
        for (const ulvo::String& query : queries)
        {
            // Folding is timed on purpose, since a query arrives in any case and must be folded
            // before the map can find it. The key's buffer is reused from query to query.
            ulvocom::OrtNameIndex::fold(query, key);
            const auto hit = folded.find(key);
            found += hit == folded.end() ? 0 : reinterpret_cast<std::uintptr_t>(hit->second);
        }
        keep(found);
    }

    mutable ecutest::OrtFixture definition;
    std::vector<ulvo::String> names;
    std::vector<const ulvocom::EcuObject*> objects;
    std::vector<ulvocom::EcuDataRef> ranges;
    std::vector<ulvo::String> queries;
    std::unordered_map<std::wstring, ulvocom::OrtItem*> folded;
};

struct Figures
{
    Pair ranges;
    Pair names;
};

// One Bench serves both comparisons, and its building lies outside the timed passes. The braces
// run them in order, ranges first.
Figures measure()
{
    const Bench bench;
    return {interleaved([&] { bench.rangesThroughIndex(); }, [&] { bench.rangesByScan(); }),
            interleaved([&] { bench.namesThroughIndex(); }, [&] { bench.namesThroughMap(); })};
}

int freshRound()
{
    const Figures figures = measure();
    ryn::bench::printFreshRatios("range", figures.ranges);
    ryn::bench::printFreshRatios("name", figures.names);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Checked first, since the path below starts fresh processes, which would otherwise start more
    // in turn.
    if (ryn::bench::isFreshRound(argc, argv))
        return freshRound();
    const Figures figures = measure();
    std::printf(
        "ns per query over %u items, median of %d interleaved rounds:\n  %-36s %-4s %10s %10s %8s %6s\n",
        kItems, kRounds, "figure", "time", "ours", "reference", "ratio", "goal");
    constexpr ryn::bench::PairRowLayout layout{36, 1, 3, 2};
    // The last number before the layout is the goal: the index may take at most a fiftieth of the
    // scan's time, the name lookup at most twice the map's.
    ryn::bench::printPairRows("items in a 4-byte range vs scan", figures.ranges, 0.02, layout);
    ryn::bench::printPairRows("name ignoring case vs folded map", figures.names, 2, layout);
    ryn::bench::printFreshReport("ratios ours / reference", ryn::bench::runFreshProcesses());
    return 0;
}
