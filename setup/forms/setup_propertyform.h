#pragma once
// The scrolled form of the schema properties that all the selected items share, one row each,
// under the name of the selection; rebuilt only when the set of items changes.
#include "setup_propertyformitem.h"

#include "brindle5/brindle5.h"

#include <wx/scrolwin.h>

#include <memory>
#include <vector>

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

    const std::vector<std::shared_ptr<PropertyFormItem>>& rows() const { return m_rows; }
    const std::vector<BL5_Item>& items() const { return m_items; }
    wxStaticText* title() const { return m_title; }
    LoggingConfigPicker* loggingPicker() const { return m_logging; }

private:
    void rebuild();
    PropertyList sharedProperties() const;

    std::vector<BL5_Item> m_items;
    BL5_Item m_context = nullptr;
    bool m_loggingGroup = false;
    wxStaticText* m_title = nullptr;
    LoggingConfigPicker* m_logging = nullptr;
    std::vector<std::shared_ptr<PropertyFormItem>> m_rows;
};

} // namespace ryn::kps
