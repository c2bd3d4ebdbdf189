/*
 * Keeps the table of channel names against layers, with the values at the cursor. rebuild gathers
 * the channels of the log files, links them to their property records, detects renames by
 * identity, and then sets the rows, ranges, units and the number of layer value sets.
 * refreshCursorValues only refills those sets, so it depends on the sizes rebuild left. The text
 * and value lookups read the rows and the sets. Much of the state is kept between passes, so that
 * an unchanged channel list costs comparisons instead of new strings and index entries.
 */
#include "log_channelsmodel.h"

#include "log_channelinfo.h"
#include "log_logcontext.h"

#include "ulvo_stringarg.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <unordered_set>

namespace ryn
{

namespace
{

// Leaves the name out: the callers have either matched it already or set it themselves, so the
// frequent case copies no text.
void takeValue(CursorChannelValue& stored, const CursorChannelValue& value)
{
    stored.rawValue = value.rawValue;
    stored.value = value.value;
    stored.displayValue = value.displayValue;
    stored.rawWidth = value.rawWidth;
    stored.maths = value.maths;
    stored.firstLayerOnly = value.firstLayerOnly;
}

// As ChannelName::isHidden, without a copy of the text.
bool isHiddenName(const ulvo::String& name)
{
    return !name.empty() && name[0] == L'~';
}

// Uuid's own order (its bytes in turn), read as two big-endian words: sorting thousands of
// identities then costs no byte loops.
std::pair<std::uint64_t, std::uint64_t> identityWords(const ulvo::Uuid& id)
{
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::memcpy(&high, id.data(), sizeof high);
    std::memcpy(&low, id.data() + sizeof high, sizeof low);
    // The first byte has to weigh most. The bytes 01 00 00 00 00 00 00 00 load as 1 on a
    // little-endian machine, and the swap makes that 0x0100000000000000.
    if constexpr (std::endian::native == std::endian::little)
        return {__builtin_bswap64(high), __builtin_bswap64(low)};
    return {high, low};
}

} // namespace

// The index may still hold names from an earlier fill. An entry counts only if its slot lies below
// m_count and still carries the name; a slot may since have been given to another channel.
const CursorChannelValue* ChannelsModel::LayerValues::find(const ulvo::String& name) const
{
    const auto found = m_index.find(name);
    if (found == m_index.end() || found->second >= m_count)
        return nullptr;
    const CursorChannelValue& value = m_values[found->second];
    return sameChannelText(value.name, name) ? &value : nullptr;
}

// Stores a value under its name, with the position in the source record as a guess at the slot. A
// name occurring twice keeps one slot, and the later value wins.
void ChannelsModel::LayerValues::put(const CursorChannelValue& value, std::size_t position)
{
    if (position < m_count && sameChannelText(m_values[position].name, value.name))
    {
        takeValue(m_values[position], value);
        return;
    }
    // Fast path for a fill that repeats the last one: the slot already has the name and the index
    // already points here, so only the count moves.
    if (m_inOrder && position == m_count && position < m_kept &&
        sameChannelText(m_values[position].name, value.name))
    {
        takeValue(m_values[position], value);
        ++m_count;
        return;
    }
    // One departure from the old order ends the fast path. With old slots A, B, C and new values
    // C, B, C, the first C takes slot 0; without this flag the last C would match old slot 2 and
    // become live twice, while the index still led to slot 0 and the older value.
    m_inOrder = false;
    // One lookup serves both: the live slot of the name, else the hint to point at the new one.
    const auto hint = m_index.find(value.name);
    if (hint != m_index.end() && hint->second < m_count &&
        sameChannelText(m_values[hint->second].name, value.name))
    {
        takeValue(m_values[hint->second], value);
        return;
    }
    // Reuses a slot left from an earlier fill, copying the text only if it differs. The former
    // name's index entry is not removed, which is why lookups compare the name as well.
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
    if (hint != m_index.end())
        hint->second = m_count;
    else
        m_index.emplace(value.name, m_count);
    ++m_count;
}

ChannelsModel::ChannelsModel(LogContext* context) : m_context(context)
{
    if (m_context)
        m_context->addHandler(this);
    rebuild();
}

ChannelsModel::~ChannelsModel() = default;

// Column 0 is the channel name and column c shows layer c - 1, so two layers give three columns.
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

// Gives the empty text for a row out of range or a role other than RoleText. m_scratch is
// overwritten by the next call, so the result is returned by value.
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
    return found == m_rowIndex.end() ? nullptr : &element(found->second.row);
}

