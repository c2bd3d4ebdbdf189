#pragma once
// The "Channels" page of a schema-based setup: the logger's channels (and, when asked, the
// channels of its sources) in a filtered grid, and a form for the name, units, input, log groups
// and scaling of the selected ones.
#include "setup_collectioneditor.h"
#include "setup_itemtreemodels.h"
#include "setup_page.h"
#include "setup_propertyformitem.h"

#include <memory>

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class Label;
class SplitterLayout;
} // namespace ulvo::gui::wx

namespace ryn
{

namespace kps
{
class InputSelector;
class LoggingConfigPicker;
class ScalingEditorPanelComboSelect;
} // namespace kps

class SetupPageKpsChannels : public SetupPageKps
{
public:
    explicit SetupPageKpsChannels(SetupEditor* editor);
    ~SetupPageKpsChannels() override;

    void updateFromSetup() override;
    void onSettingsChanged() override;
    ulvo::SettingsProperties stateSettings() override;

    // One undo step "Add Channel": a channel named "Channel N" with its class defaults, selected.
    // A failure inside it propagates after the page has reread storage.
    void addChannel();
    void applyFilter();

    kps::CollectionEditor& collection() { return *m_collection; }
    kps::ChannelsModel& model() { return m_model; }
    ulvo::gui::wx::CheckBox* outputsBox() const { return m_outputs; }
    ulvo::gui::wx::CheckBox* sourcesBox() const { return m_sources; }
    ulvo::gui::wx::CheckBox* predefinedBox() const { return m_predefined; }
    ulvo::gui::wx::Button* addButton() const { return m_add; }
    kps::PropertyFormItem& nameRow() const { return *m_nameRow; }
    kps::PropertyFormItem& unitsRow() const { return *m_unitsRow; }
    ulvo::gui::wx::Label* inputLabel() const { return m_inputLabel; }
    kps::InputSelector* inputSelector() const { return m_input; }
    kps::LoggingConfigPicker* loggingPicker() const { return m_logging; }
    kps::ScalingEditorPanelComboSelect* scalingPanel() const { return m_scaling; }

private:
    wxSizer* buildLeft();
    wxSizer* buildRight();
    void updateForm();
    void updateCanIdFormat();

    BL5_Item m_logger = nullptr;
    bool m_updating = false;
    kps::ChannelsModel m_model;
    std::unique_ptr<kps::CollectionEditor> m_collection;
    ulvo::gui::wx::CheckBox* m_outputs = nullptr;
    ulvo::gui::wx::CheckBox* m_sources = nullptr;
    ulvo::gui::wx::CheckBox* m_predefined = nullptr;
    ulvo::gui::wx::Button* m_add = nullptr;
    std::shared_ptr<kps::PropertyFormItem> m_nameRow;
    std::shared_ptr<kps::PropertyFormItem> m_unitsRow;
    std::shared_ptr<kps::PropertyFormItem> m_loggingRow;
    ulvo::gui::wx::Label* m_inputLabel = nullptr;
    kps::InputSelector* m_input = nullptr;
    kps::LoggingConfigPicker* m_logging = nullptr;
    kps::ScalingEditorPanelComboSelect* m_scaling = nullptr;
    ulvo::gui::wx::SplitterLayout* m_splitter = nullptr;
};

} // namespace ryn
