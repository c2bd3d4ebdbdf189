/*
 * Keeps each range as requested and, once converted, as a pair in both units. Most requests pass
 * through start, which records them and asks the layer's log file; completed later takes the
 * answer, replaces the pair and sends the events. A range's future links the two: it is set while
 * an answer is awaited, and it tells the current answer from a superseded one.
 */
#include "log_ranges.h"

#include "log_layers.h"
#include "log_logfilemodel.h"

#include <stdexcept>

namespace ryn
{

void RangeCorrelated::add(const RangeVariant& range)
{
    if (range.isTime())
    {
        flags |= kTimeValid;
        time = std::get<0>(range);
    }
    else if (range.isDistance())
    {
        flags |= kDistanceValid;
        distance = std::get<1>(range);
    }
    else
        throw std::domain_error("RangeCorrelated::add unhandled type");
}

RangeVariant Ranges::Range::get(int plotMode) const
{
    switch (plotMode)
    {
    case 0:
        // The computed pair is replaced only when a conversion succeeds, so in the other unit this
        // can still be the previous range while a new one is under way.
        return requested.isTime() ? requested : RangeVariant(correlated.time);
    case 1:
        return requested.isDistance() ? requested : RangeVariant(correlated.distance);
    default:
        throw std::domain_error("Ranges::Range::get: unhandled plot mode");
    }
}

Ranges::Ranges(LogFileModel& model) : m_model(model)
{
    // Entry 0 exists from the start because front() is read without an emptiness check, even while
    // no layer is active.
    m_selections.push_back(std::make_unique<Range>());
}

Ranges::~Ranges()
{
    // Handles wait for a callback running elsewhere, so none reaches a half-destroyed object.
    m_selections.clear();
    m_view.future.reset();
}

// Adds the missing entries up to the index: asking for 3 when only entry 0 exists adds 1, 2 and 3.
// Entries are held by pointer, so a Range stays in place for its pending callback when the vector
// grows.
Ranges::Range& Ranges::selectionRange(unsigned index)
{
    while (m_selections.size() <= index)
    {
        auto range = std::make_unique<Range>();
        range->layerIndex = static_cast<unsigned>(m_selections.size());
        m_selections.push_back(std::move(range));
    }
    return *m_selections[index];
}

TRange<TimeValue> Ranges::getLayerSelectionTime(unsigned index) const
{
    return index < m_selections.size() ? m_selections[index]->correlated.time : TRange<TimeValue>{};
}

void Ranges::start(Range& range, const RangeVariant& requested)
{
    range.requested = requested;
    Layer* layer = m_model.getLayers().getLayer(range.layerIndex);
    LogFile* file = layer ? layer->getLogFile() : nullptr;
    if (!file)
        return;
    if (range.future)
        range.future->cancel();
    // The answer may come after this object is gone, so the callback asks the guarded pointer
    // first and uses the bare target only while the owner lives.
    const ulvo::GuardedPtr<Ranges> self(this);
    Range* target = &range;
    range.future = file->requestData(requested, TimeValue(layer->getLapRange().first),
                                     [self, target](LogDataFuture* future)
                                     {
                                         if (Ranges* ranges = self.get())
                                             ranges->completed(target, future);
                                     });
}

void Ranges::completed(Range* range, LogDataFuture* future)
{
    // An answer to a request that has since been replaced no longer matches the range's future and
    // is dropped.
    if (range->future.get() != future)
        return;
    RangeVariant requested;
    RangeVariant converted;
    const bool answered = future->getResult(requested, converted);
    range->future.reset();
    // A failed conversion answers a range of the requested kind: the previous results stay.
    if (answered && requested.index() != converted.index())
    {
        RangeCorrelated correlated;
        correlated.add(requested.isTime() ? requested : converted);
        correlated.add(requested.isTime() ? converted : requested);
        const bool changed = !(correlated.time == range->correlated.time) ||
                             !(correlated.distance == range->correlated.distance);
        range->correlated = correlated;
        if (range == &m_view)
        {
            if (changed)
                send(events::ViewCorrelated{correlated});
            return;
        }
        if (range == m_selections.front().get() && changed)
            send(events::SelectionCorrelated{correlated});
    }
    else if (range == &m_view)
        return;
    const unsigned active = m_model.getLayers().getActiveLayerCount();
    // A failed conversion gets here too, so a layer that cannot convert does not hold back the
    // event. With three layers waiting, the first two answers return here and the third sends it.
    for (unsigned i = 0; i < active && i < m_selections.size(); ++i)
        if (m_selections[i]->future)
            return;
    send(events::LayerSelectionCorrelatedAll{false});
}

void Ranges::announce(const RangeVariant& range, bool view)
{
    if (range.isTime())
    {
        if (view)
            send(events::ViewTime{std::get<0>(range)});
        else
            send(events::SelectionTime{std::get<0>(range)});
        return;
    }
    if (view)
        send(events::ViewDistance{std::get<1>(range)});
    else
        send(events::SelectionDistance{std::get<1>(range)});
}

void Ranges::setView(const RangeVariant& range)
{
    // Compared before start overwrites the stored request. An equal range is still converted
    // again; only its announcement is skipped.
    const bool unchanged = m_view.requested == range;
    start(m_view, range);
    if (!unchanged)
        announce(range, true);
}

void Ranges::setSelection(const RangeVariant& range)
{
    const bool unchanged = m_selections.front()->requested == range;
    const unsigned active = m_model.getLayers().getActiveLayerCount();
    for (unsigned i = 0; i < active; ++i)
        start(selectionRange(i), range);
    if (!unchanged)
        announce(range, false);
}

void Ranges::setSelectionCorrelated(const RangeCorrelated& range)
{
    const bool hasTime = (range.flags & RangeCorrelated::kTimeValid) != 0;
    const bool hasDistance = (range.flags & RangeCorrelated::kDistanceValid) != 0;
    if (hasTime != hasDistance)
    {
        setSelection(hasTime ? RangeVariant(range.time) : RangeVariant(range.distance));
        return;
    }
    if (!hasTime)
        return;
    Range& main = *m_selections.front();
    if (main.future)
        main.future->cancel();
    // With the handle gone, a callback still on its way fails the match in completed and cannot
    // overwrite the pair set below.
    main.future.reset();
    main.requested = RangeVariant(range.time);
    main.correlated = range;
    const unsigned active = m_model.getLayers().getActiveLayerCount();
    for (unsigned i = 1; i < active; ++i)
        start(selectionRange(i), RangeVariant(range.time));
    send(events::SelectionTime{range.time});
    send(events::SelectionDistance{range.distance});
    send(events::SelectionCorrelated{range});
}

void Ranges::setSelectionPoint(std::uint32_t flags, TimeValue time, Metres distance)
{
    RangeCorrelated point;
    point.flags = flags & (RangeCorrelated::kTimeValid | RangeCorrelated::kDistanceValid);
    point.time = {time, time};
    point.distance = {distance, distance};
    setSelectionCorrelated(point);
}

void Ranges::refreshSelection()
{
    // The main request equals itself, so the conversions run again without a new announcement;
    // completed still reports a main pair that comes out different.
    setSelection(m_selections.front()->requested);
}

} // namespace ryn
