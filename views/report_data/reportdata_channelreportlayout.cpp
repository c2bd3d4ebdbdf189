// The channel report's result as a grid: header levels from the axes, cells with their texts,
// alarm states and extreme marks.
#include "reportdata_channelreportmodel.h"

#include "reportdata_timereportmodel.h"

#include "log_channelinfo.h"
#include "log_channelsmodel.h"
#include "log_channeltexts.h"
#include "log_file.h"
#include "log_logcontext.h"
#include "log_valuetexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

// Builds one header axis and its leaves by walking the axis items recursively.
class ChannelReportHeaderBuilder
{
public:
    ChannelReportHeaderBuilder(const ChannelReportModel& model,
                               const std::vector<ChannelReportAxisItem>& items,
                               ulvo::ModelGroupedGridAxis& axis, std::vector<ChannelReportLeaf>& leaves)
        : m_model(model), m_result(model.m_result), m_items(items), m_axis(axis), m_leaves(leaves)
    {
    }

    void build()
    {
        std::size_t levels = 0;
        for (const ChannelReportAxisItem& item : m_items)
            levels += item.shown ? 1 : 0;
        // The grids hear of the axis once, when it is complete.
        const ulvo::SignalBlocker quiet(m_axis.changedSignal());
        m_axis.setLevelCount(levels);
        m_axis.clear();
        m_leaves.clear();
        walk(0, ChannelReportLeaf(), 0);
    }

private:
    struct Element
    {
        ChannelReportLeaf leaf;
        ulvo::String text;
        ulvo::String toolTip;
        ulvo::gui::wx::Icon icon;
    };

    std::uint64_t walk(std::size_t item, const ChannelReportLeaf& current, int level)
    {
        if (item == m_items.size())
        {
            m_leaves.push_back(current);
            return 1;
        }
        const ChannelReportAxisItem& axisItem = m_items[item];
        const int next = axisItem.shown ? level + 1 : level;
        std::uint64_t total = 0;
        const std::vector<Element> elements = elementsOf(axisItem.kind, current);
        for (const Element& element : elements)
        {
            const std::uint64_t span = walk(item + 1, element.leaf, next);
            total += span;
            if (axisItem.shown && span > 0)
                addEntry(level, span, element.text, element.toolTip, element.icon);
        }
        if (elements.empty())
        {
            const std::uint64_t span = walk(item + 1, current, next);
            total += span;
            if (axisItem.shown && span > 0)
                addEntry(level, span, {}, {}, {});
        }
        return total;
    }

    void addEntry(int level, std::uint64_t span, const ulvo::String& text, const ulvo::String& toolTip,
                  const ulvo::gui::wx::Icon& icon)
    {
        if (ulvo::ModelGroupedGridAxis::Group* group = m_axis.addGroup(text, level, span))
        {
            group->toolTip = toolTip;
            group->icon = icon;
        }
    }

    std::vector<Element> elementsOf(ChannelReportAxis kind, const ChannelReportLeaf& current) const
    {
        std::vector<Element> out;
        const auto add = [&](ChannelReportLeaf leaf, const ulvo::String& text)
        {
            out.push_back({std::move(leaf), text, {}, {}});
            return &out.back();
        };
        switch (kind)
        {
        case AxisLayer:
            for (std::size_t e = 0; e < m_result.layers.size(); ++e)
            {
                ChannelReportLeaf leaf = current;
                leaf.layer = static_cast<std::int32_t>(e);
                add(leaf, m_result.layers[e].name)->icon = m_result.layers[e].icon;
            }
            break;
        case AxisGroup:
            if (current.layer >= 0)
            {
                const auto& groups = m_result.layers[static_cast<std::size_t>(current.layer)].groups;
                for (std::size_t g = 0; g < groups.size(); ++g)
                {
                    ChannelReportLeaf leaf = current;
                    leaf.group = static_cast<std::int32_t>(g);
                    leaf.groupName = groups[g].name;
                    add(leaf, groups[g].name);
                }
            }
            else
                for (const ulvo::String& name : distinctGroupNames())
                {
                    ChannelReportLeaf leaf = current;
                    leaf.groupName = name;
                    add(leaf, name);
                }
            break;
        case AxisSegment:
            if (current.layer >= 0 && current.group >= 0)
            {
                const auto& rows = m_result.layers[static_cast<std::size_t>(current.layer)]
                                       .groups[static_cast<std::size_t>(current.group)]
                                       .rows;
                for (std::size_t r = 0; r < rows.size(); ++r)
                {
                    ChannelReportLeaf leaf = current;
                    leaf.row = static_cast<std::int32_t>(r);
                    leaf.rowName = rows[r].name;
                    add(leaf, rows[r].name);
                }
            }
            else
                for (const ulvo::String& name : distinctRowNames(current.layer))
                {
                    ChannelReportLeaf leaf = current;
                    leaf.rowName = name;
                    add(leaf, name);
                }
            break;
        case AxisStatistic:
        {
            const std::uint32_t mask = current.channel >= 0
                                           ? m_result.channels[static_cast<std::size_t>(current.channel)].mask
                                           : m_model.m_maskUnion;
            for (int k = 0; k < kChannelReportStatCount; ++k)
            {
                if (!statMaskTest(mask, k))
                    continue;
                ChannelReportLeaf leaf = current;
                leaf.statistic = k;
                add(leaf, channelReportStatShortName(k))->toolTip = channelReportStatName(k);
            }
            break;
        }
        case AxisChannel:
            for (std::size_t c = 0; c < m_result.channels.size(); ++c)
            {
                ChannelReportLeaf leaf = current;
                leaf.channel = static_cast<std::int32_t>(c);
                add(leaf, channelLabel(m_result.channels[c].name));
            }
            break;
        }
        return out;
    }

