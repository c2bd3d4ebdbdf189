#pragma once
// The header laid along a grid's top (columns) or left (rows) edge. The grid holds it through
// a guarded pointer, so a header that dies elsewhere simply drops out of the layout.
#include "ulvo_guarded.h"

#include <wx/gdicmn.h>

class wxWindow;

namespace ulvo
{
class Model;
}

namespace ulvo::gui::wx
{

class GridHeader : public RefCountedGuardedObject
{
public:
    ~GridHeader() override;

    virtual wxWindow* window() const = 0;
    // The model whose items the header describes; null when the grid has none.
    virtual void setGridModel(Model* model) = 0;
    // wxHORIZONTAL for a column header, wxVERTICAL for a row header.
    virtual int orientation() const = 0;
    virtual wxSize headerSize() const = 0;
    virtual int itemCount() const = 0;
    virtual void setItemSize(int index, float size) = 0;
    // Given instead of the single sizes when the axis keeps every item one size.
    virtual void setUniformItemSize(float size) = 0;
    virtual void setHeaderRect(const wxRect& rect) = 0;
    // The cells' scroll position in pixels along the header.
    virtual void setScrollOffset(int pixels) = 0;
    // 0 left, 1 centre, 2 right.
    virtual void setItemAlignment(int index, int alignment);
    // Bit 0 descending, bit 1 ascending, neither: no arrow.
    virtual void setSortIndicator(int column, int flags);

    // The names the header view's adapter gives the same operations.
    void setModel(Model* model) { setGridModel(model); }
    wxSize size() const { return headerSize(); }
    int count() const { return itemCount(); }
    void setColumnWidth(int column, float width) { setItemSize(column, width); }
    void applyWidth(float width) { setUniformItemSize(width); }
    void setGeometry(const wxRect& rect) { setHeaderRect(rect); }
};

} // namespace ulvo::gui::wx
