#pragma once
// The base of the display-logger pages: the composed setup behind the editor's KVT setup, no
// persisted view state, and the modified mark set only when something was written.
#include "setup_page.h"

class wxSizer;
class wxWindow;

namespace ryn
{

class LegacySetup;

class SetupPX10Page : public SetupPageKvt
{
public:
    explicit SetupPX10Page(SetupEditor* editor);

    void loadState() override {}
    void saveState() override {}

    // Null when the setup is no display-logger setup.
    LegacySetup* legacy() const;

protected:
    void markWritten(bool written);
    // The column becomes the page's sizer inside the standard border.
    void placeColumn(wxSizer* column);
    // A label, its control and a stretching spacer as one row of a three-column grid.
    static void addGridRow(wxSizer* grid, wxWindow* label, wxWindow* control);
};

} // namespace ryn