    ulvo::String channelLabel(const ulvo::String& name) const
    {
        ryn::LogContext* context = m_model.context();
        if (context && context->getChannelsModel())
            return context->getChannelsModel()->getLabelWithUnits(ryn::ChannelName(name));
        return name;
    }

    std::vector<ulvo::String> distinctGroupNames() const
    {
        std::vector<ulvo::String> names;
        for (const ChannelReportLayer& entry : m_result.layers)
            for (const ChannelReportGroup& group : entry.groups)
                if (std::find(names.begin(), names.end(), group.name) == names.end())
                    names.push_back(group.name);
        return names;
    }

    std::vector<ulvo::String> distinctRowNames(std::int32_t layer) const
    {
        std::vector<ulvo::String> names;
        for (std::size_t e = 0; e < m_result.layers.size(); ++e)
        {
            if (layer >= 0 && static_cast<std::int32_t>(e) != layer)
                continue;
            for (const ChannelReportGroup& group : m_result.layers[e].groups)
                for (const ChannelReportRow& row : group.rows)
                    if (std::find(names.begin(), names.end(), row.name) == names.end())
                        names.push_back(row.name);
        }
        return names;
    }

    const ChannelReportModel& m_model;
    const ChannelReportRequest& m_result;
    const std::vector<ChannelReportAxisItem>& m_items;
    ulvo::ModelGroupedGridAxis& m_axis;
    std::vector<ChannelReportLeaf>& m_leaves;
};

