#pragma once
// Cells of a live channel grid drawn as value bars: in the channel columns a cell shows its
// channel's current value as a bar between the channel's minimum and maximum, up to two tick
// marks, and the value text over the bar in inverted colours. Other columns are plain text cells.
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvocom_ecuobject.h"
#include "ulvocom_var.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <functional>
#include <set>

namespace ulvo
{
class Model;
}

namespace tqcore
{

// Absent values have type 0.
struct ChannelGridValue
{
    // Null: the cell is not a channel cell.
    const ulvocom::EcuObject* object = nullptr;
    ulvocom::Var value;
    ulvocom::Var mark1;
    ulvocom::Var mark2;
    // The bar's range; the object's ranges fill what is absent.
    ulvocom::Var minimum;
    ulvocom::Var maximum;
    // Outside the channel columns: drawn on white with contrasting text.
    bool whiteCell = false;
    // A range that straddles zero is made symmetric about it.
    bool symmetric = false;
};

// The layout and colours of the cell being drawn.
struct ChannelGridCellState
{
    wxRect cell;
    // Empty while the cell has no value.
    wxRect bar;
    wxColour barColour;
    wxColour backgroundColour;
    wxColour textColour;
    // -1 for none.
    int mark1Column = -1;
    int mark2Column = -1;
    ulvocom::Var minimum;
    ulvocom::Var maximum;
};

struct ChannelGridCellRenderPolicy : ulvo::gui::wx::BasicGridCellRenderPolicy
{
    using GridCellRenderInfo = ulvo::gui::wx::GridCellRenderInfo;
    using Provider = std::function<ChannelGridValue(const ulvo::Model* model, const ulvo::ModelIndex& index)>;

    ChannelGridCellState cellState;
    std::set<int> channelColumns = {1};
    Provider provider;
    bool showBar = true;
    bool showMarks = true;

    // The cell's text and colours, its value and the bar's layout.
    void prepare(GridCellRenderInfo& info);
    // Completes the range of a channel column's value from its object.
    void applyValue(GridCellRenderInfo& info, ChannelGridValue& value) const;
    void layout(const ChannelGridValue& value);
    void drawBar(GridCellRenderInfo& info);
    void drawText(GridCellRenderInfo& info);
    void draw(GridCellRenderInfo& info);
    // 1 prepare, 2 background and bar, 4 text.
    void drawParts(GridCellRenderInfo& info, int parts);

private:
    bool isChannelColumn(int column) const { return channelColumns.count(column) != 0; }
    void drawMarks(wxDC& dc) const;
    void drawInvertedText(GridCellRenderInfo& info) const;
};

class ChannelGridCellRenderer : public ulvo::gui::wx::TemplateGridCellRenderer<ChannelGridCellRenderPolicy>
{
};

} // namespace tqcore
