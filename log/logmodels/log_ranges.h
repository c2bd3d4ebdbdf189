#pragma once
// The project's visible range and its selection, set in time or distance in the terms of the
// main layer. Each active layer's log file converts them into the other unit on its loader thread;
// every result is announced as an event. GUI thread only.
//
// Other code knows some of these operations by other names:
//   setViewRange -> setView             viewRange -> getView
//   selection -> getSelection
#include "log_datafuture.h"
#include "log_rangevariant.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_guarded.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ryn
{

class LogFileModel;

// Which of the two ranges are known.
struct RangeCorrelated
{
    static constexpr std::uint32_t kTimeValid = 0x1;
    static constexpr std::uint32_t kDistanceValid = 0x2;

    std::uint32_t flags = 0;
    TRange<TimeValue> time;
    TRange<Metres> distance;

    void add(const RangeVariant& range);
};

namespace events
{

struct ViewTime
{
    TRange<TimeValue> range;
};
struct ViewDistance
{
    TRange<Metres> range;
};
struct ViewCorrelated
{
    RangeCorrelated correlated;
};
struct SelectionTime
{
    TRange<TimeValue> range;
};
struct SelectionDistance
{
    TRange<Metres> range;
};
struct SelectionCorrelated
{
    RangeCorrelated correlated;
};
// Every active layer's selection has been converted.
struct LayerSelectionCorrelatedAll
{
    bool value = false;
};

} // namespace events

class Ranges : public ulvo::GuardedObject
{
public:
    struct Range
    {
        RangeCorrelated correlated;
        RangeVariant requested;
        LogDataFutureHandle future;
        unsigned layerIndex = 0;

        // The requested range when it is of the plot mode's kind (0 time, 1 distance), else the
        // computed one; std::domain_error for another mode.
        RangeVariant get(int plotMode) const;
    };

    explicit Ranges(LogFileModel& model);
    ~Ranges() override;
    Ranges(const Ranges&) = delete;
    Ranges& operator=(const Ranges&) = delete;

    void setView(const RangeVariant& range);
    void setSelection(const RangeVariant& range);
    // Both units known: the main layer needs no conversion.
    void setSelectionCorrelated(const RangeCorrelated& range);
    // An empty selection at the cursor; `flags` says which of time and distance are valid.
    void setSelectionPoint(std::uint32_t flags, TimeValue time, Metres distance);
    void refreshSelection();

    RangeVariant getView(int plotMode) const { return m_view.get(plotMode); }
    RangeVariant getSelection(int plotMode) const { return m_selections.front()->get(plotMode); }
    const TRange<TimeValue>& getViewTime() const { return m_view.correlated.time; }
    const TRange<Metres>& getViewDistance() const { return m_view.correlated.distance; }
    TRange<Metres> getSelectionDistance() const { return m_selections.front()->correlated.distance; }
    // Zeros past the selection ranges.
    TRange<TimeValue> getLayerSelectionTime(unsigned index) const;

    void addListener(ulvo::GuardedObject* listener) { m_listeners.add(listener); }

private:
    void start(Range& range, const RangeVariant& requested);
    void completed(Range* range, LogDataFuture* future);
    Range& selectionRange(unsigned index);
    template<class E>
    void send(const E& event)
    {
        m_listeners.dispatchCatching(event);
    }
    void announce(const RangeVariant& range, bool view);

    LogFileModel& m_model;
    ulvo::EventHandlerList m_listeners;
    Range m_view;
    // Entry i belongs to active layer i; grows with the layers and never shrinks.
    std::vector<std::unique_ptr<Range>> m_selections;
};

} // namespace ryn
