#pragma once
// The ready-made grid for tables without a row type of their own: it owns a standard item model,
// shows it through a sorting proxy and draws it with the traits renderer.
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_modelproxysort.h"
#include "ulvo_standarditemmodel.h"

#include <wx/bitmap.h>

namespace ulvo::gui::wx
{

class StandardItemGrid : public AbstractModelGrid
{
public:
    explicit StandardItemGrid(wxWindow* parent);
    ~StandardItemGrid() override;

    // The owned model; the grid itself shows the sorting proxy over it.
    StandardItemModel& itemModel() { return m_items; }
    ModelProxySort& sortProxy() { return m_sorted; }
    void append(RCPtr<StandardModelItem> item);
    // Shown rows and indexes, brought into the owned model first; null outside the rows.
    StandardModelItem* itemAt(int row) const;
    StandardModelItem* itemAt(const ModelIndex& index) const;
    // Forgets the selection, then the rows.
    void clear();
    // The cell's icon at the window's resolution, or a bitmap it holds; the null bitmap otherwise.
    wxBitmap cellIcon(const ModelIndex& cell);
    bool isChecked(const ModelIndex& cell) const;

private:
    StandardItemModel m_items;
    ModelProxySort m_sorted;
    RCPtr<ModelTraitsRenderer<StandardItemModel>> m_traitsRenderer;
};

} // namespace ulvo::gui::wx
