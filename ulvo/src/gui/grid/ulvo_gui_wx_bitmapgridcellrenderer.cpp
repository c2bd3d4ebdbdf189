/*
 * Paints a grid cell as a picture beside its text, and works out the row height, best width and
 * editor rectangle that leave room for the picture. The renderer asks its provider for the cell's
 * picture and hands it to its policy, which takes the margins and then the picture off the content
 * rectangle before the text is drawn. Each step starts from the rectangle the step before left in
 * the record, so their order matters.
 */
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"

#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_icon.h"
#include "ulvo_model.h"

#include <wx/dc.h>

#include <algorithm>

namespace ulvo::gui::wx
{

void BitmapGridCellRenderPolicy::draw(GridCellRenderInfo& info)
{
    prepare(info);
    shrinkByMargins(info);
    drawBitmap(info);
    drawCellText(info);
}

void BitmapGridCellRenderPolicy::drawBitmap(GridCellRenderInfo& info)
{
    // Changes the record's own rectangle, so the text drawn later gets what is left. With x 10,
    // width 100, a margin of 4 and a picture 16 wide, the width becomes 80. A picture on the left
    // stays at 10 and the text moves to 30; on the right the text keeps 10 and the picture goes to
    // 10 + 80 - 1 = 89.
    wxRect& content = info.contentRect;
    int x = content.x;
    int y = content.y;
    const bool picture = bitmap.IsOk();
    if (picture)
    {
        y = content.y + (content.height - bitmap.GetHeight()) / 2;
        content.width -= horizontalMargin + bitmap.GetWidth();
        if (bitmapOnRight)
            x = content.x + content.width - 1;
        else
            content.x += horizontalMargin + bitmap.GetWidth();
    }
    const int before = content.x;
    drawBackground(info);
    // The picture stays between a check box and the text.
    if (!bitmapOnRight)
        x += content.x - before;
    if (picture)
        info.dc.DrawBitmap(bitmap, x, y, true);
}

void BitmapGridCellRenderPolicy::drawParts(GridCellRenderInfo& info, int parts)
{
    if (parts & kCellPartMargins)
        shrinkByMargins(info);
    // The picture belongs to the background part because drawBitmap paints both; text asked for
    // alone uses the content rectangle as it stands.
    if (parts & kCellPartBackground)
        drawBitmap(info);
    if (parts & kCellPartText)
        drawCellText(info);
}

wxSize BitmapGridCellRenderPolicy::bestSize(GridCellRenderInfo& info) const
{
    wxSize size = BasicGridCellRenderPolicy::bestSize(info);
    if (bitmap.IsOk())
    {
        size.x += bitmap.GetWidth() + horizontalMargin;
        size.y = std::max(size.y, bitmap.GetHeight());
    }
    return size;
}

AbstractBitmapGridCellRenderer::AbstractBitmapGridCellRenderer(int size)
    : minimumRowHeight(size), bitmapSpace(size)
{
}

int AbstractBitmapGridCellRenderer::rowHeight(AbstractGrid& grid)
{
    return std::max(m_policy.rowHeight(grid), minimumRowHeight);
}

int AbstractBitmapGridCellRenderer::bestWidth(GridCellRenderInfo& info)
{
    return m_policy.bestWidth(info) + bitmapSpace;
}

wxRect AbstractBitmapGridCellRenderer::editorRect(GridCellRenderInfo& info, const wxRect&)
{
    const auto [left, top, right, bottom] = editorInsets;
    // Starts from the record's cell, not from the rectangle passed in. With bitmapSpace 18 and
    // insets 2, 1, 2, 1, a cell of 120 by 20 at 0, 0 gives an editor of 98 by 18 at 20, 1.
    wxRect rect = info.cellRect;
    rect.x += bitmapSpace + left;
    rect.y += top;
    rect.width -= bitmapSpace + left + right;
    rect.height -= top + bottom;
    info.contentRect = rect;
    return rect;
}

void AbstractBitmapGridCellRenderer::drawBitmapAndText(GridCellRenderInfo& info, const wxBitmap& picture)
{
    m_policy.bitmap = picture;
    m_policy.shrinkByMargins(info);
    m_policy.drawBitmap(info);
    m_policy.drawCellText(info);
}

void AbstractBitmapGridCellRenderer::drawIconAndText(GridCellRenderInfo& info, const Icon& icon)
{
    drawBitmapAndText(info, icon.getBitmap(&info.grid));
}

BitmapGridCellRenderer::BitmapGridCellRenderer(BitmapProvider provider, int size)
    : AbstractBitmapGridCellRenderer(size), m_provider(std::move(provider))
{
}

BitmapGridCellRenderer::BitmapGridCellRenderer(int size) : BitmapGridCellRenderer(modelIconProvider, size) {}

wxBitmap BitmapGridCellRenderer::pictureFor(GridCellRenderInfo& info) const
{
    wxBitmap picture;
    // Calling an empty std::function would throw, so without a provider the picture just stays
    // invalid and no room is taken for it when drawing.
    if (m_provider)
        m_provider(info, picture);
    return picture;
}

void BitmapGridCellRenderer::draw(GridCellRenderInfo& info, wxDC&, const wxRect&)
{
    m_policy.prepare(info);
    drawBitmapAndText(info, pictureFor(info));
}

int BitmapGridCellRenderer::bestWidth(GridCellRenderInfo& info)
{
    const wxBitmap picture = pictureFor(info);
    const int pictureWidth = picture.IsOk() ? picture.GetWidth() : 0;
    // The kept room is a minimum here: with bitmapSpace 16, a picture 24 wide adds 24, and a cell
    // without a picture still adds 16.
    return m_policy.bestWidth(info) + std::max(bitmapSpace, pictureWidth);
}

void modelIconProvider(GridCellRenderInfo& info, wxBitmap& picture)
{
    picture = wxNullBitmap;
    const Model* model = info.grid.model();
    if (!model)
        return;
    const ModelIndex index = info.index();
    Variant value;
    if (model->isMarked(index))
        value = model->data(index, RoleSelectedIcon);
    // Only a missing selected icon falls back to the plain one. A value of some other kind than
    // icon or bitmap leaves the picture null.
    if (value.kind() == Variant::Kind::Null || value.kind() == Variant::Kind::Empty)
        value = model->data(index, RoleIcon);
    if (value.kind() == Variant::Kind::Icon)
        picture = value.toIcon().getBitmap(&info.grid);
    else if (value.kind() == Variant::Kind::Bitmap)
        value.toBitmap(picture);
}

} // namespace ulvo::gui::wx
