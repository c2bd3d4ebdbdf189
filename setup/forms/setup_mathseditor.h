#pragma once
// The editor of the maths text (value 4007) of setup items such as logging conditions; a change
// is stored when the editor loses the focus, as one undo step.
#include "brindle5/brindle5.h"
#include "maths_mathinfo.h"
#include "ulvo_refcount.h"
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

    // The channels and functions the maths may name are those of that logger's compile, made
    // again on the next use.
    void setLoggerItem(BL5_Item logger);
    BL5_Item loggerItem() const { return m_logger; }
    // Empty for a missing or detached logger item and when the compile cannot run.
    const ulvo::RCPtrConst<MathInfo>& mathInfo();
    // Shows the items' common text; "{Multiple}" when they differ; read-only without items.
    void setItems(const std::vector<BL5_Item>& items);
    wxTextCtrl* textEdit() const { return m_text; }
    // Stores the shown text into every item unless it is unchanged.
    void apply();

private:
    void onFocusLost(wxFocusEvent& event);

    BL5_Item m_logger = nullptr;
    ulvo::RCPtrConst<MathInfo> m_mathInfo;
    bool m_mathInfoStale = true;
    std::vector<BL5_Item> m_items;
    wxTextCtrl* m_text = nullptr;
    ulvo::String m_shown;
};

} // namespace ryn::kps
