#pragma once
// The log-group assignment of setup items: the groups that log them as text, and a button whose
// menu ticks or clears a group for all of them at once, one undo step per change.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <wx/panel.h>

#include <vector>

class wxButton;
class wxTextCtrl;

namespace ryn::kps
{

class LoggingConfigPicker : public wxPanel
{
public:
    explicit LoggingConfigPicker(wxWindow* parent);

    // The groups that log every item, "{Multiple}" when only some log them all.
    void setItems(const std::vector<BL5_Item>& items);
    ulvo::String text() const;
    // The log groups of the items' logger, in its order.
    std::vector<BL5_Item> groups() const;
    // Logs every item in the group, or none of them when all are logged there already.
    void toggle(BL5_Item group);

private:
    void show();
    void onButton(wxCommandEvent& event);

    std::vector<BL5_Item> m_items;
    wxTextCtrl* m_text = nullptr;
    wxButton* m_button = nullptr;
};

} // namespace ryn::kps
