/*
 * Measures how wide each column's texts are and turns such needs into relative column sizes for
 * the grid's axis; measuring visits every cell of the model, so its cost grows with rows times
 * columns.
 */
#include "ulvo_gui_wx_columnfit.h"

#include "ulvo_gridaxis.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_model.h"

#include <wx/dcclient.h>

#include <algorithm>
#include <numeric>

namespace ulvo::gui::wx
{

std::vector<float> columnTextWidths(AbstractGrid& grid, const Model& model)
{
    wxClientDC dc(&grid);
    dc.SetFont(grid.GetFont());
    std::vector<float> widths;
    for (int column = 0; column < model.columnCount(); ++column)
    {
        int widest = dc.GetTextExtent(model.columnHeaderText(column)).x;
        for (int row = 0; row < model.rowCount(); ++row)
            widest = std::max(widest, dc.GetTextExtent(model.text(model.index(row, column), RoleText)).x);
        widths.push_back(static_cast<float>(widest));
    }
    return widths;
}

void shareColumnsByNeeds(AbstractGrid& grid, std::vector<float> needs, float room, std::size_t yielding,
                         float least)
{
    const float needed = std::accumulate(needs.begin(), needs.end(), 0.0f);
    // Needs of 100, 200 and 50 in a room of 300 are 50 over, so yielding column 1 drops to 150, or
    // to 180 if that is the least. An index past the end means no column yields.
    if (yielding < needs.size() && needed > room)
        needs[yielding] = std::max(least, needs[yielding] - (needed - room));
    grid.columnAxis()->setRelativeSizes(needs.data(), needs.size());
    grid.Refresh();
}

} // namespace ulvo::gui::wx
