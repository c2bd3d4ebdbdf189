#pragma once
// Renderers that show a small picture beside the cell text: the policy with one
// picture and its placement, the counted renderer base with a minimum row
// height and room kept for the picture, and a ready renderer that asks a
// provider for each cell's picture (by default the model's icon).
#include "ulvo_gui_wx_gridcellrenderer.h"

#include <wx/bitmap.h>

#include <functional>

namespace ulvo::gui::wx
{

class Icon;

struct BitmapGridCellRenderPolicy : BasicGridCellRenderPolicy
{
    // The picture of the cell being drawn; after drawing, the last cell's.
    wxBitmap bitmap;
    // At the right end of the text rectangle instead of the left.
    bool bitmapOnRight = false;

    void draw(GridCellRenderInfo& info);
    // Also draws the background, between placing the picture and drawing it.
    void drawBitmap(GridCellRenderInfo& info);
    void drawParts(GridCellRenderInfo& info, int parts);
    // Grows by the last drawn picture, not by a picture of the cell asked about.
    wxSize bestSize(GridCellRenderInfo& info) const;
};

class AbstractBitmapGridCellRenderer : public TemplateGridCellRenderer<BitmapGridCellRenderPolicy>
{
public:
    // The size is both the lowest row height and the room kept for the picture; 0
    // keeps none.
    explicit AbstractBitmapGridCellRenderer(int size);

    int rowHeight(AbstractGrid& grid) override;
    int bestWidth(GridCellRenderInfo& info) override;
    // Right of the room kept for the picture, over the whole cell height.
    wxRect editorRect(GridCellRenderInfo& info, const wxRect& cell) override;

    // For renderers built on this one; the caller has prepared the record.
    void drawBitmapAndText(GridCellRenderInfo& info, const wxBitmap& picture);
    void drawIconAndText(GridCellRenderInfo& info, const Icon& icon);

    int minimumRowHeight = 0;
    int bitmapSpace = 0;
    // Left, top, right, bottom.
    int editorInsets[4] = {0, 0, 0, 0};
};

class BitmapGridCellRenderer : public AbstractBitmapGridCellRenderer
{
public:
    // Fills the picture of the cell the record describes; empty gives no picture.
    using BitmapProvider = std::function<void(GridCellRenderInfo& info, wxBitmap& picture)>;

    BitmapGridCellRenderer(BitmapProvider provider, int size);
    // Pictures from the model's icon roles.
    explicit BitmapGridCellRenderer(int size);

    void draw(GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override;
    int bestWidth(GridCellRenderInfo& info) override;

private:
    wxBitmap pictureFor(GridCellRenderInfo& info) const;

    BitmapProvider m_provider;
};

// The selected icon (role 11) of an expanded or marked item when it has one,
// else the icon (role 10).
void modelIconProvider(GridCellRenderInfo& info, wxBitmap& picture);

} // namespace ulvo::gui::wx
