#include "kpspages_pidashlayout.h"
#include "kpspages_pidashids.h"

#include "setup_item.h"

#include <algorithm>

namespace ryn
{
namespace
{

std::vector<BL5_Item> dashChildren(BL5_Item parent, std::uint16_t type)
{
    std::vector<BL5_Item> children;
    const kps::Item item(parent);
    for (int i = 0; i < item.childCount(type); ++i)
        if (const kps::Item child = item.child(type, i))
            children.push_back(child.handle());
    return children;
}

bool isDashBit(BL5_Item item)
{
    return kps::Item(item).type() == dash::kTidBit;
}

} // namespace

bool PiDashSelection::add(BL5_Item item)
{
    if (!m_index.insert(item).second)
        return false;
    m_items.push_back(item);
    return true;
}

bool PiDashSelection::remove(BL5_Item item)
{
    if (m_index.erase(item) == 0)
        return false;
    std::erase(m_items, item);
    return true;
}

void PiDashSelection::assign(const std::vector<BL5_Item>& items)
{
    clear();
    for (BL5_Item item : items)
        add(item);
}

void PiDashSelection::clear()
{
    m_items.clear();
    m_index.clear();
}

std::vector<BL5_Item> PiDashLayout::drawnItemsOf(BL5_Item page)
{
    std::vector<BL5_Item> drawn;
    if (!kps::Item::isAttached(page))
        return drawn;
    for (BL5_Item gauge : dashChildren(page, dash::kTidGauge))
    {
        const std::vector<BL5_Item> bits = dashChildren(gauge, dash::kTidBit);
        if (bits.empty())
            drawn.push_back(gauge);
        else
            drawn.insert(drawn.end(), bits.begin(), bits.end());
    }
    return drawn;
}

PiDashCell PiDashLayout::itemCell(BL5_Item item)
{
    PiDashCell cell;
    const auto read = [&cell](BL5_Item from)
    {
        cell.column =
            kps::Item::valueOr<std::int16_t>(from, dash::kVidColumn, static_cast<std::int16_t>(cell.column));
        cell.row = kps::Item::valueOr<std::int16_t>(from, dash::kVidRow, static_cast<std::int16_t>(cell.row));
    };
    if (isDashBit(item))
        read(kps::Item(item).parent().handle());
    read(item);
    return cell;
}

int PiDashLayout::itemSpan(BL5_Item item)
{
    std::int16_t span = 0;
    if (!kps::Item::readValue(item, dash::kVidSpan, span) && isDashBit(item))
        span = kps::Item(item).parent().valueOr<std::int16_t>(dash::kVidSpan, 0);
    return std::max<int>(span, 1);
}

bool PiDashLayout::isCompact(BL5_Item item)
{
    return isDashBit(item) && kps::Item::valueOr<std::uint8_t>(item, dash::kVidBitLength, 0) == 1;
}

bool PiDashLayout::collectItems(BL5_Item page, const Metrics& metrics)
{
    m_drawn = drawnItemsOf(page);
    int maxColumn = -1;
    int maxRow = -1;
    bool moved = m_drawn != m_builtItems;
    std::unordered_map<BL5_Item, PiDashCell> positions;
    for (BL5_Item item : m_drawn)
    {
        const PiDashCell cell = itemCell(item);
        positions[item] = cell;
        if (cell.isValid())
        {
            maxColumn = std::max(maxColumn, cell.column);
            maxRow = std::max(maxRow, cell.row);
        }
        const auto stored = m_storedPositions.find(item);
        moved = moved || stored == m_storedPositions.end() || !(stored->second == cell);
    }
    if (!moved)
        return false;
    m_storedPositions = std::move(positions);
    m_builtItems = m_drawn;
    assignCells(maxColumn, maxRow);
    buildCells();
    layoutCells(metrics);
    return true;
}

void PiDashLayout::assignCells(int maxColumn, int maxRow)
{
    int nextRow = maxColumn >= 0 ? maxRow + 1 : 0;
    const int limit = std::max(maxColumn, 2);
    int next = 0;
    m_cellPositions.clear();
    for (BL5_Item item : m_drawn)
    {
        const auto stored = m_storedPositions.find(item);
        PiDashCell cell = stored != m_storedPositions.end() ? stored->second : itemCell(item);
        if (!cell.isValid())
        {
            if (next > limit)
            {
                ++nextRow;
                next = 0;
            }
            cell = {next++, nextRow};
        }
        m_cellPositions[item] = cell;
    }
    m_columns = limit + 1;
    m_rows = nextRow + 1;
}

void PiDashLayout::buildCells()
{
    m_grid.resize(static_cast<std::size_t>(m_rows));
    for (auto& row : m_grid)
    {
        row.resize(static_cast<std::size_t>(m_columns));
        for (auto& cell : row)
            if (cell)
                cell->items.clear();
    }
    std::unordered_map<BL5_Item, std::shared_ptr<LayoutItem>> boxes;
    for (BL5_Item item : m_drawn)
    {
        const PiDashCell at = m_cellPositions[item];
        auto& cell = m_grid[static_cast<std::size_t>(at.row)][static_cast<std::size_t>(at.column)];
        if (!cell)
        {
            cell = std::make_shared<LayoutCell>();
            cell->rect = wxRect();
        }
        const auto previous = m_boxes.find(item);
        auto box = previous != m_boxes.end() ? previous->second : std::make_shared<LayoutItem>();
        box->item = item;
        box->rect = wxRect();
        box->compact = isCompact(item);
        cell->items.push_back(box);
        boxes[item] = box;
    }
    m_boxes = std::move(boxes);
    for (auto& row : m_grid)
        for (auto& cell : row)
            if (cell)
                std::stable_sort(cell->items.begin(), cell->items.end(),
                                 [](const auto& a, const auto& b) { return a->compact && !b->compact; });
}

void PiDashLayout::layoutCells(const Metrics& metrics)
{
    const int a = metrics.fontHeight;
    int u = m_columns > 0 ? (metrics.client.x - a) / m_columns - a : 100;
    u = std::max(u, metrics.minColumnWidth);
    u = (u / 2) * 2;
    const int f = (3 * a) / 2;
    const int m = 3 * a;
    int y = a;
    for (auto& row : m_grid)
    {
        int t = 0;
        for (std::size_t j = 0; j < row.size(); ++j)
        {
            LayoutCell* cell = row[j].get();
            if (cell == nullptr)
                continue;
            const int x = a + static_cast<int>(j) * (u + a);
            cell->rect = wxRect(x, y, u, f);
            int count = 2;
            int gap = a / 2;
            if (!cell->items.empty())
            {
                const int span = itemSpan(cell->items.front()->item);
                if (span > 1)
                {
                    count = 2 * span;
                    if (cell->items.size() >= 8)
                    {
                        count = static_cast<int>(cell->items.size());
                        gap = metrics.denseGap;
                    }
                    cell->rect.width = (u + a) * span - a;
                }
            }
            const int width = cell->rect.width;
            int c = y;
            int k = 0;
            for (const auto& box : cell->items)
            {
                if (box->compact)
                {
                    if (k >= count)
                    {
                        c += gap + f;
                        k = 0;
                    }
                    const int left = (width + gap) * k / count;
                    const int right = (width + gap) * (k + 1) / count;
                    box->rect = wxRect(x + left, c, right - left - gap, f);
                    ++k;
                }
                else
                {
                    if (k > 0)
                    {
                        c += gap + f;
                        k = 0;
                    }
                    box->rect = wxRect(x, c, width, m);
                    c += gap + m;
                }
                cell->rect.Union(box->rect);
            }
            if (k > 0)
                c += gap + f;
            t = std::max(t, c - y);
        }
        for (auto& cell : row)
        {
            if (!cell || cell->rect.height == t)
                continue;
            if (t > cell->rect.height)
                for (const auto& box : cell->items)
                    box->rect.y += t - cell->rect.height;
            cell->rect.height = t;
        }
        y += t + a;
    }
}

void PiDashLayout::clear()
{
    m_drawn.clear();
    m_builtItems.clear();
    m_storedPositions.clear();
    m_cellPositions.clear();
    m_grid.clear();
    m_boxes.clear();
    m_columns = 0;
    m_rows = 0;
}

BL5_Item PiDashLayout::itemAt(const wxPoint& point) const
{
    for (BL5_Item item : m_drawn)
        if (const LayoutItem* found = box(item); found != nullptr && found->rect.Contains(point))
            return item;
    return nullptr;
}

wxRect PiDashLayout::itemRect(BL5_Item item) const
{
    const LayoutItem* found = box(item);
    return found != nullptr ? found->rect : wxRect();
}

const PiDashLayout::LayoutItem* PiDashLayout::box(BL5_Item item) const
{
    const auto found = m_boxes.find(item);
    return found != m_boxes.end() ? found->second.get() : nullptr;
}

PiDashCell PiDashLayout::cellOf(BL5_Item item) const
{
    const auto found = m_cellPositions.find(item);
    return found != m_cellPositions.end() ? found->second : PiDashCell{};
}

const PiDashLayout::LayoutCell* PiDashLayout::cell(int row, int column) const
{
    if (row < 0 || row >= static_cast<int>(m_grid.size()) || column < 0 ||
        column >= static_cast<int>(m_grid[static_cast<std::size_t>(row)].size()))
        return nullptr;
    return m_grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].get();
}

} // namespace ryn
