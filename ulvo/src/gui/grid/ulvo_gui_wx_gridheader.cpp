/*
 * Supplies empty defaults for headers without alignment or sort arrows.
 */
#include "ulvo_gui_wx_gridheader.h"

namespace ulvo::gui::wx
{

GridHeader::~GridHeader() = default;

void GridHeader::setItemAlignment(int, int) {}

void GridHeader::setSortIndicator(int, int) {}

} // namespace ulvo::gui::wx
