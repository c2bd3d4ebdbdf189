#pragma once
// The scrolled form of the schema properties that all the selected items share, one row each,
// under the name of the selection; rebuilt only when the set of items changes. On request the
// properties of the items' common parent follow below its name.
#include "setup_propertyformitem.h"

#include "brindle5/brindle5.h"

#include <wx/scrolwin.h>

#include <memory>
#include <vector>

class wxCheckBox;
class wxGridBagSizer;
class wxStaticText;

namespace ryn::kps
{

class LoggingConfigPicker;

class PropertyForm : public wxScrolledWindow
{
public:
    explicit PropertyForm(wxWindow* parent);

    // A "Logging" row below the properties.
    void addLoggingGroup();
    // `context` is where the selection was made; the form shows the items' own properties.
    void show(const std::vector<BL5_Item>& items, BL5_Item context);
    // Rereads every row.
    void refresh();
    // For pages whose items have no parent worth editing beside them: the form is shown again
    // without the parent's rows.
    void hideShowParents();
    // The widest label of the rows shown, for labels beside the form that line up with it.
    int labelColumnWidth() const;

    wxCheckBox* showParentsBox() const { return m_showParentsBox; }
    // The common parent whose rows are shown; null when there are none.
    BL5_Item shownParent() const { return m_shownParent; }
    const std::vector<std::shared_ptr<PropertyFormItem>>& parentRows() const { return m_parentRows; }

    const std::vector<std::shared_ptr<PropertyFormItem>>& rows() const { return m_rows; }
    const std::vector<BL5_Item>& items() const { return m_items; }
    wxStaticText* title() const { return m_title; }
    LoggingConfigPicker* loggingPicker() const { return m_logging; }

private:
    void rebuild();
    PropertyList sharedProperties() const;
    BL5_Item commonParent() const;
    void addParentRows(wxGridBagSizer* grid, int& row);

    std::vector<BL5_Item> m_items;
    BL5_Item m_context = nullptr;
    bool m_loggingGroup = false;
    wxStaticText* m_title = nullptr;
    LoggingConfigPicker* m_logging = nullptr;
    std::vector<std::shared_ptr<PropertyFormItem>> m_rows;
    wxCheckBox* m_showParentsBox = nullptr;
    bool m_showParents = false;
    bool m_showParentsHidden = false;
    BL5_Item m_shownParent = nullptr;
    std::vector<std::shared_ptr<PropertyFormItem>> m_parentRows;
};

} // namespace ryn::kps