namespace
{

// Narrow formatting: a report formats tens of thousands of cells at once.
ulvo::String fixedText(double value, int decimals)
{
    char text[400];
    const char* const written =
        ryn::fixedDigits(text, text + sizeof text, value, std::clamp(decimals, 0, 20));
    const char* const end = written ? written : text;
    // Widened here: the toolkit's ASCII conversion costs more than the digits.
    wchar_t wide[sizeof text];
    std::copy(static_cast<const char*>(text), end, wide);
    return ulvo::String(wide, static_cast<std::size_t>(end - text));
}

ryn::TimeRange groupSpan(const ChannelReportGroup& group)
{
    if (group.rows.empty())
        return {0, 0};
    return orderedRange(group.rows.front().start, group.rows.back().end);
}

ryn::TimeRange layerSpan(const ChannelReportLayer& entry)
{
    if (entry.groups.empty() || entry.groups.front().rows.empty() || entry.groups.back().rows.empty())
        return {0, 0};
    return orderedRange(entry.groups.front().rows.front().start, entry.groups.back().rows.back().end);
}

template<class Leaf>
const ChannelReportGroup* findGroup(const ChannelReportLayer& entry, const Leaf& leaf)
{
    if (leaf.group >= 0)
        return leaf.group < static_cast<std::int32_t>(entry.groups.size())
                   ? &entry.groups[static_cast<std::size_t>(leaf.group)]
                   : nullptr;
    for (const ChannelReportGroup& group : entry.groups)
        if (group.name == leaf.groupName)
            return &group;
    return nullptr;
}

template<class Leaf>
const ChannelReportRow* findRow(const ChannelReportGroup& group, const Leaf& leaf)
{
    if (leaf.row >= 0)
        return leaf.row < static_cast<std::int32_t>(group.rows.size())
                   ? &group.rows[static_cast<std::size_t>(leaf.row)]
                   : nullptr;
    for (const ChannelReportRow& row : group.rows)
        if (row.name == leaf.rowName)
            return &row;
    return nullptr;
}

// A row leaf and a column leaf as one position; the names stay in the leaves.
struct MergedLeaf
{
    std::int32_t channel;
    std::int32_t layer;
    std::int32_t statistic;
    std::int32_t group;
    const ulvo::String& groupName;
    std::int32_t row;
    const ulvo::String& rowName;
};

MergedLeaf merged(const ChannelReportLeaf& column, const ChannelReportLeaf& row)
{
    const auto pick = [](std::int32_t a, std::int32_t b) { return a >= 0 ? a : b; };
    return {pick(column.channel, row.channel),
            pick(column.layer, row.layer),
            pick(column.statistic, row.statistic),
            pick(column.group, row.group),
            column.groupName.empty() ? row.groupName : column.groupName,
            pick(column.row, row.row),
            column.rowName.empty() ? row.rowName : column.rowName};
}

// The time a statistic belongs to; the largest time for those that have none.
std::int64_t timePointOf(int k, const ryn::SegmentStats& s)
{
    switch (k)
    {
    case StatMin:
    case StatTimeAtMin:
    case StatDistanceAtMin:
        return s.minimumTime;
    case StatMax:
    case StatTimeAtMax:
    case StatDistanceAtMax:
        return s.maximumTime;
    case StatStart:
    case StatTimeStart:
    case StatDistanceStart:
        return s.startTime;
    case StatEnd:
    case StatTimeEnd:
    case StatDistanceEnd:
        return s.endTime;
    default:
        return std::numeric_limits<std::int64_t>::max();
    }
}

} // namespace

void ChannelReportModel::onResult()
{
    m_worker->getResult(m_result);
    m_maskUnion = 0;
    m_largestStatCount = 0;
    m_statTotal = 0;
    for (const ChannelReportChannel& channel : m_result.channels)
    {
        m_maskUnion |= channel.mask;
        m_largestStatCount = std::max(m_largestStatCount, statMaskCount(channel.mask));
        m_statTotal += statMaskCount(channel.mask);
    }
    ChannelReportHeaderBuilder(*this, m_request.options.colAxis, m_columnAxis, m_columnLeaves).build();
    m_columnAxis.reset();
    ChannelReportHeaderBuilder(*this, m_request.options.rowAxis, m_rowAxis, m_rowLeaves).build();
    m_rowAxis.reset();
    buildGrid();
    reset();
    laidOut();
}

ChannelReportModel::CellFormat ChannelReportModel::cellFormat(const ChannelReportLayer& entry,
                                                              const ulvo::String& channelName) const
{
    CellFormat format;
    format.channel = channelName;
    format.decimals = channelDecimals(channelName);
    ryn::LogFile* file = entry.layer ? entry.layer->getLogFile() : nullptr;
    if (const ryn::LogChannelPtr channel = file ? file->findChannel(channelName) : ryn::LogChannelPtr())
        format.info = channel->getInfo();
    if (m_context && m_context->getChannelsModel())
        format.alarms = m_context->getChannelsModel()->getAlarms(ryn::ChannelName(channelName));
    return format;
}

