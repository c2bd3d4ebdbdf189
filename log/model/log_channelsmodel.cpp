/*
 * Builds the rows of a channel list and the cursor values of each layer from the log files of a
 * LogContext. rebuild collects the channels, fills the rows and m_rowIndex, notes the identity of
 * each channel that has an info and sizes m_layerValues; refreshCursorValues then fills one
 * LayerValues per active layer, which cursorValue reads. Column 0 is the channel and column n is
 * layer n - 1. Renames are found by comparing the identities of this rebuild with those of the one
 * before.
 */
#include "log_channelsmodel.h"

#include "log_channelinfo.h"
#include "log_logcontext.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <unordered_set>

namespace ryn
{

namespace
{

// Leaves out the name, which put has already matched or set. A field added to the type must be
// added here too, or a reused slot would keep the old one.
void takeValue(CursorChannelValue& stored, const CursorChannelValue& value)
{
    stored.rawValue = value.rawValue;
    stored.value = value.value;
    stored.displayValue = value.displayValue;
    stored.rawWidth = value.rawWidth;
    stored.maths = value.maths;
    stored.firstLayerOnly = value.firstLayerOnly;
}

} // namespace

const CursorChannelValue* ChannelsModel::LayerValues::find(const ulvo::String& name) const
{
    // m_index can still hold names from an earlier fill, so a hit counts only when its position is
    // below m_count and the slot there bears the name. With m_count 2, an entry pointing to 3 is a
    // miss.
    const auto found = m_index.find(name);
    if (found == m_index.end() || found->second >= m_count)
        return nullptr;
    const CursorChannelValue& value = m_values[found->second];
    return value.name == name ? &value : nullptr;
}

CursorChannelValue* ChannelsModel::LayerValues::slot(const ulvo::String& name)
{
    return const_cast<CursorChannelValue*>(find(name));
}

// position is a guess at the slot: values that come in the same order as last time match at once,
// without a lookup. A repeated name overwrites its first slot, so "a", "b", "a" uses two slots and
// "a" keeps the last value.
void ChannelsModel::LayerValues::put(const CursorChannelValue& value, std::size_t position)
{
    if (position < m_count && m_values[position].name == value.name)
    {
        takeValue(m_values[position], value);
        return;
    }
    if (CursorChannelValue* stored = slot(value.name))
    {
        takeValue(*stored, value);
        return;
    }
    // Slots past m_count are left from an earlier fill; taking one over reuses its storage, and
    // the name is assigned only when it differs.
    if (m_count < m_values.size())
    {
        CursorChannelValue& reused = m_values[m_count];
        if (!(reused.name == value.name))
            reused.name = value.name;
        takeValue(reused, value);
    }
    else
    {
        m_values.push_back(value);
    }
    // Must overwrite, since the name may still have an entry with an old position.
    m_index.insert_or_assign(value.name, m_count);
    ++m_count;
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

// 0.0 stands for no value as well as for a true zero. The file is checked first because
// refreshCursorValues skips a layer without one and leaves its old values in place.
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

ChannelsModel::CollectedChannels ChannelsModel::collectChannels(bool loadedOnly) const
{
    CollectedChannels collected;
    if (!m_context)
        return collected;
    const std::uint64_t n = m_context->getLogFileCount();
    for (std::uint64_t i = 0; i < n; ++i)
    {
        LogFilePtr file(m_context->getLogFile(static_cast<unsigned>(i)));
        if (!file)
            continue;
        const bool loaded = file->isLoaded();
        if (loadedOnly && !loaded)
            continue;
        FileChannels& entry = collected.emplace_back();
        entry.file = std::move(file);
        entry.loaded = loaded;
        entry.file->collectChannels(entry.channels);
    }
    return collected;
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

// Replaces the rows and their index together; findRowName and findRow use the index without
// checking it against the row count, so the two must not drift apart.
void ChannelsModel::resetRows(std::deque<ChannelName> rows)
{
    m_rowIndex.clear();
    for (std::size_t row = 0; row < rows.size(); ++row)
        m_rowIndex.emplace(rows[row], static_cast<int>(row));
    assign(rows);
}

// A rename holds only when no loaded file has the old name any more. If "A" became "B" in one file
// but another still has "A", the pair is dropped.
void ChannelsModel::dropLiveRenames(RenamePairs& renames) const
{
    std::vector<ulvo::String> names;
    for (const LogFilePtr& file : loadedLogFiles())
    {
        if (renames.empty())
            return;
        names.clear();
        file->getChannelNames(names);
        const std::unordered_set<ulvo::String, ChannelNameHash, ChannelNameEqual> live(names.begin(),
                                                                                       names.end());
        std::erase_if(renames, [&live](const auto& pair) { return live.count(pair.first.text()) != 0; });
    }
}

void ChannelsModel::rebuild()
{
    // The previous list is sorted by identity with one entry for each, as the end of the last
    // rebuild left it; the binary search below relies on that.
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
    std::unordered_set<ChannelName, ChannelNameHash, ChannelNameEqual> listed;
    RenamePairs renames;
    CollectedChannels all = collectChannels(false);
    for (FileChannels& entry : all)
    {
        if (!entry.loaded)
            continue;
        entry.infos.reserve(entry.channels.size());
        entry.records.reserve(entry.channels.size());
        for (const LogChannelPtr& channel : entry.channels)
        {
            // infos and records get one entry per channel, null where nothing is known, so the
            // same position fits all three lists.
            const LogChannelInfoPtr& info = entry.infos.emplace_back(channel->getInfo());
            ChannelProperties*& known = entry.records.emplace_back(nullptr);
            if (!info)
                continue;
            const ulvo::String& name = info->name;
            m_identities.emplace_back(channel->identity(), name);
            // The first listed channel with a name makes the row, and later ones of that name add
            // none. A rename is noted when the identity was known under another name.
            if (!listed.contains(name))
            {
                const auto old = std::lower_bound(previous.begin(), previous.end(), channel->identity(),
                                                  [](const auto& entry, const ulvo::Uuid& id)
                                                  { return entry.first < id; });
                if (old != previous.end() && old->first == channel->identity() &&
                    !(old->second.text() == name))
                    renames.emplace_back(old->second, ChannelName(name));
                const ChannelName row(name);
                if (info->flags.listed && !row.isHidden())
                {
                    listed.insert(row);
                    rows.push_back(row);
                }
            }
            if (!name.StartsWith(L"~"))
            {
                known = &record(name);
                applyInterpolation(*channel, *info);
            }
        }
    }
    // Overwriting: the last channel of an identity names it.
    std::stable_sort(m_identities.begin(), m_identities.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Runs backwards so that the last entry of each identity is the one kept, at the end of the
    // vector. A1, A2, B1 leaves A2, B1: last.base() is position 1, and the erase removes what lies
    // before it.
    const auto last = std::unique(m_identities.rbegin(), m_identities.rend(),
                                  [](const auto& a, const auto& b) { return a.first == b.first; });
    m_identities.erase(m_identities.begin(), last.base());
    dropLiveRenames(renames);
    resetRows(std::move(rows));
    recomputeRanges(nullptr, all);
    applyUnits(all);
    applyZeroOffsetToAll(all);
    m_layerValues.resize(m_context->getLayers().getActiveLayerCount());
    for (LayerValues& values : m_layerValues)
        values.clear();
    m_channelsRebuilt();
    refreshCursorValues();
    // Signalled after the rows and cursor values are in place, so a handler looking up the new
    // name sees the new state.
    for (const auto& [oldName, newName] : renames)
        m_channelRenamed(oldName, newName);
    notifyAllChanged();
}

void ChannelsModel::refreshCursorValues()
{
    if (m_context)
    {
        const unsigned layers = m_context->getLayers().getActiveLayerCount();
        // Both limits count, as the layers may have changed since rebuild sized m_layerValues.
        for (unsigned i = 0; i < layers && i < m_layerValues.size(); ++i)
        {
            LogFile* file = layerLogFile(static_cast<int>(i));
            if (!file)
                continue;
            // The copy reuses the scratch's buffers from the frame before.
            file->getCursorData(m_cursorScratch);
            // A file's cursor data can hold records of several layers; the first one for this
            // layer is used.
            for (const CursorRecord& record : m_cursorScratch.records)
            {
                if (record.activeIndex != static_cast<std::int64_t>(i))
                    continue;
                for (std::size_t k = 0; k < record.values.size(); ++k)
                    m_layerValues[i].put(record.values[k], k);
                break;
            }
        }
    }
    m_cursorValuesChanged();
}

} // namespace ryn
