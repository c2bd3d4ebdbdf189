#include "log_timesegments.h"

#include "log_channelinfo.h"
#include "log_taskprogress.h"

#include <cmath>
#include <utility>

namespace ryn
{

namespace
{

constexpr std::size_t kKeptAnswers = 4;

// Alignment by a NaN distance is alignment by time; bounds go ascending.
void normaliseSegmentRequest(TimeSegmentRequest& request)
{
    if (std::isnan(request.distanceOffset))
        request.distanceOffset = 0.0;
    if (auto* times = std::get_if<0>(&request.range); times && times->end < times->start)
        std::swap(times->start, times->end);
    if (auto* distances = std::get_if<1>(&request.range); distances && distances->end < distances->start)
        std::swap(distances->start, distances->end);
}

bool usableDistanceChannel(const LogChannelPtr& channel)
{
    return channel && !channel->isDetached();
}

} // namespace

bool TimeSegmentRequest::asksSameAs(const TimeSegmentRequest& other) const
{
    return segments == other.segments && range == other.range && shift == other.shift &&
           referenceTime == other.referenceTime && timeOffset == other.timeOffset &&
           distanceOffset == other.distanceOffset;
}

TimeSegmentMapper::TimeSegmentMapper()
{
    prepareDistanceReader(reader);
}

// Gives the mapper back to the pool on every way out of `read`.
class LogTimeSegments::Borrowed
{
public:
    explicit Borrowed(LogTimeSegments& owner) : m_owner(owner), m_mapper(owner.borrow()) {}
    ~Borrowed() { m_owner.giveBack(m_mapper); }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

