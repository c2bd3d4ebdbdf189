#include "setup_loggedsources.h"

#include "setup_kpsids.h"
#include "setup_referenceindex.h"
#include "setup_schema.h"

#include <algorithm>
#include <utility>

namespace ryn::kps
{

LoggedSources::LoggedSources(const Item& logger, std::vector<Item> logged)
    : m_logged(std::move(logged)), m_targets(m_logged.size()), m_types(m_logged.size(), 0)
{
    const Schema* schema = logger.isAttached() ? logger.compiledSchema() : nullptr;
    m_unitClasses = schema && schema->hasLoggingUnitClasses();
    const ReferenceIndex* index = logger.isAttached() ? ReferenceIndex::activeFor(logger) : nullptr;
    if (!index || m_logged.empty())
        return;
    std::vector<BL5_Item> handles;
    handles.reserve(m_logged.size());
    for (const Item& item : m_logged)
        handles.push_back(item.handle());
    m_targets = index->resolveEach(handles, 1);
    for (std::size_t i = 0; i < m_logged.size(); ++i)
        handles[i] = m_targets[i] ? m_targets[i]->handle() : nullptr;
    std::array<std::uint16_t, kReads> vids{VID_LOGGING_UNIT};
    std::copy(kFieldByteVids.begin(), kFieldByteVids.end(), vids.begin() + 1);
    m_reads.resize(kReads * m_logged.size());
    BL5_readItemValues(handles.data(), static_cast<int>(handles.size()), vids.data(),
                       static_cast<int>(kReads), m_reads.data());
}

const Item* LoggedSources::knownTarget(std::size_t at) const
{
    const std::optional<Item>& target = m_targets[at];
    return target && target->handle() ? &*target : nullptr;
}

ValueReads<5> LoggedSources::fieldValuesOf(std::size_t at) const
{
    return ValueReads<5>(&m_reads[kReads * at + 1]);
}

bool LoggedSources::isLoggingUnit(std::size_t at) const
{
    if (const BL5_ValueRead& flag = m_reads[kReads * at]; flag.size == 1)
        return flag.bytes[0] != 0;
    return m_unitClasses && m_targets[at]->isLoggingUnit();
}

std::vector<ItemPath> LoggedSources::pathsOf(std::size_t at, IssueList* issues)
{
    if (!m_targets[at])
        return sourcesOf(m_logged[at], issues);
    const Item* target = knownTarget(at);
    if (!target)
        return {};
    m_types[at] = target->type();
    std::vector<ItemPath> paths(1);
    ItemPath& path = paths.front();
    path.reserve(2);
    path.push_back(*target);
    if (isLoggingUnit(at))
        return paths;
    const BL5_Item parent = BL5_getParent(target->handle());
    if (!(parent == m_lastParent && parent))
    {
        m_lastParent = parent;
        m_lastSource = sourceThrough(Item(parent));
        m_lastSourceCarries = m_lastSource.isAttached() && carriesSampleFormat(m_lastSource);
    }
    if (m_lastSource.isAttached())
    {
        path.push_back(m_lastSource);
        return paths;
    }
    paths.clear();
    collectSourcePaths(*target, {}, paths, issues);
    return paths;
}

LoggedByteSet LoggedSources::bytesOf(std::size_t at, const ItemPath& path, std::uint32_t size,
                                     std::uint16_t offset, std::uint8_t sourceOrder) const
{
    const Item* target = knownTarget(at);
    const std::uint16_t type = m_types[at];
    // A channel of its own passes the choice to the next item on the path.
    if (!target || path.empty() || !(path.front() == *target) || type == TID_CHANNEL || size == 0)
        return loggedBytes(path, size, offset, sourceOrder);
    return fieldBytes(*target, type, fieldValuesOf(at), size, offset, sourceOrder);
}

bool LoggedSources::carriesFormat(std::size_t at, const Item& item) const
{
    const Item* target = knownTarget(at);
    if (target && item == *target)
        return carriesFormatAsRead(item, m_types[at], fieldValuesOf(at));
    if (m_lastSource.isAttached() && item == m_lastSource)
        return m_lastSourceCarries;
    return carriesSampleFormat(item);
}

} // namespace ryn::kps
