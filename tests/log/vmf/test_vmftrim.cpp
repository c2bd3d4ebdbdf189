// Trimming a VMF log into a new one, against a model of the rules on random logs.
#include "vmf_file.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace
{

struct TrimSourcePlan
{
    std::wstring name;
    std::int64_t periodMs;
    std::uint32_t samples;
};

// Feeds both writeTrimLog, which stores the plan, and trimModel, which predicts its trim. Times
// are in milliseconds; markers may be unsorted and lie past the run time, and a source may hold
// more samples than the run time covers.
struct TrimLogPlan
{
    std::uint32_t runTimeMs = 0;
    std::vector<TrimSourcePlan> sources;
    std::vector<std::uint32_t> markerTimes;
};

// The template type fixes how many bytes are stored, so callers spell it out: as std::uint8_t the
// value 2 goes in as one byte, while a deduced int would pass four.
template<class T>
void trimSet(BL5_Item item, std::uint16_t vid, T value)
{
    BL5_setValue(item, vid, &value, sizeof value);
}

BL5_Item trimAppend(BL5_Item parent, std::uint16_t type)
{
    return Brindle5::Item::appendItem(parent, type);
}

// Sample k of a source holds k, as 16 bits.
void writeTrimLog(const TrimLogPlan& plan, const std::string& path)
{
    Brindle5::LegacySession session;
    BL5_Item logger = trimAppend(session.root(), 25);
    trimSet<std::uint32_t>(logger, 1018, plan.runTimeMs);
    int id = 1;
    for (const TrimSourcePlan& source : plan.sources)
    {
        // Room for 32 hex digits and the terminator: id 1 gives 31 zeros and a 1. Counting up
        // gives each source an ident of its own.
        char ident[33];
        std::snprintf(ident, sizeof ident, "%032X", id++);
        BL5_Item item = trimAppend(logger, 100);
        BL5_setUtf16(item, 1002, Brindle5::toUtf16(source.name).c_str());
        BL5_setUtf8(item, 2005, ident);
        trimSet<std::uint8_t>(item, 6105, 2);
        trimSet<std::uint8_t>(item, 6075, 1);
        BL5_Item rate = trimAppend(logger, 133);
        BL5_setUtf16(rate, 1002, Brindle5::toUtf16(source.name).c_str());
        trimSet<std::int32_t>(rate, 10015, static_cast<std::int32_t>(source.periodMs * 1000));
        // The value of a sample tells where it stood in the log. Values would repeat from 65536
        // on, but the longest random log has 9999 + 2 samples at 1 ms.
        std::vector<std::uint16_t> samples(source.samples);
        for (std::uint32_t k = 0; k < source.samples; ++k)
            samples[k] = static_cast<std::uint16_t>(k);
        BL5_Item data = trimAppend(logger, 135);
        BL5_setUtf16(data, 1002, Brindle5::toUtf16(source.name).c_str());
        trimSet<std::uint32_t>(data, 1066, static_cast<std::uint32_t>(samples.size() * 2));
        Brindle5::Item(data).insertData(static_cast<std::uint32_t>(samples.size() * 2), samples.data());
        BL5_Item output = trimAppend(logger, 107);
        BL5_setUtf16(output, 1002, Brindle5::toUtf16(source.name).c_str());
        BL5_createReference(output, 1, 2005, item);
    }
    for (std::uint32_t time : plan.markerTimes)
        trimSet<std::uint32_t>(trimAppend(logger, 137), 1018, time);
    // The location only points at this string's buffer, so the string must live until save
    // returns.
    const std::u16string target = Brindle5::toUtf16(ulvo::String::FromUTF8(path.c_str()));
    BL5_Location location{};
    location.kind = BL5_LOCATION_SAVE_PATH;
    location.data = const_cast<char16_t*>(target.c_str());
    ASSERT_EQ(session.save(location), 0);
}

// What the trimmed log must hold, by the rules: a range widened to the slowest kept period, each
// kept source cut to the samples of the range, markers moved or dropped.
struct TrimModel
{
    std::uint32_t runTimeMs = 0;
    // Index of the first kept sample and the number of samples, not first and last. Entries follow
    // the plan's order of sources, not that of the keep list.
    std::vector<std::pair<std::wstring, std::pair<std::uint64_t, std::uint64_t>>> cuts;
    std::vector<std::uint32_t> markers;
};

TrimModel trimModel(const TrimLogPlan& plan, const std::vector<std::wstring>& keep, std::int64_t start,
                    std::int64_t end)
{
    std::int64_t d = 0;
    for (const TrimSourcePlan& s : plan.sources)
        if (std::find(keep.begin(), keep.end(), s.name) != keep.end())
            d = std::max(d, s.periodMs * 1000000);
    // With no kept source there is no period to widen to; 1 ms takes its place and keeps the
    // remainders below from dividing by zero.
    if (d == 0)
        d = 1000000;
    // The start goes down to a multiple of d: 2.3 s at 1 s gives 2 s. A negative start has a
    // remainder of zero or less in C++, so it stays as it is and is clipped to 0 below.
    const std::int64_t s0 = start % d > 0 ? start - start % d : start;
    // The end moves out by its own remainder, not to the next multiple: 4.2 s at 1 s gives 4.4 s.
    // Only an end half-way between two multiples lands on the next one.
    const std::int64_t e0 = end % d > 0 ? end + end % d : end;
    const std::int64_t total = static_cast<std::int64_t>(plan.runTimeMs) * 1000000;
    const std::int64_t low = std::max<std::int64_t>(s0, 0);
    const std::int64_t high = std::min(e0, total);
    TrimModel model;
    model.runTimeMs = static_cast<std::uint32_t>((high - low) / 1000000);
    for (const TrimSourcePlan& s : plan.sources)
    {
        if (std::find(keep.begin(), keep.end(), s.name) == keep.end())
            continue;
        const std::int64_t p = s.periodMs * 1000000;
        // Samples past the run time do not count: 2345 ms at a period of 1000 ms gives at most 2,
        // even when 4 are stored.
        const std::uint64_t n = std::min<std::uint64_t>(s.samples, static_cast<std::uint64_t>(total / p));
        if (n == 0)
        {
            model.cuts.push_back({s.name, {0, 0}});
            continue;
        }
        // For a 10 s log at 1 s and a range widened to 2-8 s, first is 2 and last is 8. That is
        // seven samples, but only six periods fit the new run time, so samples 2 to 7 are kept.
        std::uint64_t first = s0 <= 0 ? 0 : static_cast<std::uint64_t>(low / p);
        std::uint64_t last =
            high < total ? static_cast<std::uint64_t>(std::max<std::int64_t>(high, 0) / p) : n - 1;
        // A start in the broken period at the log's end puts first behind last: 2.5 s at 1 s has n
        // = 2, and a range from 2 s to the end gives first 2, last 1. Swapped and limited to n -
        // 1, both are 1, and the half second left holds no full period, so the count is 0.
        if (last < first)
            std::swap(first, last);
        last = std::min(last, n - 1);
        // The inclusive last sample may lie past the new run time, which then keeps it out.
        const std::uint64_t kept =
            std::min<std::uint64_t>(last - first + 1, static_cast<std::uint64_t>(high - low) / p);
        model.cuts.push_back({s.name, first < n ? std::make_pair(first, kept)
                                                : std::make_pair(std::uint64_t(0), std::uint64_t(0))});
    }
    // A range that covers the whole log leaves the markers untouched, even those past the run
    // time.
    const bool moves = s0 > 0 || high != total;
    for (std::uint32_t t : plan.markerTimes)
    {
        // In a real cut both ends of the range count as inside, and times become relative to the
        // new start: with a start of 2000 ms a marker at 2500 ms moves to 500 ms.
        const std::int64_t ns = static_cast<std::int64_t>(t) * 1000000;
        if (!moves)
            model.markers.push_back(t);
        else if (ns >= low && ns <= high)
            model.markers.push_back(static_cast<std::uint32_t>(s0 >= 1 ? (ns - low) / 1000000 : t));
    }
    std::sort(model.markers.begin(), model.markers.end());
    return model;
}

class VmfTrim : public ::testing::Test
{
protected:
    ulvo::String path(const std::string& name) const
    {
        return ulvo::String::FromUTF8(folder.path(name).c_str());
    }

    ulvo::testing::FixtureFolder folder;
};

TEST_F(VmfTrim, RandomLogsFollowTheRules)
{
    // The fixed seed makes the rounds repeatable. All values come from this one generator, so an
    // added or moved draw changes every round after it.
    std::mt19937 random(51);
    const std::int64_t periods[] = {1, 10, 20, 100, 1000};
    for (int round = 0; round < 40; ++round)
    {
        TrimLogPlan plan;
        plan.runTimeMs = 1000 + random() % 9000;
        const int sources = 1 + random() % 4;
        std::vector<std::wstring> keep;
        for (int s = 0; s < sources; ++s)
        {
            const std::int64_t period = periods[random() % 5];
            // Up to two samples more than the run time has periods, which exercises the limit on n
            // in the model.
            const auto samples = static_cast<std::uint32_t>(plan.runTimeMs / period + random() % 3);
            plan.sources.push_back({L"S" + std::to_wstring(s), period, samples});
            if (s == 0 || random() % 2)
                keep.push_back(plan.sources.back().name);
        }
        for (int m = random() % 6; m > 0; --m)
            plan.markerTimes.push_back(random() % (plan.runTimeMs + 500));
        // Starts reach back to 300 ms before the log, so some ranges begin at a negative time.
        const std::int64_t start = static_cast<std::int64_t>(random() % plan.runTimeMs) * 1000000 - 300000000;
        // The 7 ns keep a positive end off every multiple of a period, so it is always widened;
        // lengths of up to 11999 ms also reach past the end of the log.
        const std::int64_t end = start + static_cast<std::int64_t>(random() % 12000) * 1000000 + 7;
        writeTrimLog(plan, folder.path("in.vmf"));
        ryn::vmf::File file;
        ASSERT_TRUE(file.open(path("in.vmf"))) << file.lastError();
        ryn::vmf::TrimRequest request;
        for (const std::wstring& name : keep)
            request.keep.push_back(name);
        request.start = start;
        request.end = end;
        request.path = path("out.vmf");
        std::atomic<bool> going{true};
        ASSERT_TRUE(file.trimTo(request, nullptr, going)) << file.lastError();
        const TrimModel model = trimModel(plan, keep, start, end);
        ryn::vmf::File out;
        // A range without a whole millisecond left may give a log that does not open; that is
        // accepted and the round ends there.
        ASSERT_TRUE(out.open(request.path) || model.runTimeMs == 0) << out.lastError() << " round " << round;
        if (model.runTimeMs == 0)
            continue;
        EXPECT_EQ(out.runTimeMs(), model.runTimeMs) << round;
        ASSERT_EQ(out.sourceCount(), model.cuts.size()) << round;
        for (std::size_t i = 0; i < out.sourceCount(); ++i)
        {
            const ryn::vmf::Source& source = *out.sourceAt(i);
            const auto& [name, cut] = model.cuts[i];
            EXPECT_EQ(source.info->name, name);
            const std::uint64_t stored = source.sampleCount();
            if (source.sampleCount() == 0)
                continue;
            std::vector<std::uint8_t> first;
            source.readSamples(0, 1, first);
            // The low byte comes first: a cut that starts at sample 2000 reads 0xD0, then 0x07.
            EXPECT_EQ(first[0] | (first[1] << 8), static_cast<int>(cut.first)) << round << " " << name;
            EXPECT_EQ(stored, cut.second) << round << " " << name;
        }
        std::vector<std::uint32_t> markers;
        for (const auto& marker : out.markers())
            markers.push_back(marker.time);
        EXPECT_EQ(markers, model.markers) << round;
    }
}

TEST_F(VmfTrim, WidenedRangesOfTheExamples)
{
    struct Case
    {
        std::int64_t periodMs;
        std::int64_t startMs;
        std::int64_t endMs;
        std::uint32_t runTimeMs;
    };
    // 2.5-7.5 s at 1 s gives 2-8 s; 7.3 s gives 7.6 s; at 10 ms it stays 2.5-7.5 s.
    const Case cases[] = {{1000, 2500, 7500, 6000}, {1000, 2500, 7300, 5600}, {10, 2500, 7500, 5000}};
    for (const Case& c : cases)
    {
        TrimLogPlan plan{10000, {{L"A", c.periodMs, static_cast<std::uint32_t>(10000 / c.periodMs)}}, {}};
        writeTrimLog(plan, folder.path("in.vmf"));
        ryn::vmf::File file;
        ASSERT_TRUE(file.open(path("in.vmf")));
        ryn::vmf::TrimRequest request{{L"A"}, c.startMs * 1000000, c.endMs * 1000000, path("out.vmf"), {},
                                      {}};
        std::atomic<bool> going{true};
        ASSERT_TRUE(file.trimTo(request, nullptr, going));
        ryn::vmf::File out;
        ASSERT_TRUE(out.open(request.path));
        EXPECT_EQ(out.runTimeMs(), c.runTimeMs) << c.endMs;
    }
}

TEST_F(VmfTrim, CancelAtEveryCheckWritesNothing)
{
    TrimLogPlan plan{5000, {{L"A", 10, 500}, {L"B", 100, 50}, {L"C", 20, 250}}, {100, 2000, 4000}};
    writeTrimLog(plan, folder.path("in.vmf"));
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(path("in.vmf")));
    ryn::vmf::TrimRequest request{{L"A", L"C"}, 1000000000, 3000000000, path("out.vmf"), {}, {}};
    // Stops at each progress step in turn until a run gets through.
    int stopAt = 0;
    for (;; ++stopAt)
    {
        // A flag cleared in the run before would stop this one too, so each run gets its own flag
        // and its own count of calls.
        std::atomic<bool> going{true};
        int calls = 0;
        const auto progress = [&](double)
        {
            if (calls++ == stopAt)
                going = false;
        };
        const bool done = file.trimTo(request, progress, going);
        if (done)
            break;
        EXPECT_FALSE(std::filesystem::exists(folder.path("out.vmf"))) << stopAt;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path("")))
            EXPECT_EQ(entry.path().filename().string().find(".~part-"), std::string::npos) << stopAt;
        ASSERT_LT(stopAt, 20);
    }
    // A value above 3 means that at least four runs, those stopped at steps 0 to 3, were cancelled
    // and checked for leftovers.
    EXPECT_GT(stopAt, 3) << "stopped at every progress step before the last";
    EXPECT_TRUE(std::filesystem::exists(folder.path("out.vmf")));
}

TEST_F(VmfTrim, ATargetThatIsTheOpenLogIsRefused)
{
    TrimLogPlan plan{1000, {{L"A", 10, 100}}, {}};
    writeTrimLog(plan, folder.path("in.vmf"));
    // A hard link is a second name of the same file, so comparing the text of the paths would not
    // reveal the match.
    std::filesystem::create_hard_link(folder.path("in.vmf"), folder.path("link.vmf"));
    ryn::vmf::File file;
    ASSERT_TRUE(file.open(path("in.vmf")));
    const auto before = folder.bytes("in.vmf");
    ryn::vmf::TrimRequest request{{L"A"}, 0, 500000000, path("link.vmf"), {}, {}};
    std::atomic<bool> going{true};
    EXPECT_FALSE(file.trimTo(request, nullptr, going));
    EXPECT_EQ(file.lastError(), L"Cannot trim a log into itself.");
    EXPECT_EQ(folder.bytes("in.vmf"), before);
}

} // namespace
