/*
 * Resolves the targets of a logger's logged items and reads their values in bulk, then answers
 * from those tables which paths lead to a source and which bytes are logged. Tables are indexed by
 * the logged item's position; a target that could not be resolved sends its questions to the
 * item-by-item functions of the log groups code. quietPathsOf has to run for a position before
 * bytesOf and carriesFormat, since it records the target's type and fills the Recent they rely on.
 */
#include "setup_loggedsources.h"

#include "setup_kpsids.h"
#include "setup_referenceindex.h"
#include "setup_schema.h"

#include "ulvo_helperthreads.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace ryn::kps
{

namespace
{

// Items a helper reads at a time: enough to outweigh taking a task.
constexpr std::size_t kLsItemsPerTask = 512;

} // namespace

LoggedSources::LoggedSources(const Item& logger, std::vector<Item> logged, ulvo::HelperThreads* helpers)
    : m_logged(std::move(logged)), m_targets(m_logged.size()), m_types(m_logged.size(), 0)
{
    // A detached logger gets neither schema nor index, so its targets stay unresolved and pathsOf
    // works through sourcesOf.
    const Schema* schema = logger.isAttached() ? logger.compiledSchema() : nullptr;
    m_unitClasses = schema && schema->hasLoggingUnitClasses();
    const ReferenceIndex* index = logger.isAttached() ? ReferenceIndex::activeFor(logger) : nullptr;
    if (!index || m_logged.empty())
        return;
    m_readsAnywhere = schema && !m_unitClasses;
    m_reads.resize(kReads * m_logged.size());
    // Rounds up: 512 items make one task, read right here, while 1025 make three, the last with a
    // single item.
    const std::size_t tasks = (m_logged.size() + kLsItemsPerTask - 1) / kLsItemsPerTask;
    if (!helpers || tasks < 2)
    {
        readTargets(*index, 0, m_logged.size());
        return;
    }
    // Each task fills its own places, so the answers are those of one read of all.
    std::vector<std::exception_ptr> failures(tasks);
    helpers->run(tasks,
                 [this, index, &failures](std::size_t task)
                 {
                     // A failure is kept in the task's own slot and rethrown after the run, the
                     // lowest task number first.
                     try
                     {
                         readTargets(*index, task * kLsItemsPerTask,
                                     std::min(m_logged.size(), (task + 1) * kLsItemsPerTask));
                     }
                     catch (...)
                     {
                         failures[task] = std::current_exception();
                     }
                 });
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

void LoggedSources::readTargets(const ReferenceIndex& index, std::size_t from, std::size_t to)
{
    std::vector<BL5_Item> handles;
    handles.reserve(to - from);
    // Positions in `handles` match positions in the range throughout, which lets the answers go
    // back by index.
    for (std::size_t i = from; i < to; ++i)
        handles.push_back(m_logged[i].handle());
    std::vector<std::optional<Item>> targets = index.resolveEach(handles, 1);
    for (std::size_t i = 0; i < targets.size(); ++i)
    {
        // The list is reused for the targets' handles. An unresolved target leaves null in its
        // place instead of being skipped, or later rows of m_reads would belong to the wrong item.
        handles[i] = targets[i] ? targets[i]->handle() : nullptr;
        m_targets[from + i] = std::move(targets[i]);
    }
    // One row is six values: item 2 has m_reads[12] to m_reads[17], with its field values from 13
    // on.
    std::array<std::uint16_t, kReads> vids{VID_LOGGING_UNIT};
    std::copy(kFieldByteVids.begin(), kFieldByteVids.end(), vids.begin() + 1);
    BL5_readItemValues(handles.data(), static_cast<int>(handles.size()), vids.data(),
                       static_cast<int>(kReads), &m_reads[kReads * from]);
}

const Item* LoggedSources::knownTarget(std::size_t at) const
{
    // Unresolved and resolved to nothing both give null here; callers that must tell them apart
    // test m_targets itself.
    const std::optional<Item>& target = m_targets[at];
    return target && target->handle() ? &*target : nullptr;
}

ValueReads<5> LoggedSources::fieldValuesOf(std::size_t at) const
{
    return ValueReads<5>(&m_reads[kReads * at + 1]);
}

bool LoggedSources::isLoggingUnit(std::size_t at) const
{
    // A flag stored on the target wins. Only without one is the schema asked, and only if it has
    // logging unit classes; the target must be resolved by then.
    if (const BL5_ValueRead& flag = m_reads[kReads * at]; flag.size == 1)
        return flag.bytes[0] != 0;
    return m_unitClasses && m_targets[at]->isLoggingUnit();
}

std::vector<ItemPath> LoggedSources::pathsOf(std::size_t at, IssueList* issues)
{
    // Uses the shared m_recent, so unlike quietPathsOf this is for one thread at a time.
    if (std::optional<std::vector<ItemPath>> paths = quietPathsOf(at, m_recent))
        return std::move(*paths);
    if (!m_targets[at])
        return sourcesOf(m_logged[at], issues);
    std::vector<ItemPath> paths;
    // The target is not null here: a missing one already got an empty list from quietPathsOf.
    collectSourcePaths(*knownTarget(at), {}, paths, issues);
    return paths;
}

std::optional<std::vector<ItemPath>> LoggedSources::quietPathsOf(std::size_t at, Recent& recent)
{
    if (!m_targets[at])
        return std::nullopt;
    const Item* target = knownTarget(at);
    // An empty list is a final answer, no path at all, whereas nullopt tells the caller to search.
    if (!target)
        return std::vector<ItemPath>{};
    m_types[at] = target->type();
    std::vector<ItemPath> paths(1);
    ItemPath& path = paths.front();
    path.reserve(2);
    path.push_back(*target);
    // A logging unit is its own source and is not put on the path twice.
    if (isLoggingUnit(at))
        return paths;
    const BL5_Item parent = BL5_getParent(target->handle());
    if (!(parent == recent.parent && parent))
    {
        recent.parent = parent;
        recent.source = sourceThrough(Item(parent));
        recent.sourceCarries = recent.source.isAttached() && carriesSampleFormat(recent.source);
    }
    // Without a source through the parent, input references must be followed, and those can run
    // into a circle that has to be reported.
    if (!recent.source.isAttached())
        return std::nullopt;
    path.push_back(recent.source);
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

bool LoggedSources::carriesFormat(std::size_t at, const Item& item, const Recent& recent) const
{
    const Item* target = knownTarget(at);
    // Values already read serve the target, and the cached answer serves its source; other items
    // are read from storage.
    if (target && item == *target)
        return carriesFormatAsRead(item, m_types[at], fieldValuesOf(at));
    if (recent.source.isAttached() && item == recent.source)
        return recent.sourceCarries;
    return carriesSampleFormat(item);
}

} // namespace ryn::kps
