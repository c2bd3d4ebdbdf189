#pragma once
// A box sizer whose minimum size is frozen once its items are in: later, longer label texts or
// fuller lists never grow the window holding it.
#include <wx/sizer.h>

namespace ulvo::gui::wx
{

class BoxSizerFixedMin : public wxBoxSizer
{
public:
    explicit BoxSizerFixedMin(int orient) : wxBoxSizer(orient) {}

    // Takes what the items need now.
    void freezeMinSize() { m_frozen = wxBoxSizer::CalcMin(); }
    wxSize CalcMin() override { return m_frozen; }

private:
    wxSize m_frozen{0, 0};
};

} // namespace ulvo::gui::wx
