#pragma once
// A data range resolved against the project to a concrete time range, kept current while the
// selection, the view range, the laps and the layers change. Embedded by value in its user and
// used on the GUI thread; it registers with a project only through setContext and need not
// unregister, since the project holds it through a guarded pointer.
#include "views_datarange.h"

#include "log_events.h"
#include "log_layers.h"
#include "log_ranges.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_guarded.h"
#include "ulvo_signal.h"

namespace ryn
{

class LogContext;
class LogFile;

class DataRangeHandler : public ulvo::GuardedObject,
                         public ulvo::EventHandler<events::SelectionTime>,
                         public ulvo::EventHandler<events::ViewTime>,
                         public ulvo::EventHandler<events::LapDataChanged>,
                         public ulvo::EventHandler<events::LayersChanged>
{
public:
    DataRangeHandler() = default;
    ~DataRangeHandler() override = default;

    // Moves the registration from the old project to the new one (null for none), then updates.
    void setContext(LogContext* context);
    LogContext* context() const { return m_context; }
    // False, and nothing happens, for a choice equal to the current one (the source not
    // compared); else takes it and updates.
    bool setRange(const DataRange& choice);
    // Resolves again; the signal fires when the range changed and the new or the old one is not
    // empty.
    void update();
    const TRange<TimeValue>& range() const { return m_resolved; }
    const DataRange& dataRange() const { return m_choice; }
    ulvo::Signal<const TRange<TimeValue>&>& rangeChanged() { return m_rangeChanged; }

    // The choice at the archive's current level (users keep it in "data_range"), then updates.
    void serialize(ulvo::Archive& archive);
    // After "data_range" on loading: the older form, when present, through setRange.
    void loadLegacy(ulvo::Archive& archive);

    void handleEvent(const events::SelectionTime&) override { update(); }
    void handleEvent(const events::ViewTime&) override { update(); }
    void handleEvent(const events::LapDataChanged&) override { update(); }
    void handleEvent(const events::LayersChanged&) override { update(); }

private:
    TRange<TimeValue> resolve() const;
    LogFile* sourceLogFile() const;

    LogContext* m_context = nullptr;
    DataRange m_choice;
    TRange<TimeValue> m_resolved;
    ulvo::Signal<const TRange<TimeValue>&> m_rangeChanged;
};

} // namespace ryn
