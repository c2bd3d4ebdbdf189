/*
 * Turns the stored choice into a start and an end time by asking the project for its log files,
 * layers, selection or view, and tells listeners when the outcome differs. A new project, a new
 * choice, an archive being read and the project's events lead to update(), which alone writes the
 * resolved range and raises the signal. resolve() only reads, so it can run as often as events
 * arrive. A choice that finds no project, log file or layer resolves to the default range.
 */
#include "views_datarangehandler.h"

#include "log_file.h"
#include "log_logcontext.h"

#include <algorithm>

namespace ryn
{

namespace
{

TRange<TimeValue> timeRangeOfPair(const TimeRange& range)
{
    return {TimeValue(range.first), TimeValue(range.second)};
}

// Any negative lap is asked as -1, which the lap table answers with the whole log.
TimeRange dataRangeLapOf(LogFile& file, std::int32_t lap)
{
    return file.getLapRange(lap < 0 ? -1 : lap);
}

TRange<TimeValue> layerTimeRange(LogContext& context, std::int32_t index)
{
    // A negative index has to be stopped before the cast, which would turn -1 into a huge unsigned
    // number.
    const Layer* layer = index >= 0 ? context.getLayers().getLayer(static_cast<unsigned>(index)) : nullptr;
    if (!layer)
        return {};
    return timeRangeOfPair(layer->getLapRange());
}

// The requested range while it is a time range, else its conversion, so that a change is seen
// when it is announced.
TRange<TimeValue> timeRangeOfVariant(const RangeVariant& range)
{
    const auto* time = std::get_if<0>(&range);
    return time ? *time : TRange<TimeValue>{};
}

bool dataRangeIsEmpty(const TRange<TimeValue>& range)
{
    // Written as a negation so that a range without length counts as empty like a reversed one: 5
    // to 5 and 7 to 5 are empty, 5 to 6 is not.
    return !(range.start < range.end);
}

} // namespace

void DataRangeHandler::setContext(LogContext* context)
{
    // Unregisters while the old pointer is still there. Passing the same project again takes the
    // handler out and puts it back, so it is not registered twice.
    if (m_context)
        m_context->removeHandler(this);
    m_context = context;
    if (m_context)
        m_context->addHandler(this);
    update();
}

bool DataRangeHandler::setRange(const DataRange& choice)
{
    if (choice == m_choice)
        return false;
    m_choice = choice;
    update();
    return true;
}

void DataRangeHandler::update()
{
    const TRange<TimeValue> resolved = resolve();
    if (resolved == m_resolved)
        return;
    const bool wasEmpty = dataRangeIsEmpty(m_resolved);
    // Stored before the signal goes out, so a listener that calls range() sees the new value.
    m_resolved = resolved;
    // Going from one empty range to another, say 5 to 5 and then 9 to 9, stores the new value
    // without a signal.
    if (!wasEmpty || !dataRangeIsEmpty(resolved))
        m_rangeChanged(m_resolved);
}

void DataRangeHandler::serialize(ulvo::Archive& archive)
{
    // Reading fills the choice in place, past the comparison in setRange(), so the update has to
    // follow here.
    m_choice.serialize(archive);
    update();
}

void DataRangeHandler::loadLegacy(ulvo::Archive& archive)
{
    DataRange legacy;
    if (legacy.readLegacy(archive))
        setRange(legacy);
}

LogFile* DataRangeHandler::sourceLogFile() const
{
    // Needs a project: the pointer is used unchecked, and resolve() comes here only after its own
    // null test.
    if (!m_choice.source.empty())
        return m_context->findLogFile(m_choice.source);
    const Layer* main = m_context->getLayers().getMainLayer();
    return main ? main->getLogFile() : nullptr;
}

TRange<TimeValue> DataRangeHandler::resolve() const
{
    if (!m_context)
        return {};
    switch (m_choice.mode)
    {
    case DataRangeMode::EntireLog:
        if (LogFile* file = sourceLogFile())
            return timeRangeOfPair(file->getTimeRange());
        return {};
    case DataRangeMode::Lap:
        if (LogFile* file = sourceLogFile())
            return timeRangeOfPair(dataRangeLapOf(*file, m_choice.lap));
        return {};
    case DataRangeMode::LapRange:
        if (LogFile* file = sourceLogFile())
        {
            // The start of one lap and the end of the other: if laps 1 and 2 span 100 to 200 and
            // 200 to 300, the choice 1 to 2 gives 100 to 300. A negative number takes its edge
            // from the whole log.
            const std::int64_t a = dataRangeLapOf(*file, m_choice.lap).first;
            const std::int64_t b = dataRangeLapOf(*file, m_choice.lapEnd).second;
            return {TimeValue(std::min(a, b)), TimeValue(std::max(a, b))};
        }
        return {};
    case DataRangeMode::MainLayer:
        return layerTimeRange(*m_context, 0);
    case DataRangeMode::Layer:
        return layerTimeRange(*m_context, m_choice.layer);
    case DataRangeMode::Selection:
        return timeRangeOfVariant(m_context->getRanges()->getSelection(0));
    case DataRangeMode::ViewRange:
        return timeRangeOfVariant(m_context->getRanges()->getView(0));
    case DataRangeMode::FixedTimeRange:
        return m_choice.timeRange;
    }
    // Reached by a value that is no single mode, such as the mask 34 of Lap and Selection.
    return {};
}

} // namespace ryn
