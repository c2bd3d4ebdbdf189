#pragma once
// The editor of the maths text (value 4007) of setup items such as logging conditions; a change
// is stored when the editor loses the focus, as one undo step.
#include "brindle5/brindle5.h"
#include "ulvo_string.h"

#include <wx/panel.h>

#include <vector>

class wxTextCtrl;

namespace ryn::kps
{

class MathsEditor : public wxPanel
{
public:
    MathsEditor(wxWindow* parent, long style = 0);
    ~MathsEditor() override;

    void setLoggerItem(BL5_Item logger) { m_logger = logger; }
    BL5_Item loggerItem() const { return m_logger; }
    // Shows the items' common text; "{Multiple}" when they differ; read-only without items.
    void setItems(const std::vector<BL5_Item>& items);
    wxTextCtrl* textEdit() const { return m_text; }
    // Stores the shown text into every item unless it is unchanged.
    void apply();

private:
    void onFocusLost(wxFocusEvent& event);

    BL5_Item m_logger = nullptr;
    std::vector<BL5_Item> m_items;
    wxTextCtrl* m_text = nullptr;
    ulvo::String m_shown;
};

} // namespace ryn::kps