ulvo::ModelIndex ChannelsModel::findRow(const ChannelName& name) const
{
    const auto found = m_rowIndex.find(name);
    return found == m_rowIndex.end() ? ulvo::ModelIndex::invalid : ulvo::ModelIndex(found->second.row, 0);
}

// Returns 0.0 both for a true zero and for a missing value; hasCursorValue tells whether there is
// one. The live file is checked first because a stored value can outlast its layer's file until
// the next refresh.
double ChannelsModel::cursorValue(const ChannelName& name, unsigned layer) const
{
    if (!layerHasLiveFile(static_cast<int>(layer)))
        return 0.0;
    const CursorChannelValue* value = valueIn(name, static_cast<int>(layer));
    return value ? value->displayValue.toDouble() : 0.0;
}

bool ChannelsModel::hasCursorValue(const ChannelName& name, int layer) const
{
    if (!layerLogFile(layer))
        return false;
    const CursorChannelValue* value = valueIn(name, layer);
    // A value marked firstLayerOnly counts as present on layer 0 alone.
    return value && !(value->firstLayerOnly && layer != 0);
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

// Entries follow the non-null files in context order, so an entry's index differs from the file
// number once a null file was skipped. With loadedOnly false, unloaded files get an entry too, and
// callers must test its loaded flag.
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

// Null covers four cases: no context, a negative layer, no such layer, or a layer without a file.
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
    // Names and order must both match, since the index stores row numbers: A, B becoming B, A
    // needs a new index.
    const bool same = rows.size() == m_indexedRows.size() &&
                      std::equal(rows.begin(), rows.end(), m_indexedRows.begin(),
                                 [](const ChannelName& row, const ChannelName* key) { return row == *key; });
    if (!same)
    {
        // m_indexedRows points at the keys inside m_rowIndex, so the two must be cleared together.
        m_rowIndex.clear();
        m_indexedRows.clear();
        m_rangeTargets.clear();
        for (std::size_t row = 0; row < rows.size(); ++row)
        {
            const auto indexed = m_records.find(rows[row]);
            const auto entry = m_rowIndex.emplace(
                rows[row],
                RowEntry{static_cast<int>(row), indexed == m_records.end() ? nullptr : indexed->second});
            m_indexedRows.push_back(&entry.first->first);
        }
    }
    assign(rows);
}

// Removes a rename whose old name some loaded file still has: that channel lives on, so moving its
// name would be wrong. The names are compared by the channel name rules of the hash and equality
// used here.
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

