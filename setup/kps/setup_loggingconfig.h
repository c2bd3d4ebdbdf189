#pragma once
// Which log groups log an item, directly or through one of its ancestors. Marked stale when the
// setup changes; worked out again on its next use.
#include "setup_item.h"

#include <vector>

namespace ryn::kps
{

class LoggingConfig
{
public:
    explicit LoggingConfig(const Item& item) : m_item(item) {}

    const Item& item() const { return m_item; }
    // In the logger item's order of its log groups.
    const std::vector<Item>& logGroups();
    void markStale() { m_stale = true; }
    bool isStale() const { return m_stale; }

private:
    void recompute();

    Item m_item;
    bool m_stale = true;
    std::vector<Item> m_groups;
};

} // namespace ryn::kps
