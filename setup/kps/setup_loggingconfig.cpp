/*
 * Lists the log groups whose sources refer to an item or one of its ancestors, rebuilding the list
 * only when it was marked stale.
 */
#include "setup_loggingconfig.h"

#include "setup_kpsids.h"

namespace ryn::kps
{

// The returned reference is to the member list, which a later call refills in place after
// markStale.
const std::vector<Item>& LoggingConfig::logGroups()
{
    if (m_stale)
        recompute();
    return m_groups;
}

void LoggingConfig::recompute()
{
    m_stale = false;
    m_groups.clear();
    const Logger logger = m_item.loggerItem();
    for (int g = 0; g < logger.childCount(TID_LOG_GROUP); ++g)
    {
        const Item group = logger.child(TID_LOG_GROUP, g);
        bool logs = false;
        for (int e = 0; e < group.childCount(TID_SOURCE); ++e)
        {
            const Item logged = group.child(TID_SOURCE, e).reference(1);
            if (!logged.isAttached())
                continue;
            logs = logs || logged == m_item || logged.isAncestorOf(m_item);
        }
        if (logs)
            m_groups.push_back(group);
    }
}

} // namespace ryn::kps