void ChannelsModel::collectIdentities(const std::vector<std::pair<ulvo::Uuid, const ulvo::String*>>& seen,
                                      Identities& previous)
{
    // Overwriting: the last channel of an identity names it. The places of the survivors in
    // identity order depend on the sequence of identities alone, which rarely changes: they are
    // sorted again only when it does.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> words(seen.size());
    for (std::size_t i = 0; i < seen.size(); ++i)
        words[i] = identityWords(seen[i].first);
    if (words != m_seenWords)
    {
        std::vector<std::size_t> order(seen.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Equal identities are ordered by place, so the last of a run is the one seen last.
        // Identities 5, 3, 5 at places 0, 1, 2 sort to places 1, 0, 2, and the survivors are 1 and
        // 2.
        std::sort(order.begin(), order.end(),
                  [&words](std::size_t a, std::size_t b)
                  { return words[a] != words[b] ? words[a] < words[b] : a < b; });
        m_survivors.clear();
        for (std::size_t i = 0; i < order.size(); ++i)
        {
            if (i + 1 == order.size() || words[order[i + 1]] != words[order[i]])
                m_survivors.push_back(order[i]);
        }
        m_seenWords = std::move(words);
    }
    m_identities.reserve(m_survivors.size());
    // Both lists run in the same order: a name that stayed is moved over from the previous one.
    auto old = previous.begin();
    for (const std::size_t at : m_survivors)
    {
        const auto& [id, name] = seen[at];
        // Skips identities that are gone. This single forward walk relies on previous being sorted
        // by identityWords, as an earlier call left it.
        while (old != previous.end() && identityWords(old->first) < m_seenWords[at])
            ++old;
        if (old != previous.end() && old->first == id && sameChannelText(old->second.text(), *name))
            m_identities.emplace_back(id, std::move(old->second));
        else
            m_identities.emplace_back(id, ChannelName(*name));
    }
}

// Rebuilds everything derived from the context's files. The order of the steps matters:
// identities, rows, ranges, units and value sets are brought up to date before the first signal is
// sent.
void ChannelsModel::rebuild()
{
    Identities previous;
    // Empties m_identities, which collectIdentities appends to, and keeps the old names for
    // detecting renames.
    previous.swap(m_identities);
    if (!m_context)
    {
        m_rowIndex.clear();
        m_indexedRows.clear();
        m_rangeTargets.clear();
        m_recordTargets.clear();
        clear();
        m_layerValues.clear();
        return;
    }
    std::deque<ChannelName> rows;
    // A name has its row once its record carries this pass.
    const std::uint64_t pass = ++m_rowPass;
    RenamePairs renames;
    // Identities and the names they were seen with, in order; the names stay with the
    // definitions in `all` until the identities are built.
    std::vector<std::pair<ulvo::Uuid, const ulvo::String*>> seen;
    CollectedChannels all = collectChannels(false);
    m_recordTargets.resize(all.size());
    for (std::size_t f = 0; f < all.size(); ++f)
    {
        FileChannels& entry = all[f];
        if (!entry.loaded)
            continue;
        std::vector<RecordTarget>& targets = m_recordTargets[f];
        targets.resize(entry.channels.size());
        entry.infos.reserve(entry.channels.size());
        entry.records.reserve(entry.channels.size());
        entry.replaced.assign(entry.channels.size(), false);
        for (std::size_t k = 0; k < entry.channels.size(); ++k)
        {
            const LogChannelPtr& channel = entry.channels[k];
            const LogChannelInfoPtr& info = entry.infos.emplace_back(channel->getInfo());
            ChannelProperties*& known = entry.records.emplace_back(nullptr);
            // The null entries just added stay, so infos and records keep the same index k as
            // channels.
            if (!info)
                continue;
            const ulvo::String& name = info->name;
            const bool hidden = isHiddenName(name);
            // The record is looked up again only when the channel has a different definition
            // object. A hidden name gets no record, and therefore no row and no interpolation.
            if (targets[k].definition != info)
                targets[k] = {info, hidden ? nullptr : &record(name)};
            known = targets[k].record;
            seen.emplace_back(channel->identity(), &name);
            // Once a name has its row in this pass, further channels of that name add neither a
            // row nor a rename. Hidden names have no record to carry the pass, so they are checked
            // for a rename each time.
            if (!known || known->rowPass != pass)
            {
                const auto old = std::lower_bound(
                    previous.begin(), previous.end(), identityWords(channel->identity()),
                    [](const auto& entry, const auto& words) { return identityWords(entry.first) < words; });
                if (old != previous.end() && old->first == channel->identity() &&
                    !sameChannelText(old->second.text(), name))
                    renames.emplace_back(old->second, ChannelName(name));
                // An unlisted definition leaves rowPass alone, so a listed one of the same name in
                // a later file can still create the row.
                if (info->flags.listed && known)
                {
                    known->rowPass = pass;
                    rows.emplace_back(name);
                }
            }
            if (known && applyInterpolation(*channel, *info, *known))
                entry.markReplaced(k);
        }
    }
    // Must come after the loop: it moves names out of previous, which the rename search above
    // still reads.
    collectIdentities(seen, previous);
    dropLiveRenames(renames);
    resetRows(std::move(rows));
    recomputeRanges(nullptr, all);
    applyUnitsAndZeroOffset(all);
    // Sized before the signals, since columnCount depends on it and refreshCursorValues fills no
    // layer beyond it.
    m_layerValues.resize(m_context->getLayers().getActiveLayerCount());
    m_channelsRebuilt();
    refreshCursorValues();
    // Sent last but one, so handlers of a rename meet the new rows and cursor values.
    for (const auto& [oldName, newName] : renames)
        m_channelRenamed(oldName, newName);
    notifyAllChanged();
}

void ChannelsModel::refreshCursorValues()
{
    // A copy of what the logs hold now: a channel removed since goes with its value.
    for (LayerValues& values : m_layerValues)
        values.restart();
    if (m_context)
    {
        const unsigned layers = m_context->getLayers().getActiveLayerCount();
        // Both bounds are needed: the number of active layers may have changed since the last
        // rebuild sized the value sets.
        for (unsigned i = 0; i < layers && i < m_layerValues.size(); ++i)
        {
            LogFile* file = layerLogFile(static_cast<int>(i));
            if (!file)
                continue;
            // The copy reuses the scratch's buffers from the frame before.
            file->getCursorData(m_cursorScratch);
            for (const CursorRecord& record : m_cursorScratch.records)
            {
                // Only the first record whose activeIndex equals the layer is used; the break ends
                // the search. A layer without a file or a matching record stays empty after the
                // restart.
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
