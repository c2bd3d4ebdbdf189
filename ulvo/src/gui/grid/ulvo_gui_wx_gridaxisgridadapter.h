#pragma once
// Grid headers that are complete model grids of their own (own model, renderers, editing and
// resizing), kept in step with the grid they serve: scrolling, item sizes and layout.
#include "ulvo_gui_wx_gridheader.h"

#include <wx/event.h>

#include <memory>

namespace ulvo
{
class ModelProxyHeader;
}

namespace ulvo::gui::wx
{

class AbstractGrid;
class AbstractModelGrid;
class Panel;

class GridAxisGridAdapterBase : public wxEvtHandler, public GridHeader
{
public:
    // The header grid moves into a panel of its own inside the owner.
    GridAxisGridAdapterBase(AbstractGrid& owner, AbstractModelGrid* headerGrid, int orientation);
    ~GridAxisGridAdapterBase() override;

    wxWindow* window() const override;
    int orientation() const override { return m_orientation; }
    wxSize headerSize() const override;
    int itemCount() const override;
    void setItemSize(int index, float size) override;
    void setUniformItemSize(float size) override;
    void setHeaderRect(const wxRect& rect) override;
    void setScrollOffset(int pixels) override;
    void setItemAlignment(int, int) override {}

    AbstractModelGrid* headerGrid() const { return m_headerGrid; }
    // The panel as deep as the header grid's content, then the owner's headers laid out again.
    void relayout();

protected:
    bool isColumnHeader() const { return m_orientation == wxHORIZONTAL; }

private:
    void innerResize();
    void followHeaderScroll();
    void followItemResize(int index, int size);

    Panel* m_panel;
    AbstractGrid& m_owner;
    AbstractModelGrid* m_headerGrid;
    int m_orientation;
    bool m_inScroll = false;
};

// Shows the headers of the owner's own model.
class GridAxisGridAdapter : public GridAxisGridAdapterBase
{
public:
    GridAxisGridAdapter(AbstractGrid& owner, AbstractModelGrid* headerGrid, int orientation);
    ~GridAxisGridAdapter() override;

    void setGridModel(Model* model) override;
    // A new proxy of the adapter's orientation over the source, replacing the previous one.
    ModelProxyHeader* createHeaderProxy(Model* source);

private:
    std::unique_ptr<ModelProxyHeader> m_proxy;
};

// Shows a model of the caller's.
class GenericGridAxisGridAdapter : public GridAxisGridAdapterBase
{
public:
    using GridAxisGridAdapterBase::GridAxisGridAdapterBase;
    void setGridModel(Model*) override {}
};

} // namespace ulvo::gui::wx
