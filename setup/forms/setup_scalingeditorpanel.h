#pragma once
// The scaling of setup items with its pages chosen in a combo box; only the linear page is
// offered: gain, offset and the reciprocal flag of the items' scaling children (type 101).
#include "setup_propertyformitem.h"

#include "brindle5/brindle5.h"

#include <wx/panel.h>

#include <memory>
#include <vector>

class wxChoice;

namespace ryn::kps
{

class ScalingEditorPanelComboSelect : public wxPanel
{
public:
    explicit ScalingEditorPanelComboSelect(wxWindow* parent);

    // The linear page fits when every item has a scaling child.
    void setItems(const std::vector<BL5_Item>& items);
    bool hasPages() const { return !m_scalings.empty(); }
    const std::vector<std::shared_ptr<PropertyFormItem>>& rows() const { return m_rows; }

private:
    wxChoice* m_pages = nullptr;
    std::vector<BL5_Item> m_scalings;
    std::vector<std::shared_ptr<PropertyFormItem>> m_rows;
};

} // namespace ryn::kps
