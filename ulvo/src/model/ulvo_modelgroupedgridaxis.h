#pragma once
// A grouped header of several levels: each level is a run of groups, each group covering
// consecutive items (columns or rows) of a grid with one text, tool-tip and icon. The first
// item of a group spans the others, which answer span 0.
#include "ulvo_icon.h"
#include "ulvo_model.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace ulvo
{

class ModelGroupedGridAxis : public Model
{
public:
    struct Group
    {
        std::uint64_t start = 0;
        std::uint64_t span = 0;
        String text;
        String toolTip;
        gui::wx::Icon icon;
    };

    // Levels as rows: a column header (rows are levels, columns items); else a row header.
    explicit ModelGroupedGridAxis(bool levelsAsRows);

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    String text(const ModelIndex& index, int role) const override;
    Variant data(const ModelIndex& index, int role) const override;
    int columnSpan(const ModelIndex& index) const override;
    int rowSpan(const ModelIndex& index) const override;

    std::size_t levelCount() const { return m_levels.size(); }
    // Grows with empty levels or drops levels from the end.
    void setLevelCount(std::size_t count);
    // A group after the level's last one; null for a level that does not exist. The group stays
    // where it is while groups are added.
    Group* addGroup(int level, std::uint64_t span);
    Group* addGroup(const String& text, int level, std::uint64_t span);
    // Empties every level; the levels stay.
    void clear();

private:
    Group* appendGroup(int level, std::uint64_t span);
    const Group* groupAt(const ModelIndex& index) const;
    int spanAt(const ModelIndex& index) const;
    int extentCount() const;
    void updateExtent();

    bool m_levelsAsRows;
    std::vector<std::deque<Group>> m_levels;
    std::uint64_t m_extent = 0;
};

} // namespace ulvo
