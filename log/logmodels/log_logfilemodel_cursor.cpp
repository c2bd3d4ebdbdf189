// The plot mode, the shared cursor and the main layer's distance scale.
#include "log_logfilemodel.h"
#include "log_logfilemodelimpl.h"

#include "log_channel.h"
#include "log_channelinfo.h"

#include <algorithm>

namespace ryn
{

namespace
{

constexpr std::uint32_t kTimeValid = 0x1;
constexpr std::uint32_t kDistanceValid = 0x2;

} // namespace

int LogFileModel::getPlotMode() const
{
    return m_impl->plotMode;
}

void LogFileModel::setPlotMode(int plotMode)
{
    if (plotMode == m_impl->plotMode)
        return;
    m_impl->plotMode = plotMode;
    m_impl->publishLayersToGlobalLayer();
    m_impl->send(events::PlotModeChanged{plotMode});
}

const LogCursor& LogFileModel::getCursor() const
{
    return m_impl->cursor;
}

bool LogFileModel::setCursor(const LogCursor& cursor, bool flag)
{
    LogCursor result;
    const bool timeMode = m_impl->plotMode == 0;
    if (cursor.timeLeads != timeMode)
    {
        // Led by the other axis: convert to the plot mode's kind; both coordinates are known.
        result.flags = kTimeValid | kDistanceValid;
        result.timeLeads = !cursor.timeLeads;
        result.time = cursor.timeLeads ? cursor.time : timeAtDistance(cursor.distance);
        result.distance = cursor.timeLeads ? distanceAtTime(cursor.time) : cursor.distance;
    }
    else if (cursor.timeLeads)
    {
        const bool valid = (cursor.flags & kTimeValid) != 0;
        result.timeLeads = true;
        result.distance = distanceAtTime(cursor.time);
        result.flags = valid ? kTimeValid | kDistanceValid : kDistanceValid;
        result.time = valid ? cursor.time : TimeValue();
    }
    else
    {
        const bool valid = (cursor.flags & kDistanceValid) != 0;
        result.timeLeads = false;
        result.time = timeAtDistance(cursor.distance);
        result.flags = valid ? kTimeValid | kDistanceValid : kTimeValid;
        result.distance = valid ? cursor.distance : 0.0;
    }

    LogCursor& stored = m_impl->cursor;
    if (result.timeLeads == stored.timeLeads && result.time == stored.time &&
        result.distance == stored.distance)
        return !m_impl->cursorDataPending.empty();
    stored = result;
    std::vector<LogFile*>& pending = m_impl->cursorDataPending;
    for (const LogFilePtr& file : m_logFiles)
    {
        file->setCursor(stored, true);
        if (file->isActive() && std::find(pending.begin(), pending.end(), file.get()) == pending.end())
            pending.push_back(file.get());
    }
    m_impl->globalLayer->setCursor(stored, true);
    m_impl->send(events::CursorChanged{stored, flag});
    return !pending.empty();
}

const CursorData& LogFileModel::getMainCursorData() const
{
    return m_impl->mainCursorData;
}

void LogFileModel::refreshCursorData()
{
    for (const LogFilePtr& file : m_logFiles)
        file->requestCursorData();
}

ChannelValueMapper& LogFileModel::getDistanceMapper()
{
    return m_impl->distanceMapper;
}

bool LogFileModel::hasDistanceChannel() const
{
    return m_impl->distanceMapper.channel() != nullptr;
}

double LogFileModel::distanceAtTime(TimeValue time)
{
    return m_impl->distanceMapper.relativeValueAtTime(time.count(), m_impl->mainLayerOffset());
}

TimeValue LogFileModel::timeAtDistance(double distance)
{
    return TimeValue(m_impl->distanceMapper.timeAtRelativeValue(distance, m_impl->mainLayerOffset()));
}

double LogFileModel::distanceValueAtTime(TimeValue time)
{
    return m_impl->distanceMapper.valueAtTime(time.count());
}

TRange<TimeValue> LogFileModel::getTimeExtent()
{
    LogFile* main = m_impl->mainLogFile();
    const TimeValue end(main ? main->getLapRange(-1).second : 0);
    return {std::min(end, TimeValue()), std::max(end, TimeValue())};
}

TRange<Metres> LogFileModel::getDistanceExtent() const
{
    return m_impl->distanceExtent;
}

ulvo::units::LinearMap LogFileModel::getDistanceScale() const
{
    return m_impl->distanceScale;
}

double LogFileModel::metresToDistanceUnit(double metres) const
{
    return m_impl->distanceScale(metres);
}

const ulvo::String& LogFileModel::getDistanceUnit() const
{
    return m_impl->distanceUnit;
}

void LogFileModel::recomputeDistanceExtent()
{
    LogFile* main = m_impl->mainLogFile();
    const LogChannelPtr channel = m_impl->isLoadedWithSource(main) ? main->getDistanceChannel() : nullptr;
    m_impl->distanceMapper.setChannel(channel);
    // The channel's samples are read on the file's loader, not here.
    m_impl->requestDistanceExtent(main, channel);
    recomputeDistanceScale();
    keepCursorOnMainLog(main);
}

void LogFileModel::keepCursorOnMainLog(LogFile* main)
{
    LogFileModelImpl& impl = *m_impl;
    if (!impl.isLoadedWithSource(main) || impl.cursorMainLog.get() == main)
        return;
    impl.cursorMainLog = main;
    // A log that takes the place of a longer one: the cursor comes back to its end.
    const TRange<TimeValue> extent = getTimeExtent();
    const TimeValue time = std::clamp(impl.cursor.time, extent.start, extent.end);
    if (time == impl.cursor.time)
        return;
    LogCursor cursor;
    cursor.timeLeads = true;
    cursor.flags = kTimeValid;
    cursor.time = time;
    setCursor(cursor, true);
}

void LogFileModel::recomputeDistanceScale()
{
    LogFile* main = m_impl->mainLogFile();
    const LogChannelPtr channel = m_impl->isLoadedWithSource(main) ? main->getDistanceChannel() : nullptr;
    const LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
    if (!info)
        return;
    ulvo::units::UnitID unit = info->effectiveUnits();
    if (unit.unit.empty())
        unit.unit = L"m";
    if (unit.quantity.empty())
        unit.quantity = L"distance";
    m_impl->distanceUnit = unit.unit;
    if (!m_impl->metre)
        m_impl->metre = ulvo::units::UnitID(L"m", L"distance");
    ulvo::units::LinearMap scale;
    if (m_impl->unitSystem->convert(*m_impl->metre, unit, scale))
        m_impl->distanceScale = scale;
}

} // namespace ryn
