#pragma once
// A grid's column header made of a HeaderView: titles from the grid's model,
// widths and the horizontal scroll position from the grid, column drags back to
// the grid, sort arrows, and a thin shadow line under the header.
#include "ulvo_gui_wx_gridheader.h"
#include "ulvo_gui_wx_panel.h"

namespace ulvo
{
class ModelProxySort;
}

namespace ulvo::gui::wx
{

class AbstractGrid;
class HeaderView;

class HeaderViewGridAdapterPanel : public Panel
{
public:
    explicit HeaderViewGridAdapterPanel(wxWindow* parent);
};

class HeaderViewGridAdapter : public GridHeader
{
public:
    // Moves the view into a panel of its own inside the grid.
    HeaderViewGridAdapter(AbstractGrid& grid, HeaderView* header);
    ~HeaderViewGridAdapter() override;

    wxWindow* window() const override;
    void setGridModel(Model* model) override;
    int orientation() const override;
    wxSize headerSize() const override;
    int itemCount() const override;
    void setItemSize(int index, float size) override;
    void setUniformItemSize(float size) override;
    void setHeaderRect(const wxRect& rect) override;
    void setScrollOffset(int pixels) override;
    void setItemAlignment(int index, int alignment) override;
    void setSortIndicator(int column, int flags) override;

    // Clicks sort the proxy and close the grid's editor; the header shows the
    // proxy's state.
    HeaderView* bindSortProxy(ModelProxySort& proxy);

    HeaderView* header() const { return m_header; }

private:
    AbstractGrid& m_grid;
    HeaderViewGridAdapterPanel* m_panel;
    HeaderView* m_header;
};

} // namespace ulvo::gui::wx
