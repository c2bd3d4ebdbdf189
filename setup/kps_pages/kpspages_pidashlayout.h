#pragma once
// The grid in which a dash display page shows its gauges: which items are drawn, the cell each
// one goes to, and their rectangles in view pixels. Window-free, so that a layout can be worked
// out from a font height and a client size alone.
#include "brindle5/brindle5.h"

#include <wx/gdicmn.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ryn
{

// An ordered set of storage items: insertion order for the property form, a hash index for the
// tests while painting.
class PiDashSelection
{
public:
    const std::vector<BL5_Item>& items() const { return m_items; }
    bool contains(BL5_Item item) const { return m_index.contains(item); }
    bool empty() const { return m_items.empty(); }
    std::size_t size() const { return m_items.size(); }
    bool add(BL5_Item item);
    bool remove(BL5_Item item);
    void assign(const std::vector<BL5_Item>& items);
    void clear();

private:
    std::vector<BL5_Item> m_items;
    std::unordered_set<BL5_Item> m_index;
};

struct PiDashCell
{
    int column = -1;
    int row = -1;
    bool operator==(const PiDashCell&) const = default;
    bool isValid() const { return column >= 0 && column < 8 && row >= 0 && row < 10; }
};

class PiDashLayout
{
public:
    struct LayoutItem
    {
        BL5_Item item = nullptr;
        wxRect rect;
        bool compact = false;
    };
    struct LayoutCell
    {
        std::vector<std::shared_ptr<LayoutItem>> items;
        wxRect rect;
    };
    // DIP-scaled sizes the layout needs from its window.
    struct Metrics
    {
        int fontHeight = 0;
        wxSize client;
        int minColumnWidth = 120;
        int denseGap = 2;
    };

    // Each gauge of the page in storage order: its bits when it has any, else the gauge itself.
    static std::vector<BL5_Item> drawnItemsOf(BL5_Item page);
    // A bit's own values replace its gauge's; absent values count as -1.
    static PiDashCell itemCell(BL5_Item item);
    static int itemSpan(BL5_Item item);
    // A single annunciator bit, packed several to a line.
    static bool isCompact(BL5_Item item);

    // Re-reads the page; rebuilds and lays out the grid only when the items or their cells
    // changed. True when it rebuilt.
    bool collectItems(BL5_Item page, const Metrics& metrics);
    void assignCells(int maxColumn, int maxRow);
    void buildCells();
    void layoutCells(const Metrics& metrics);
    void clear();

    // The first drawn item whose rectangle holds the point; none otherwise.
    BL5_Item itemAt(const wxPoint& point) const;
    // All zero for an item without a box.
    wxRect itemRect(BL5_Item item) const;
    const LayoutItem* box(BL5_Item item) const;

    const std::vector<BL5_Item>& drawnItems() const { return m_drawn; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    PiDashCell cellOf(BL5_Item item) const;
    const LayoutCell* cell(int row, int column) const;

private:
    std::vector<BL5_Item> m_drawn;
    std::vector<BL5_Item> m_builtItems;
    std::unordered_map<BL5_Item, PiDashCell> m_storedPositions;
    std::unordered_map<BL5_Item, PiDashCell> m_cellPositions;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::vector<std::shared_ptr<LayoutCell>>> m_grid;
    std::unordered_map<BL5_Item, std::shared_ptr<LayoutItem>> m_boxes;
};

} // namespace ryn
