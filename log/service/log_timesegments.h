#pragma once
// Cuts a view range into N equal steps in one log's own time base: N + 1 boundary times, by
// arithmetic for a time range and along the log's distance channel for a distance range or a
// layer aligned by distance. View workers call it for the same log from several threads at once;
// each borrows a distance mapper of its own from a pool, and the last four answers are kept.
#include "log_channelsamplereader.h"
#include "log_channelvaluemapper.h"
#include "log_rangevariant.h"

#include "ulvo_lock.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <vector>

namespace ryn
{

class TaskProgress;

struct TimeSegmentRequest
{
    std::uint64_t segments = 0;
    // Time ranges in ns, distance ranges in metres.
    RangeVariant range;
    // In and out: added to every time of a time range; the layer's alignment shift is added to it.
    std::int64_t shift = -1;
    // The log's time `referenceTime` lies at `referenceTime + timeOffset` of the reference log
    // when `distanceOffset` is 0, else where its distance from there differs by `distanceOffset`.
    std::int64_t referenceTime = 0;
    std::int64_t timeOffset = 0;
    double distanceOffset = 0.0;
    std::vector<std::int64_t> times;

    void reset() { *this = TimeSegmentRequest(); }
    // Every field but the answer, compared exactly.
    bool asksSameAs(const TimeSegmentRequest& other) const;
};

// One pooled distance mapper with the reader that walks the distance channel.
struct TimeSegmentMapper
{
    TimeSegmentMapper();

    ChannelValueMapper mapper;
    ChannelSampleReader reader;
    // What the pair was last bound for.
    std::uint32_t boundRevision = 0;
    std::uint64_t boundGeneration = 0;
};

class LogTimeSegments
{
public:
    // The log's current distance channel; null while the log is not loaded.
    using DistanceChannelSource = std::function<LogChannelPtr()>;

    explicit LogTimeSegments(DistanceChannelSource distanceChannel);
    LogTimeSegments(const LogTimeSegments&) = delete;
    LogTimeSegments& operator=(const LogTimeSegments&) = delete;

    // Answers in place; one progress report per step. Reports no errors: a distance range on a
    // log without a usable distance channel resets the request, one reaching past the end of the
    // data answers only the times found.
    void read(TimeSegmentRequest& request, TaskProgress& progress);

    std::size_t cachedAnswerCount() const;
    std::size_t freeMapperCount() const;
    std::size_t busyMapperCount() const;

private:
    using MapperList = std::list<std::unique_ptr<TimeSegmentMapper>>;
    class Borrowed;
    struct CachedAnswer
    {
        TimeSegmentRequest asked;
        TimeSegmentRequest answer;
    };
    // What the stored answers and free mappers were made for.
    struct DistanceState
    {
        LogChannelPtr channel;
        std::uint32_t revision = 0;
        double scale = 1.0;
        double offset = 0.0;
    };

    MapperList::iterator borrow();
    void giveBack(MapperList::iterator mapper);
    // Under the lock: notes a changed distance channel; the state and its generation.
    DistanceState refreshDistanceState(std::uint64_t& generation);
    bool answerFromCache(TimeSegmentRequest& request);
    void storeAnswer(const TimeSegmentRequest& asked, const TimeSegmentRequest& answer);
    static void bindMapper(TimeSegmentMapper& mapper, const DistanceState& state, std::uint64_t generation,
                           bool needsDistance);
    static void compute(TimeSegmentRequest& request, TimeSegmentMapper& mapper, TaskProgress& progress);
    static void computeTimes(TimeSegmentRequest& request, TimeSegmentMapper& mapper, TaskProgress& progress);
    static void computeDistances(TimeSegmentRequest& request, TimeSegmentMapper& mapper,
                                 TaskProgress& progress);
    static void positionReader(TimeSegmentMapper& mapper, double distance);

    DistanceChannelSource m_distanceChannel;
    mutable ulvo::RecursiveLock m_lock;
    std::list<CachedAnswer> m_answers;
    MapperList m_free;
    MapperList m_busy;
    DistanceState m_stored;
    std::uint64_t m_generation = 0;
};

} // namespace ryn
