#pragma once
// One call that gives a model grid a native-style column header following its model.
namespace ulvo::gui::wx
{

class AbstractModelGrid;
class HeaderViewGridAdapter;

// The grid owns the adapter and the header.
HeaderViewGridAdapter* AttachHeaderView(AbstractModelGrid& grid);

} // namespace ulvo::gui::wx
