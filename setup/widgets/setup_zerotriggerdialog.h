#pragma once
// Edits the zero trigger of a KVT setup: the trigger source, the bit mask, the comparison and the
// comparison value. The controls hold the values until OK, which stores a copy of the setup's
// logger options with the four fields replaced; Cancel leaves the setup as it was.
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dialog.h"

#include <cstdint>

namespace ulvo::gui::wx
{
class Button;
class DoubleEdit;
class UIntEditWithHexOption;
} // namespace ulvo::gui::wx

namespace ryn
{

class LoggerSetupKvt;
class SetupSourceSelector;

class SetupZeroTriggerDialog : public ulvo::gui::wx::Dialog
{
public:
    using ConditionCombo = ulvo::gui::wx::DataBoundComboBox<std::uint8_t>;

    SetupZeroTriggerDialog(wxWindow* parent, LoggerSetupKvt& setup);
    ~SetupZeroTriggerDialog() override;

    void accept() override;

    SetupSourceSelector* sourceSelector() const { return m_sourceSelector; }
    ulvo::gui::wx::UIntEditWithHexOption* maskEdit() const { return m_maskEdit; }
    ConditionCombo* conditionCombo() const { return m_conditionCombo; }
    ulvo::gui::wx::DoubleEdit* valueEdit() const { return m_valueEdit; }
    ulvo::gui::wx::Button* okButton() const { return m_okButton; }
    ulvo::gui::wx::Button* cancelButton() const { return m_cancelButton; }

private:
    void layoutDialog();
    void showOptions();

    LoggerSetupKvt& m_setup;
    SetupSourceSelector* m_sourceSelector = nullptr;
    ulvo::gui::wx::UIntEditWithHexOption* m_maskEdit = nullptr;
    ConditionCombo* m_conditionCombo = nullptr;
    ulvo::gui::wx::DoubleEdit* m_valueEdit = nullptr;
    ulvo::gui::wx::Button* m_okButton = nullptr;
    ulvo::gui::wx::Button* m_cancelButton = nullptr;
};

} // namespace ryn
