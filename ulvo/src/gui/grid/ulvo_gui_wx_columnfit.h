#pragma once
// Columns of an auto-sizing grid weighted by the room their texts need.
#include <cstddef>
#include <vector>

namespace ulvo
{
class Model;
}

namespace ulvo::gui::wx
{

class AbstractGrid;

// The widest of the header and the cell texts of each column of the model, in the grid's font.
std::vector<float> columnTextWidths(AbstractGrid& grid, const Model& model);

// Short of room the yielding column gives way first, to no less than `least`, so that the others
// keep what they need; with room to spare every column gets its share of the rest.
void shareColumnsByNeeds(AbstractGrid& grid, std::vector<float> needs, float room, std::size_t yielding,
                         float least);

} // namespace ulvo::gui::wx
