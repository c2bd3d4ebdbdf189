#pragma once
// The "Conditions" page of a schema-based setup: the logger's logging conditions in a grid with
// the logging mode they give, and the selected condition's name, enabled state and maths.
#include "setup_collectioneditor.h"
#include "setup_itemtreemodels.h"
#include "setup_page.h"
#include "setup_propertyformitem.h"

#include <memory>

namespace ulvo::gui::wx
{
class IconLabel;
class SplitterLayout;
} // namespace ulvo::gui::wx

namespace ryn
{

namespace kps
{
class MathsEditor;
}

class SetupPageKpsConditions : public SetupPageKps
{
public:
    // Throws std::invalid_argument for other setups, ulvo::Exception without a schema and
    // HelpIdNotFoundException for a help id that is not installed.
    explicit SetupPageKpsConditions(SetupEditor* editor);
    ~SetupPageKpsConditions() override;

    void updateFromSetup() override;
    ulvo::SettingsProperties stateSettings() override;

    kps::CollectionEditor& collection() { return *m_collection; }
    ulvo::gui::wx::IconLabel* modeLabel() const { return m_mode; }
    ulvo::gui::wx::IconLabel* warning() const { return m_warning; }
    kps::PropertyFormItem& nameRow() const { return *m_nameRow; }
    kps::PropertyFormItem& enabledRow() const { return *m_enabledRow; }
    kps::MathsEditor* mathsEditor() const { return m_maths; }

private:
    void buildLeft(wxSizer* pane);
    wxSizer* buildRight();
    void updateAddRemove();
    void updateForm();

    BL5_Item m_logger = nullptr;
    bool m_updating = false;
    kps::ConditionsModel m_model;
    std::unique_ptr<kps::CollectionEditor> m_collection;
    ulvo::gui::wx::IconLabel* m_mode = nullptr;
    ulvo::gui::wx::IconLabel* m_warning = nullptr;
    std::shared_ptr<kps::PropertyFormItem> m_nameRow;
    std::shared_ptr<kps::PropertyFormItem> m_enabledRow;
    kps::MathsEditor* m_maths = nullptr;
    ulvo::gui::wx::SplitterLayout* m_splitter = nullptr;
};

} // namespace ryn
