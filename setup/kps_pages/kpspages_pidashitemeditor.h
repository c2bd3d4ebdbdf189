#pragma once
// The "Edit Gauge" window of a dash display page: what one gauge or annunciator bit shows, a
// label, a fixed value or an input channel, each change written at once as its own undo step.
#include "kpspages_pidashpage.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_string.h"

namespace ulvo::gui::wx
{
class Button;
class CheckBox;
class DoubleEdit;
class RadioButton;
class SpinBox;
class TextEdit;
class UIntEditWithHexOption;
} // namespace ulvo::gui::wx

namespace ryn
{

// A label is stored as a format whose "%", "{" and "}" are escaped with "%".
ulvo::String escapeDashLabel(const ulvo::String& label);

// A stored format as the label it escapes, or, when it holds any other "%" sequence, as a
// number format; the other part is empty.
struct DashFormatParts
{
    ulvo::String label;
    ulvo::String format;
};
DashFormatParts splitDashFormat(const ulvo::String& stored);

class KpsPiDashItemEditorDialog : public ulvo::gui::wx::Dialog
{
public:
    KpsPiDashItemEditorDialog(wxWindow* parent, const KpsPiDashItem& item);
    ~KpsPiDashItemEditorDialog() override;

    // Destroys the dialog when the gauge's kind changed since it opened.
    void update();
    void setLabel(const ulvo::String& text);
    void setValue(double value);
    void setValue(unsigned long long value);
    void showFormatInformation();

    const KpsPiDashItem& item() const { return m_item; }
    ulvo::gui::wx::RadioButton* labelRadio() const { return m_labelRadio; }
    ulvo::gui::wx::RadioButton* valueRadio() const { return m_valueRadio; }
    ulvo::gui::wx::RadioButton* inputRadio() const { return m_inputRadio; }
    ulvo::gui::wx::TextEdit* labelEdit() const { return m_labelEdit; }
    ulvo::gui::wx::TextEdit* formatEdit() const { return m_formatEdit; }
    ulvo::gui::wx::CheckBox* bitCheck() const { return m_bitCheck; }
    ulvo::gui::wx::UIntEditWithHexOption* integerEdit() const { return m_integerEdit; }
    ulvo::gui::wx::DoubleEdit* realEdit() const { return m_realEdit; }
    ulvo::gui::wx::SpinBox* decimals() const { return m_decimals; }
    kps::InputSelector* inputSelector() const { return m_input; }
    wxWindow* formatInformation() const { return m_information.get(); }

private:
    wxSizer* buildValueRow();
    wxSizer* buildFormatRow();
    void assignHelpIds();

    KpsPiDashItem m_item;
    bool m_updating = false;
    ulvo::gui::wx::RadioButton* m_labelRadio = nullptr;
    ulvo::gui::wx::TextEdit* m_labelEdit = nullptr;
    ulvo::gui::wx::RadioButton* m_valueRadio = nullptr;
    ulvo::gui::wx::CheckBox* m_bitCheck = nullptr;
    ulvo::gui::wx::UIntEditWithHexOption* m_integerEdit = nullptr;
    ulvo::gui::wx::DoubleEdit* m_realEdit = nullptr;
    ulvo::gui::wx::RadioButton* m_inputRadio = nullptr;
    kps::InputSelector* m_input = nullptr;
    ulvo::gui::wx::Button* m_infoButton = nullptr;
    wxWindow* m_formatLabel = nullptr;
    ulvo::gui::wx::TextEdit* m_formatEdit = nullptr;
    wxWindow* m_decimalsLabel = nullptr;
    ulvo::gui::wx::SpinBox* m_decimals = nullptr;
    ulvo::GuardedPtr<ulvo::gui::wx::Dialog> m_information;
};

} // namespace ryn
