/*
 * Lets a grid drive a HeaderView through the GridHeader calls, with the view sitting in a panel
 * that is a child of the grid. Widths travel both ways: a drag in the header reaches the grid
 * through columnResized, while the grid's own widths are written straight to the control. Sorting
 * is idle until bindSortProxy turns it on and connects the header's sort signal to the proxy and
 * to the grid's editor.
 */
#include "ulvo_gui_wx_headerviewgridadapter.h"

#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_headerview.h"
#include "ulvo_modelproxysort.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace ulvo::gui::wx
{
namespace
{

// Any value but 1 and 2, negative ones included, aligns left.
int headerFormat(int gridAlignment)
{
    switch (gridAlignment)
    {
    case 1:
        return UlvoWxHeaderItem::kFormatCentre;
    case 2:
        return UlvoWxHeaderItem::kFormatRight;
    default:
        return UlvoWxHeaderItem::kFormatLeft;
    }
}

} // namespace

HeaderViewGridAdapterPanel::HeaderViewGridAdapterPanel(wxWindow* parent) : Panel(parent, 0L) {}

HeaderViewGridAdapter::HeaderViewGridAdapter(AbstractGrid& grid, HeaderView* header)
    : m_grid(grid), m_panel(new HeaderViewGridAdapterPanel(&grid)), m_header(header)
{
    if (header->GetParent() != m_panel)
    {
        // A sizer lays out children of its own window, and a window may sit in one sizer only, so
        // the header must leave the old one before it changes parent and joins the new sizer.
        if (wxSizer* sizer = header->GetContainingSizer())
            sizer->Detach(header);
        header->Reparent(m_panel);
    }
    m_panel->SetSize(header->GetSize());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(header, 1, wxEXPAND);
    // The header stretches and the spacer does not, so the strip below keeps the panel's
    // background as the shadow line: a panel 26 pixels high with a spacer of 2 leaves 24 for the
    // header.
    sizer->AddSpacer(static_cast<int>(ScaleForDpi(m_panel, 2)));
    m_panel->SetSizer(sizer);
    m_panel->setBackground(SmartColour(static_cast<int>(wxSYS_COLOUR_BTNSHADOW)));
    header->columnResized().connect(this, [this](int column, int width)
                                    { m_grid.resizeColumn(column, static_cast<float>(width)); });
}

HeaderViewGridAdapter::~HeaderViewGridAdapter() = default;

wxWindow* HeaderViewGridAdapter::window() const
{
    return m_panel;
}

void HeaderViewGridAdapter::setGridModel(Model* model)
{
    m_header->setModel(model);
}

int HeaderViewGridAdapter::orientation() const
{
    return wxHORIZONTAL;
}

wxSize HeaderViewGridAdapter::headerSize() const
{
    return m_panel->GetSize();
}

int HeaderViewGridAdapter::itemCount() const
{
    return m_header->GetItemCount();
}

void HeaderViewGridAdapter::setItemSize(int index, float size)
{
    // Straight into the control: the grid already has the width, so nothing is
    // reported back.
    m_header->SetItemWidth(index, static_cast<int>(size));
}

// The fraction is cut off, not rounded: 80.9 gives 80 pixels.
void HeaderViewGridAdapter::setUniformItemSize(float size)
{
    for (int k = 0; k < m_header->GetItemCount(); ++k)
        m_header->SetItemWidth(k, static_cast<int>(size));
}

void HeaderViewGridAdapter::setHeaderRect(const wxRect& rect)
{
    m_panel->SetSize(rect, wxSIZE_AUTO);
}

void HeaderViewGridAdapter::setScrollOffset(int pixels)
{
    m_header->SetScrollOffset(pixels);
}

void HeaderViewGridAdapter::setItemAlignment(int index, int alignment)
{
    UlvoWxHeaderItem item;
    item.mask = UlvoWxHeaderItem::kMaskFormat;
    item.format = headerFormat(alignment);
    // The present arrow travels with the item, so that the item does not carry a default sort
    // while only the format is meant to change.
    item.sort = m_header->GetItemSort(index);
    m_header->SetItem(index, item);
}

void HeaderViewGridAdapter::setSortIndicator(int column, int flags)
{
    // Bit 1 wins over bit 2, so flags of 3 show the down arrow; with neither bit set the column's
    // arrow is removed.
    UlvoWxHeaderSort sort = UlvoWxHeaderSortNone;
    if (flags & 1)
        sort = UlvoWxHeaderSortDown;
    else if (flags & 2)
        sort = UlvoWxHeaderSortUp;
    m_header->SetItemSort(column, sort);
}

HeaderView* HeaderViewGridAdapter::bindSortProxy(ModelProxySort& proxy)
{
    m_header->enableSorting();
    // The connection holds a guarded pointer because the header may outlive the proxy; a click
    // after the proxy is gone then sorts nothing.
    const GuardedPtr<ModelProxySort> sorted(&proxy);
    m_header->sortModeChanged().connect(this,
                                        [sorted](int column, ModelSortMode mode)
                                        {
                                            if (ModelProxySort* live = sorted.get())
                                                live->setSort(column, mode);
                                        });
    // The rows moved under any open editor.
    m_header->sortModeChanged().connect(this, [this] { m_grid.closeEditor(CloseEditorAction::Cancel); });
    // A proxy that is neither ascending nor descending is shown without an arrow.
    const ModelSortMode mode = proxy.sortMode();
    const bool shown = mode == ModelSortMode::Ascending || mode == ModelSortMode::Descending;
    m_header->setSortIndicator(proxy.sortColumn(), shown ? headerSortFromMode(mode) : UlvoWxHeaderSortNone);
    return m_header;
}

} // namespace ulvo::gui::wx
