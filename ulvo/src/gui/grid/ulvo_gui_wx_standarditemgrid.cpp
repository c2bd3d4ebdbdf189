/*
 * Wires the item model, the sorting proxy and the renderer together, so that the grid shows
 * m_sorted while the rows live in m_items. Lookups by shown position are mapped down to m_items
 * first, whereas icons and check states are read through the proxy.
 */
#include "ulvo_gui_wx_standarditemgrid.h"

#include "ulvo_gridaxisauto.h"

namespace ulvo::gui::wx
{

StandardItemGrid::StandardItemGrid(wxWindow* parent)
    : AbstractModelGrid(parent, new GridAxisAutoVariable(), nullptr, wxVSCROLL | wxHSCROLL | wxBORDER_THEME)
{
    followFontRowHeight();
    enableEllipsis();
    refreshAll();
    m_sorted.notifyAllChanged();
    m_sorted.setSortPolicy(&m_items);
    m_sorted.setSourceModel(&m_items);
    setModel(&m_sorted);
    // Bound to m_items and not to the proxy: the renderer maps each shown index down to this model
    // itself.
    m_traitsRenderer =
        RCPtr<ModelTraitsRenderer<StandardItemModel>>(new ModelTraitsRenderer<StandardItemModel>(m_items));
    setCellRenderer(RCPtr<IGridCellRenderer>(m_traitsRenderer.get()));
}

StandardItemGrid::~StandardItemGrid()
{
    // The members are destroyed before the base class, so the grid must let go of m_sorted while
    // it still exists.
    setModel(nullptr);
}

void StandardItemGrid::append(RCPtr<StandardModelItem> item)
{
    m_items.append(std::move(item));
}

StandardModelItem* StandardItemGrid::itemAt(int row) const
{
    const ModelIndex shown = m_sorted.index(row, -1, ModelIndex::invalid);
    return m_items.itemAt(m_sorted.mapToModel(shown, &m_items).row());
}

StandardModelItem* StandardItemGrid::itemAt(const ModelIndex& index) const
{
    return m_items.itemAt(m_sorted.mapToModel(index, &m_items));
}

void StandardItemGrid::clear()
{
    clearSelection();
    m_items.clear();
}

wxBitmap StandardItemGrid::cellIcon(const ModelIndex& cell)
{
    const Variant value = m_sorted.data(cell, RoleIcon);
    Icon icon;
    if (value.toIcon(icon))
        return icon.getBitmap(this);
    wxBitmap bitmap;
    return value.toBitmap(bitmap) ? bitmap : wxNullBitmap;
}

bool StandardItemGrid::isChecked(const ModelIndex& cell) const
{
    return m_sorted.data(cell, RoleCheckState).toBool();
}

} // namespace ulvo::gui::wx
