#include "ulvo_modelgroupedgridaxis.h"

#include <algorithm>
#include <climits>

namespace ulvo
{

namespace
{

int groupedAxisCount(std::uint64_t value)
{
    return static_cast<int>(std::min<std::uint64_t>(value, INT_MAX));
}

} // namespace

ModelGroupedGridAxis::ModelGroupedGridAxis(bool levelsAsRows) : m_levelsAsRows(levelsAsRows) {}

int ModelGroupedGridAxis::extentCount() const
{
    return groupedAxisCount(m_extent);
}

int ModelGroupedGridAxis::rowCount(const ModelIndex&) const
{
    return m_levelsAsRows ? groupedAxisCount(m_levels.size()) : extentCount();
}

int ModelGroupedGridAxis::columnCount(const ModelIndex&) const
{
    return m_levelsAsRows ? extentCount() : groupedAxisCount(m_levels.size());
}

// Only the first item of a group finds it.
const ModelGroupedGridAxis::Group* ModelGroupedGridAxis::groupAt(const ModelIndex& index) const
{
    const int level = m_levelsAsRows ? index.row() : index.column();
    const int item = m_levelsAsRows ? index.column() : index.row();
    if (level < 0 || item < 0 || static_cast<std::size_t>(level) >= m_levels.size())
        return nullptr;
    const std::deque<Group>& groups = m_levels[static_cast<std::size_t>(level)];
    const auto found =
        std::lower_bound(groups.begin(), groups.end(), static_cast<std::uint64_t>(item),
                         [](const Group& group, std::uint64_t start) { return group.start < start; });
    return found != groups.end() && found->start == static_cast<std::uint64_t>(item) ? &*found : nullptr;
}

String ModelGroupedGridAxis::text(const ModelIndex& index, int role) const
{
    const Group* group = groupAt(index);
    if (!group)
        return String();
    if (role == RoleText)
        return group->text;
    if (role == RoleToolTip)
        return group->toolTip;
    return String();
}

Variant ModelGroupedGridAxis::data(const ModelIndex& index, int role) const
{
    if (role == RoleIcon)
    {
        if (const Group* group = groupAt(index))
            return Variant(group->icon);
    }
    return Model::data(index, role);
}

int ModelGroupedGridAxis::spanAt(const ModelIndex& index) const
{
    const Group* group = groupAt(index);
    return group ? groupedAxisCount(group->span) : 0;
}

int ModelGroupedGridAxis::columnSpan(const ModelIndex& index) const
{
    return m_levelsAsRows ? spanAt(index) : 1;
}

int ModelGroupedGridAxis::rowSpan(const ModelIndex& index) const
{
    return m_levelsAsRows ? 1 : spanAt(index);
}

void ModelGroupedGridAxis::setLevelCount(std::size_t count)
{
    m_levels.resize(count);
    updateExtent();
}

ModelGroupedGridAxis::Group* ModelGroupedGridAxis::appendGroup(int level, std::uint64_t span)
{
    if (level < 0 || static_cast<std::size_t>(level) >= m_levels.size())
        return nullptr;
    std::deque<Group>& groups = m_levels[static_cast<std::size_t>(level)];
    Group group;
    group.start = groups.empty() ? 0 : groups.back().start + groups.back().span;
    group.span = span;
    groups.push_back(group);
    updateExtent();
    return &groups.back();
}

ModelGroupedGridAxis::Group* ModelGroupedGridAxis::addGroup(int level, std::uint64_t span)
{
    Group* group = appendGroup(level, span);
    if (group)
        notifyAllChanged();
    return group;
}

// The text is in place before the views hear of the group: a view that rebuilds the axis from
// its slot must not leave the group behind the returned pointer gone.
ModelGroupedGridAxis::Group* ModelGroupedGridAxis::addGroup(const String& text, int level, std::uint64_t span)
{
    Group* group = appendGroup(level, span);
    if (!group)
        return nullptr;
    group->text = text;
    notifyAllChanged();
    notifyAllChanged();
    return group;
}

void ModelGroupedGridAxis::clear()
{
    for (std::deque<Group>& groups : m_levels)
        groups.clear();
    m_extent = 0;
}

void ModelGroupedGridAxis::updateExtent()
{
    m_extent = 0;
    for (const std::deque<Group>& groups : m_levels)
    {
        if (!groups.empty())
            m_extent = std::max(m_extent, groups.back().start + groups.back().span);
    }
}

} // namespace ulvo