void ChannelReportModel::buildGrid()
{
    // The channel's definition, decimals and limits are looked up once per layer and channel.
    std::map<std::pair<std::int32_t, std::int32_t>, CellFormat> formats;
    m_grid.assign(m_rowLeaves.size(), std::vector<ChannelReportGridCell>(m_columnLeaves.size()));
    for (std::size_t r = 0; r < m_rowLeaves.size(); ++r)
        for (std::size_t c = 0; c < m_columnLeaves.size(); ++c)
        {
            const MergedLeaf leaf = merged(m_columnLeaves[c], m_rowLeaves[r]);
            if (leaf.channel < 0 || leaf.layer < 0 || leaf.statistic < 0 ||
                leaf.channel >= static_cast<std::int32_t>(m_result.channels.size()) ||
                leaf.layer >= static_cast<std::int32_t>(m_result.layers.size()))
                continue;
            const ChannelReportChannel& channel = m_result.channels[static_cast<std::size_t>(leaf.channel)];
            if (!statMaskTest(channel.mask, leaf.statistic))
                continue;
            const ChannelReportLayer& entry = m_result.layers[static_cast<std::size_t>(leaf.layer)];
            const ChannelReportGroup* group = findGroup(entry, leaf);
            const ChannelReportRow* row = group ? findRow(*group, leaf) : nullptr;
            if (!row || static_cast<std::size_t>(leaf.channel) >= row->cells.size())
                continue;
            const ChannelReportCell& source = row->cells[static_cast<std::size_t>(leaf.channel)];
            ChannelReportGridCell& cell = m_grid[r][c];
            const auto key = std::make_pair(leaf.layer, leaf.channel);
            auto found = formats.find(key);
            if (found == formats.end())
                found = formats.emplace(key, cellFormat(entry, channel.name)).first;
            formatCell(cell, leaf.statistic, source, found->second);
            cell.flags = ChannelReportGridCell::HasValue;
            if (statMaskTest(source.minMask, leaf.statistic))
                cell.flags |= ChannelReportGridCell::ReportMin;
            if (statMaskTest(source.maxMask, leaf.statistic))
                cell.flags |= ChannelReportGridCell::ReportMax;
            cell.rowRange = orderedRange(row->start, row->end);
            cell.groupRange = groupSpan(*group);
            cell.layerRange = layerSpan(entry);
            cell.source = &source;
            cell.statistic = leaf.statistic;
        }
    markGridExtremes();
}

void ChannelReportModel::markGridExtremes()
{
    using Cell = ChannelReportGridCell;
    const auto mark = [](std::vector<Cell*>& line, std::uint32_t minFlag, std::uint32_t maxFlag)
    {
        std::optional<ulvocom::Var> least;
        std::optional<ulvocom::Var> most;
        for (Cell* cell : line)
        {
            const ulvocom::Var value = cell->source->stat(cell->statistic);
            if (!least || value < *least)
                least = value;
            if (!most || value > *most)
                most = value;
        }
        for (Cell* cell : line)
        {
            const ulvocom::Var value = cell->source->stat(cell->statistic);
            if (value == *least)
                cell->flags |= minFlag;
            if (value == *most)
                cell->flags |= maxFlag;
        }
    };
    // A "-" is no extreme of its row or column.
    const auto shown = [](const Cell& cell)
    { return (cell.flags & Cell::HasValue) != 0 && cell.source->hasValue(cell.statistic); };
    std::vector<Cell*> line;
    for (auto& row : m_grid)
    {
        line.clear();
        for (Cell& cell : row)
            if (shown(cell))
                line.push_back(&cell);
        mark(line, Cell::RowMin, Cell::RowMax);
    }
    for (std::size_t c = 0; c < m_columnLeaves.size(); ++c)
    {
        line.clear();
        for (auto& row : m_grid)
            if (shown(row[c]))
                line.push_back(&row[c]);
        mark(line, Cell::ColumnMin, Cell::ColumnMax);
    }
}

void ChannelReportModel::formatCell(ChannelReportGridCell& out, int k, const ChannelReportCell& cell,
                                    const CellFormat& format) const
{
    out.timePoint = timePointOf(k, cell.stats);
    out.alarm = 0;
    if (!cell.hasValue(k))
    {
        out.text = ryn::noValueText();
        return;
    }
    const ulvocom::Var value = cell.stat(k);
    const int decimals = format.decimals;
    const auto alarmOf = [&](const ulvocom::Var& v)
    { return m_context && m_context->getChannelsModel() ? static_cast<int>(format.alarms.test(v)) : 0; };
    switch (k)
    {
    case StatMin:
    case StatMax:
    case StatStart:
    case StatEnd:
    case StatChange:
        out.text =
            format.info ? format.info->formatValue(value, decimals) : fixedText(value.toDouble(), decimals);
        out.alarm = alarmOf(value);
        break;
    case StatMean:
    case StatStdDev:
        out.text = fixedText(value.toDouble(), decimals == 0 ? 1 : decimals);
        out.alarm = alarmOf(value);
        break;
    case StatSamples:
        out.text = ulvo::String::FromAscii(std::to_string(value.signedPayload()).c_str());
        break;
    case StatTimeStart:
    case StatTimeEnd:
    case StatTimeDelta:
    case StatTimeAtMin:
    case StatTimeAtMax:
        out.text = ryn::formatLogTime(ryn::TimeValue(value.signedPayload()), -1);
        break;
    default:
        out.text = fixedText(value.toDouble(), 1);
        break;
    }
}
