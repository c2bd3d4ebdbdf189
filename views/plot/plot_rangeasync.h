#pragma once
// Keeps a view range in both time and distance form: the form set is stored at once, the other
// is converted by a layer's log file in the background. Only the conversion asked for last is
// stored and reported; an earlier one that arrives later is dropped.
#include "log_datafuture.h"
#include "log_rangevariant.h"

#include "ulvo_guarded.h"

#include <functional>

namespace ryn
{

class Layer;

class RangeAsync : public ulvo::GuardedObject
{
public:
    // Called with the converted range, on the GUI thread.
    using Callback = std::function<void(RangeAsync&, const RangeVariant&)>;

    RangeAsync() = default;
    ~RangeAsync() override = default;
    RangeAsync(const RangeAsync&) = delete;
    RangeAsync& operator=(const RangeAsync&) = delete;

    void setTimeRange(const TRange<TimeValue>& range, Layer* layer);
    void setDistanceRange(const TRange<Metres>& range, Layer* layer);
    void setRange(const RangeVariant& range, Layer* layer);
    // False without a layer or a log file behind it.
    bool requestConversion(const RangeVariant& range, Layer* layer);
    void onConverted(LogDataFuture* future);

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    const TRange<TimeValue>& timeRange() const { return m_time; }
    const TRange<Metres>& distanceRange() const { return m_distance; }
    bool isConverting() const { return bool(m_pending); }

private:
    void store(const RangeVariant& range);

    TRange<TimeValue> m_time;
    TRange<Metres> m_distance;
    LogDataFutureHandle m_pending;
    Callback m_callback;
};

} // namespace ryn
