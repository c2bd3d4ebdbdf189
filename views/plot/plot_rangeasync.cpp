/*
 * Stores a view range in the form it arrives in, then asks the layer's log file for the other
 * form. The answer comes back through onConverted(), which stores it and tells the callback;
 * m_pending holds the latest request and decides which answer counts.
 */
#include "plot_rangeasync.h"

#include "log_file.h"
#include "log_layer.h"

namespace ryn
{

void RangeAsync::setTimeRange(const TRange<TimeValue>& range, Layer* layer)
{
    setRange(RangeVariant(range), layer);
}

void RangeAsync::setDistanceRange(const TRange<Metres>& range, Layer* layer)
{
    setRange(RangeVariant(range), layer);
}

void RangeAsync::setRange(const RangeVariant& range, Layer* layer)
{
    store(range);
    requestConversion(range, layer);
}

void RangeAsync::store(const RangeVariant& range)
{
    if (range.isTime())
        m_time = std::get<0>(range);
    else
        m_distance = std::get<1>(range);
}

bool RangeAsync::requestConversion(const RangeVariant& range, Layer* layer)
{
    LogFile* file = layer ? layer->getLogFile() : nullptr;
    if (!file)
        return false;
    // The answer may arrive after this object is gone; the guarded pointer then gives null and the
    // answer is dropped.
    ulvo::GuardedPtr<RangeAsync> self(this);
    m_pending = file->requestData(range, TimeValue(layer->getOffsets().start),
                                  [self](LogDataFuture* future)
                                  {
                                      if (RangeAsync* target = self.get())
                                          target->onConverted(future);
                                  });
    return true;
}

void RangeAsync::onConverted(LogDataFuture* future)
{
    if (!future || future != m_pending.get())
        return;
    RangeVariant requested;
    RangeVariant converted;
    if (!future->getResult(requested, converted))
        return;
    // Reset before the callback runs, so that a conversion started from inside it is not cleared
    // here.
    m_pending.reset();
    store(converted);
    if (m_callback)
        m_callback(*this, converted);
}

} // namespace ryn