    TimeSegmentMapper& operator*() const { return **m_mapper; }

private:
    LogTimeSegments& m_owner;
    MapperList::iterator m_mapper;
};

LogTimeSegments::LogTimeSegments(DistanceChannelSource distanceChannel)
    : m_distanceChannel(std::move(distanceChannel))
{
    m_free.push_back(std::make_unique<TimeSegmentMapper>());
}

void LogTimeSegments::read(TimeSegmentRequest& request, TaskProgress& progress)
{
    if (request.segments == 0)
    {
        request.reset();
        return;
    }
    normaliseSegmentRequest(request);
    Borrowed mapper(*this);
    DistanceState state;
    std::uint64_t generation = 0;
    {
        ulvo::RecursiveLock::ScopedLock hold(m_lock);
        state = refreshDistanceState(generation);
        if (answerFromCache(request))
            return;
    }
    const TimeSegmentRequest asked = request;
    const bool needsDistance = request.range.isDistance() || request.distanceOffset != 0.0;
    bindMapper(*mapper, state, generation, needsDistance);
    compute(request, *mapper, progress);
    ulvo::RecursiveLock::ScopedLock hold(m_lock);
    // An answer made for a distance channel that has changed since must not be served later.
    if (generation == m_generation)
        storeAnswer(asked, request);
}

LogTimeSegments::MapperList::iterator LogTimeSegments::borrow()
{
    ulvo::RecursiveLock::ScopedLock hold(m_lock);
    if (m_free.empty())
    {
        auto made = std::make_unique<TimeSegmentMapper>();
        m_free.push_front(std::move(made));
    }
    m_busy.splice(m_busy.begin(), m_free, m_free.begin());
    return m_busy.begin();
}

void LogTimeSegments::giveBack(MapperList::iterator mapper)
{
    ulvo::RecursiveLock::ScopedLock hold(m_lock);
    m_free.splice(m_free.end(), m_busy, mapper);
}

LogTimeSegments::DistanceState LogTimeSegments::refreshDistanceState(std::uint64_t& generation)
{
    DistanceState now;
    now.channel = m_distanceChannel ? m_distanceChannel() : LogChannelPtr();
    if (now.channel)
    {
        now.revision = now.channel->compiledRevision();
        const LogChannelInfoPtr info = now.channel->getInfo();
        now.scale = info->displayGain;
        now.offset = info->displayOffset;
    }
    const bool unchanged = now.channel == m_stored.channel && now.revision == m_stored.revision &&
                           now.scale == m_stored.scale && now.offset == m_stored.offset;
    if (!unchanged)
    {
        m_stored = now;
        m_answers.clear();
        m_free.clear();
        ++m_generation;
    }
    generation = m_generation;
    return m_stored;
}

bool LogTimeSegments::answerFromCache(TimeSegmentRequest& request)
{
    for (const CachedAnswer& cached : m_answers)
    {
        if (cached.asked.asksSameAs(request))
        {
            request = cached.answer;
            return true;
        }
    }
    return false;
}

void LogTimeSegments::storeAnswer(const TimeSegmentRequest& asked, const TimeSegmentRequest& answer)
{
    if (m_answers.size() >= kKeptAnswers)
    {
        m_answers.splice(m_answers.begin(), m_answers, std::prev(m_answers.end()));
        m_answers.front() = {asked, answer};
        return;
    }
    m_answers.push_front({asked, answer});
}

void LogTimeSegments::bindMapper(TimeSegmentMapper& mapper, const DistanceState& state,
                                 std::uint64_t generation, bool needsDistance)
{
    if (!state.channel || !needsDistance)
    {
        mapper.reader.setChannel(nullptr);
        prepareDistanceReader(mapper.reader);
        mapper.mapper.setChannel(nullptr);
        return;
    }
    if (mapper.reader.channel() == state.channel && mapper.boundRevision == state.revision &&
        mapper.boundGeneration == generation)
        return;
    mapper.boundRevision = state.revision;
    mapper.boundGeneration = generation;
    // Unbound first: the reader keeps a channel it is bound to already, with its old units.
    mapper.reader.setChannel(nullptr);
    prepareDistanceReader(mapper.reader);
    mapper.reader.setChannel(state.channel);
    prepareDistanceReader(mapper.reader);
    mapper.mapper.setChannel(state.channel);
}

void LogTimeSegments::compute(TimeSegmentRequest& request, TimeSegmentMapper& mapper, TaskProgress& progress)
{
    if (request.range.isDistance() && !usableDistanceChannel(mapper.reader.channel()))
    {
        request.reset();
        return;
    }
    request.times.assign(request.segments + 1, 0);
    if (request.range.isTime())
        computeTimes(request, mapper, progress);
    else
        computeDistances(request, mapper, progress);
}

void LogTimeSegments::computeTimes(TimeSegmentRequest& request, TimeSegmentMapper& mapper,
                                   TaskProgress& progress)
{
    const auto& range = std::get<0>(request.range);
    const std::int64_t u = request.referenceTime;
    const std::int64_t v = request.timeOffset;
    // Without a usable distance channel a layer aligned by distance stays aligned by time.
    if (request.distanceOffset != 0.0 && usableDistanceChannel(mapper.mapper.channel()))
    {
        const double x = mapper.mapper.valueAtTime(u + v);
        request.shift += mapper.mapper.timeAtValue(x + request.distanceOffset) - u;
    }
    else
    {
        request.shift += v;
    }
    const std::int64_t t0 = range.start.count();
    const auto span = static_cast<unsigned __int128>(static_cast<std::uint64_t>(range.end.count() - t0));
    const std::uint64_t n = request.segments;
    request.times[0] = t0 + request.shift;
    for (std::uint64_t i = 1; i <= n; ++i)
    {
        // 128 bits: the product of a long log's span and many steps passes 64.
        const auto step = static_cast<std::uint64_t>(i * span / n);
        request.times[i] = static_cast<std::int64_t>(step + static_cast<std::uint64_t>(t0 + request.shift));
        progress.report(i, n + 1);
    }
}

void LogTimeSegments::positionReader(TimeSegmentMapper& mapper, double distance)
{
    ChannelSampleReader& reader = mapper.reader;
    if (reader.isValid() && reader.currentAsReal() == distance)
        return;
    reader.seekIndex(mapper.mapper.indexNearValue(distance));
}

void LogTimeSegments::computeDistances(TimeSegmentRequest& request, TimeSegmentMapper& mapper,
                                       TaskProgress& progress)
{
    const auto& range = std::get<1>(request.range);
    const double span = range.end - range.start;
    const double g = mapper.mapper.valueAtTime(request.referenceTime + request.timeOffset) +
                     request.distanceOffset + range.start;
    positionReader(mapper, g);
    ChannelSampleReader& reader = mapper.reader;
    const std::uint64_t n = request.segments;
    // The sample read before the reader's current one; at first a notional 0 m at time 0.
    double previousValue = 0.0;
    std::int64_t previousTime = 0;
    for (std::uint64_t j = 0; j <= n; ++j)
    {
        progress.report(j, n + 1);
        const double x = g + static_cast<double>(j) * span / static_cast<double>(n);
        const std::uint64_t near = mapper.mapper.indexNearValue(x);
        if (reader.isValid() && near > reader.absoluteIndex())
            reader.seekIndex(near);
        bool found = false;
        while (!found && reader.isValid())
        {
            const double value = reader.currentAsReal();
            const std::int64_t time = reader.currentTime();
            if (value >= x)
            {
                // Interpolated between the samples either side; the one before when that is
                // not possible (a flat or non-finite stretch).
                const double fraction = (x - previousValue) / (value - previousValue);
                request.times[j] = previousTime;
                if (value != previousValue && std::isfinite(fraction))
                    request.times[j] +=
                        static_cast<std::int64_t>(fraction * static_cast<double>(time - previousTime));
                found = true;
            }
            else
            {
                // NaN counts as not reached.
                previousValue = value;
                previousTime = time;
                reader.next();
            }
        }
        if (!found)
        {
            request.times.resize(j);
            return;
        }
    }
}

std::size_t LogTimeSegments::cachedAnswerCount() const
{
    ulvo::RecursiveLock::ScopedLock hold(m_lock);
    return m_answers.size();
}

std::size_t LogTimeSegments::freeMapperCount() const
{
    ulvo::RecursiveLock::ScopedLock hold(m_lock);
    return m_free.size();
}

std::size_t LogTimeSegments::busyMapperCount() const
{
    ulvo::RecursiveLock::ScopedLock hold(m_lock);
    return m_busy.size();
}

} // namespace ryn
