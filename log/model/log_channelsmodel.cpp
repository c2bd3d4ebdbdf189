#include "log_channelsmodel.h"

#include "log_channelinfo.h"
#include "log_logcontext.h"

#include "ulvo_stringarg.h"

#include <unordered_set>

namespace ryn
{

const CursorChannelValue* ChannelsModel::LayerValues::find(const ulvo::String& name) const
{
    const auto found = m_index.find(name);
    return found == m_index.end() ? nullptr : &m_values[found->second];
}

void ChannelsModel::LayerValues::put(const CursorChannelValue& value)
{
    const auto [found, added] = m_index.try_emplace(value.name, m_values.size());
    if (added)
    {
        m_values.push_back(value);
        return;
    }
    CursorChannelValue& stored = m_values[found->second];
    stored.rawValue = value.rawValue;
    stored.value = value.value;
    stored.displayValue = value.displayValue;
    stored.rawWidth = value.rawWidth;
    stored.maths = value.maths;
    stored.firstLayerOnly = value.firstLayerOnly;
}

ChannelsModel::ChannelsModel(LogContext* context) : m_context(context)
{
    if (m_context)
        m_context->addHandler(this);
    rebuild();
}

ChannelsModel::~ChannelsModel() = default;

int ChannelsModel::columnCount(const ulvo::ModelIndex&) const
{
    return 1 + static_cast<int>(m_layerValues.size());
}

ulvo::String ChannelsModel::columnHeaderText(int column, const ulvo::ModelIndex&) const
{
    if (column == 0)
        return ulvo::translate(L"Channel");
    if (column < 1 || !m_context)
        return {};
    const Layer* layer = m_context->getLayers().getLayer(static_cast<unsigned>(column - 1));
    return layer ? layer->getName() : ulvo::String();
}

ulvo::String ChannelsModel::text(const ulvo::ModelIndex& index, int role) const
{
    const ChannelName* name = rowNamePtr(index.row());
    if (!name || role != ulvo::RoleText)
        return {};
    // The texts read and create records; the model stays the same to its viewers.
    auto& self = const_cast<ChannelsModel&>(*this);
    if (index.column() == 0)
        self.labelText(m_scratch, *name);
    else
        self.cursorValueText(m_scratch, *name, index.column() - 1);
    return m_scratch;
}

const ChannelName& ChannelsModel::rowName(int row) const
{
    const ChannelName* name = rowNamePtr(row);
    return name ? *name : ChannelName::none();
}

const ChannelName* ChannelsModel::rowNamePtr(int row) const
{
    return row >= 0 && row < count() ? &element(row) : nullptr;
}

const ChannelName* ChannelsModel::findRowName(const ChannelName& name) const
{
    const auto found = m_rowIndex.find(name);
    return found == m_rowIndex.end() ? nullptr : &element(found->second);
}

ulvo::ModelIndex ChannelsModel::findRow(const ChannelName& name) const
{
    const auto found = m_rowIndex.find(name);
    return found == m_rowIndex.end() ? ulvo::ModelIndex::invalid : ulvo::ModelIndex(found->second, 0);
}

double ChannelsModel::cursorValue(const ChannelName& name, unsigned layer) const
{
    if (!layerHasLiveFile(static_cast<int>(layer)))
        return 0.0;
    const CursorChannelValue* value = valueIn(name, static_cast<int>(layer));
    return value ? value->displayValue.toDouble() : 0.0;
}

void ChannelsModel::notifyContextChanged()
{
    if (m_context)
        m_context->notifyChanged();
}

LogChannelPtr ChannelsModel::findChannel(const ChannelName& name) const
{
    return m_context ? m_context->findChannel(name.text()) : LogChannelPtr();
}

std::vector<LogFilePtr> ChannelsModel::loadedLogFiles() const
{
    std::vector<LogFilePtr> files;
    if (!m_context)
        return files;
    const std::uint64_t n = m_context->getLogFileCount();
    for (std::uint64_t i = 0; i < n; ++i)
    {
        LogFilePtr file(m_context->getLogFile(static_cast<unsigned>(i)));
        if (file && file->isLoaded())
            files.push_back(std::move(file));
    }
    return files;
}

LogFile* ChannelsModel::layerLogFile(int layer) const
{
    if (!m_context || layer < 0)
        return nullptr;
    const Layer* found = m_context->getLayers().getLayer(static_cast<unsigned>(layer));
    return found ? found->getLogFile() : nullptr;
}

bool ChannelsModel::layerHasLiveFile(int layer) const
{
    return layer >= 0 && static_cast<std::size_t>(layer) < m_layerValues.size() && layerLogFile(layer);
}

const CursorChannelValue* ChannelsModel::valueIn(const ChannelName& name, int layer) const
{
    if (layer < 0 || static_cast<std::size_t>(layer) >= m_layerValues.size())
        return nullptr;
    return m_layerValues[static_cast<std::size_t>(layer)].find(name.text());
}

void ChannelsModel::resetRows(std::deque<ChannelName> rows)
{
    m_rowIndex.clear();
    for (std::size_t row = 0; row < rows.size(); ++row)
        m_rowIndex.emplace(rows[row], static_cast<int>(row));
    assign(rows);
}

void ChannelsModel::dropLiveRenames(RenamePairs& renames) const
{
    std::vector<ulvo::String> names;
    for (const LogFilePtr& file : loadedLogFiles())
    {
        if (renames.empty())
            return;
        names.clear();
        file->getChannelNames(names);
        const std::unordered_set<ulvo::String, ulvo::StringHash> live(names.begin(), names.end());
        std::erase_if(renames, [&live](const auto& pair) { return live.count(pair.first.text()) != 0; });
    }
}

void ChannelsModel::rebuild()
{
    Identities previous;
    previous.swap(m_identities);
    if (!m_context)
    {
        m_rowIndex.clear();
        clear();
        m_layerValues.clear();
        return;
    }
    std::deque<ChannelName> rows;
    std::unordered_set<ChannelName, ChannelNameHash> listed;
    RenamePairs renames;
    std::vector<LogChannelPtr> channels;
    for (const LogFilePtr& file : loadedLogFiles())
    {
        channels.clear();
        file->collectChannels(channels);
        for (const LogChannelPtr& channel : channels)
        {
            const LogChannelInfoPtr info = channel->getInfo();
            if (!info)
                continue;
            const ChannelName name(info->name);
            m_identities[channel->identity()] = name;
            if (!listed.contains(name))
            {
                const auto old = previous.find(channel->identity());
                if (old != previous.end() && !(old->second == name))
                    renames.emplace_back(old->second, name);
                if (info->flags.listed && !name.isHidden())
                {
                    listed.insert(name);
                    rows.push_back(name);
                }
            }
            applyInterpolation(*channel);
        }
    }
    dropLiveRenames(renames);
    const std::vector<ChannelName> rowNames(rows.begin(), rows.end());
    resetRows(std::move(rows));
    recomputeRanges(rowNames);
    applyUnits();
    applyZeroOffsetToAll();
    m_layerValues.assign(m_context->getLayers().getActiveLayerCount(), LayerValues());
    m_channelsRebuilt();
    refreshCursorValues();
    for (const auto& [oldName, newName] : renames)
        m_channelRenamed(oldName, newName);
    notifyAllChanged();
}

void ChannelsModel::refreshCursorValues()
{
    if (m_context)
    {
        const unsigned layers = m_context->getLayers().getActiveLayerCount();
        CursorData data;
        for (unsigned i = 0; i < layers && i < m_layerValues.size(); ++i)
        {
            LogFile* file = layerLogFile(static_cast<int>(i));
            if (!file)
                continue;
            file->getCursorData(data);
            for (const CursorRecord& record : data.records)
            {
                if (record.activeIndex != static_cast<std::int64_t>(i))
                    continue;
                for (const CursorChannelValue& value : record.values)
                    m_layerValues[i].put(value);
                break;
            }
        }
    }
    m_cursorValuesChanged();
}

} // namespace ryn
