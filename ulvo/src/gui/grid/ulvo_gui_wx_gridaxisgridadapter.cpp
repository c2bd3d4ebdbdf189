/*
 * Lets a model grid serve as the column or row header of another grid. The header grid sits in a
 * panel that is a child of the owner, and the adapter keeps the two in step: scrolling and
 * resizing in the header go to the owner, while setScrollOffset and the size setters act on the
 * header. The panel's depth follows the header's content, and the owner is asked to lay out its
 * headers again when that changes. The two factory methods at the end create the grid, wrap it in
 * an adapter and install that in the owner.
 */
#include "ulvo_gui_wx_gridaxisgridadapter.h"

#include "ulvo_gridaxis.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_modelproxyheader.h"
#include "ulvo_valuescope.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace ulvo::gui::wx
{

GridAxisGridAdapterBase::GridAxisGridAdapterBase(AbstractGrid& owner, AbstractModelGrid* headerGrid,
                                                 int orientation)
    : m_panel(new Panel(&owner, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel")), m_owner(owner),
      m_headerGrid(headerGrid), m_orientation(orientation)
{
    if (headerGrid->GetParent() != m_panel)
    {
        // A sizer manages children of its own window only, so the grid leaves its old sizer before
        // it changes parent.
        if (wxSizer* sizer = headerGrid->GetContainingSizer())
            sizer->Detach(headerGrid);
        headerGrid->Reparent(m_panel);
    }
    headerGrid->Move(0, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(headerGrid, 1);
    m_panel->SetSizer(sizer);
    // Not passed on: the panel's sizer would shrink the header grid to its best width.
    m_panel->Bind(wxEVT_SIZE, [this](wxSizeEvent&) { innerResize(); });
    headerGrid->scrolled.connect(this, [this] { followHeaderScroll(); });
    // For a column header the items are columns and the depth is the height of its rows; for a row
    // header it is the other way round. An item's new size is copied to the owner, a new depth
    // changes the room the header takes.
    Signal<int, int>& itemResized = isColumnHeader() ? headerGrid->columnResized : headerGrid->rowResized;
    Signal<int, int>& depthResized = isColumnHeader() ? headerGrid->rowResized : headerGrid->columnResized;
    itemResized.connect(this, [this](int index, int size) { followItemResize(index, size); });
    depthResized.connect(this, [this] { relayout(); });
    innerResize();
    relayout();
}

GridAxisGridAdapterBase::~GridAxisGridAdapterBase() = default;

wxWindow* GridAxisGridAdapterBase::window() const
{
    return m_panel;
}

wxSize GridAxisGridAdapterBase::headerSize() const
{
    return m_panel->GetSize();
}

int GridAxisGridAdapterBase::itemCount() const
{
    return isColumnHeader() ? m_headerGrid->columnAxis()->count() : m_headerGrid->rowAxis()->count();
}

// The direction from owner to header: the owner's own size is not touched here. followItemResize
// goes the other way.
void GridAxisGridAdapterBase::setItemSize(int index, float size)
{
    if (isColumnHeader())
        m_headerGrid->setColWidth(index, size);
    else
        m_headerGrid->setRowHeight(index, size);
    innerResize();
}

void GridAxisGridAdapterBase::setUniformItemSize(float size)
{
    (isColumnHeader() ? m_headerGrid->columnAxis() : m_headerGrid->rowAxis())->setDefaultSize(size);
    m_headerGrid->refreshAll();
    innerResize();
}

void GridAxisGridAdapterBase::setHeaderRect(const wxRect& rect)
{
    // With wxSIZE_USE_EXISTING a -1 in the rectangle keeps the present value, so (0, 0, 80, -1)
    // sets the width to 80 and leaves the height.
    m_panel->SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_USE_EXISTING);
}

void GridAxisGridAdapterBase::setScrollOffset(int pixels)
{
    // While the flag is up, followHeaderScroll returns at once, so a scroll that came from the
    // owner is not sent back to it.
    const FlagScope inScroll(m_inScroll);
    const wxPoint current = m_headerGrid->scrollPosition();
    m_headerGrid->scrollToPosition(isColumnHeader() ? wxPoint(pixels, current.y)
                                                    : wxPoint(current.x, pixels));
}

// The owner follows a scroll of the header itself along the header only.
void GridAxisGridAdapterBase::followHeaderScroll()
{
    if (m_inScroll)
        return;
    const wxPoint header = m_headerGrid->scrollPosition();
    const wxPoint owner = m_owner.scrollPosition();
    // Only the coordinate along the header is taken over. A column header scrolled to x 120 over
    // an owner at y 300 puts the owner at (120, 300).
    m_owner.scrollToPosition(isColumnHeader() ? wxPoint(header.x, owner.y) : wxPoint(owner.x, header.y));
}

void GridAxisGridAdapterBase::followItemResize(int index, int size)
{
    if (isColumnHeader())
        m_owner.setColWidth(index, static_cast<float>(size));
    else
        m_owner.setRowHeight(index, static_cast<float>(size));
    innerResize();
    m_headerGrid->refreshAll();
}

// The header grid fills the panel along the header and is as deep as its content plus a scroll
// bar, so that its own bar lies outside the panel.
void GridAxisGridAdapterBase::innerResize()
{
    // For example, with rows of 24 pixels in all and a scroll bar 17 high, the grid of a column
    // header becomes 41 high in a panel 24 high, and the lower 17 are cut off.
    const wxSize panel = m_panel->GetClientSize();
    if (isColumnHeader())
        m_headerGrid->SetSize(panel.x, m_headerGrid->rowAxis()->totalSize() +
                                           wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y));
    else
        m_headerGrid->SetSize(
            m_headerGrid->columnAxis()->totalSize() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X), panel.y);
}

// Fits the panel to the depth of the header's content and leaves its length as it is. The panel
// comes first because innerResize reads its client size, and the owner comes after both because it
// arranges its headers around the new depth.
void GridAxisGridAdapterBase::relayout()
{
    if (isColumnHeader())
        m_panel->SetSize(-1, -1, -1, m_headerGrid->rowAxis()->totalSize(), wxSIZE_USE_EXISTING);
    else
        m_panel->SetSize(-1, -1, m_headerGrid->columnAxis()->totalSize(), -1, wxSIZE_USE_EXISTING);
    // Called directly as well, since a panel that already has this size need not send a size
    // event.
    innerResize();
    m_owner.layoutHeaders();
    m_panel->Refresh();
}

GridAxisGridAdapter::GridAxisGridAdapter(AbstractGrid& owner, AbstractModelGrid* headerGrid, int orientation)
    : GridAxisGridAdapterBase(owner, headerGrid, orientation)
{
}

GridAxisGridAdapter::~GridAxisGridAdapter() = default;

// The adapter owns the proxy and the caller only borrows the pointer. A second call would destroy
// the proxy returned by the first, so a grid still showing that one needs the new one at once.
ModelProxyHeader* GridAxisGridAdapter::createHeaderProxy(Model* source)
{
    auto proxy = std::make_unique<ModelProxyHeader>(
        orientation() == wxHORIZONTAL ? ModelProxyHeader::kHorizontal : ModelProxyHeader::kVertical);
    proxy->setSourceModel(source);
    // A change in the model can alter the header's depth, so each one leads to a new layout.
    proxy->changedSignal().connect(this, [this] { relayout(); });
    m_proxy = std::move(proxy);
    return m_proxy.get();
}

// The header grid stays bound to the same proxy; only the source behind it changes, and the depth
// is then measured again.
void GridAxisGridAdapter::setGridModel(Model* model)
{
    if (m_proxy)
        m_proxy->setSourceModel(model);
    relayout();
}

namespace
{

ModelGrid* newHeaderGrid(AbstractGrid& owner)
{
    // Starts as a child of the owner; the adapter's constructor moves it into the panel.
    auto* grid = new ModelGrid(&owner, wxBORDER_THEME);
    grid->setUseOwnScrollBars(false);
    return grid;
}

void installHeader(AbstractGrid& owner, GridHeader* header, int orientation)
{
    if (orientation == wxHORIZONTAL)
        owner.setColumnHeader(GuardedPtr<GridHeader>(header));
    else
        owner.setRowHeader(GuardedPtr<GridHeader>(header));
}

} // namespace

GridAxisGridAdapter* AbstractGrid::createModelHeader(int orientation, int size)
{
    ModelGrid* grid = newHeaderGrid(*this);
    auto* adapter = new GridAxisGridAdapter(*this, grid, orientation);
    // The header shows the owner's model through a proxy, which the adapter has to exist for, as
    // it keeps the proxy.
    grid->setModel(adapter->createHeaderProxy(model()));
    if (orientation == wxVERTICAL)
    {
        // A negative size means the owner's default: with a default column width of 80, size -1
        // gives a row header 80 wide, and size 50 one of 50.
        const float width = size < 0 ? columnAxis()->defaultSize() : static_cast<float>(size);
        // The same line width as the owner's rows, so that header rows and grid rows do not drift
        // apart further down.
        grid->setGridLineWidth(rowAxis()->lineWidth());
        adapter->setHeaderRect(wxRect(0, 0, static_cast<int>(width), -1));
        grid->setColWidth(0, width);
        grid->refreshAll();
    }
    else
    {
        const float height = size < 0 ? rowAxis()->defaultSize() : static_cast<float>(size);
        grid->setGridLineWidth(columnAxis()->lineWidth());
        adapter->setHeaderRect(wxRect(0, 0, -1, static_cast<int>(height)));
        grid->setRowHeight(0, height);
    }
    // Only an owner that is a model grid can announce a new model; for others the header stays
    // with the model it got above.
    if (auto* modelGrid = dynamic_cast<AbstractModelGrid*>(this))
        modelGrid->modelChanged.connect(adapter, [adapter](Model* model) { adapter->setGridModel(model); });
    installHeader(*this, adapter, orientation);
    return adapter;
}

GenericGridAxisGridAdapter* AbstractGrid::createGenericHeader(Model* model, int orientation)
{
    ModelGrid* grid = newHeaderGrid(*this);
    auto* adapter = new GenericGridAxisGridAdapter(*this, grid, orientation);
    // The given model is shown directly, with no proxy, and a later model change in the owner does
    // not reach this header.
    grid->setModel(model);
    // A null model is accepted: the header is then installed without a link that would lay it out
    // again on changes.
    if (model)
        model->changedSignal().connect(adapter, [adapter] { adapter->relayout(); });
    installHeader(*this, adapter, orientation);
    return adapter;
}

} // namespace ulvo::gui::wx
