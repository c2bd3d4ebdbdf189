#include "setup_zerotriggerdialog.h"

#include "setup_sourceselector.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_uinteditwithhexoption.h"
#include "ulvo_stringarg.h"

#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/statline.h>

namespace ryn
{

namespace
{

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER;

// The comparisons in the order the list shows them, with their stored codes.
struct Comparison
{
    const char* text;
    std::uint8_t code;
};
constexpr Comparison kComparisons[] = {{"=", 3}, {"<>", 4}, {"<", 1}, {">", 2}, {"<=", 5}, {">=", 6}};
// A setup that never had a trigger holds 0, which shows as ">".
constexpr std::uint8_t kUnsetCode = 0;
constexpr std::uint8_t kUnsetShownAs = 2;

} // namespace

SetupZeroTriggerDialog::SetupZeroTriggerDialog(wxWindow* parent, LoggerSetupKvt& setup)
    : Dialog(parent, ulvo::translate("Zero Trigger"), kDialogStyle), m_setup(setup)
{
    m_sourceSelector = new SetupSourceSelector(this, wxBORDER_THEME);
    m_maskEdit = new ulvo::gui::wx::UIntEditWithHexOption(this, 0);
    m_maskEdit->setHexMode(true);
    m_maskEdit->useFourHexDigits();
    m_conditionCombo = new ConditionCombo(this);
    m_valueEdit = new ulvo::gui::wx::DoubleEdit(this, 0.0);
    m_okButton = ulvo::gui::wx::CreateOkButton(this);
    m_cancelButton = ulvo::gui::wx::CreateCancelButton(this);
    m_okButton->SetDefault();

    wxClientDC dc(this);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    // The text "<>XX" fits beside the drop button.
    const int textWidth = dc.GetTextExtent("<>XX").GetWidth() + 8;
    m_conditionCombo->SetMinSize(wxSize(textWidth + m_conditionCombo->GetButtonSize().GetWidth(), -1));
    layoutDialog();

    m_sourceSelector->setSetup(setup);
    m_okButton->clicked.connect(this, [this] { accept(); });
    for (const Comparison& comparison : kComparisons)
        m_conditionCombo->Append(ulvo::String(comparison.text), comparison.code);
    showOptions();
}

SetupZeroTriggerDialog::~SetupZeroTriggerDialog() = default;

void SetupZeroTriggerDialog::layoutDialog()
{
    const int gap = ulvo::gui::wx::StandardSpacing();
    auto* grid = new wxFlexGridSizer(2, gap, gap);
    grid->AddGrowableCol(1, 1);
    const auto addLabel = [&](const char* text)
    { grid->Add(new ulvo::gui::wx::Label(this, ulvo::translate(text)), 0, wxALIGN_CENTER_VERTICAL); };
    addLabel("Trigger Source");
    grid->Add(m_sourceSelector, 1, wxEXPAND);
    addLabel("Bitmask");
    grid->Add(m_maskEdit, 0, wxEXPAND);
    addLabel("Condition");
    auto* condition = new wxBoxSizer(wxHORIZONTAL);
    condition->Add(m_conditionCombo, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    condition->Add(m_valueEdit, 1, wxALIGN_CENTER_VERTICAL);
    grid->Add(condition, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_okButton, 0);
    buttons->AddSpacer(gap);
    buttons->Add(m_cancelButton, 0);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticLine(this), 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(grid, 0, wxEXPAND | wxBOTTOM, gap);
    column->Add(
        new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL, "staticLine"), 0,
        wxEXPAND | wxBOTTOM, gap);
    column->Add(buttons, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, gap);
    SetSizerAndFit(outer);
}

void SetupZeroTriggerDialog::showOptions()
{
    const vmf::TriggerCondition& trigger = m_setup.optionBlock().trigger;
    m_sourceSelector->setSource(trigger.condition.channel);
    m_maskEdit->SetValue(trigger.word);
    const std::uint8_t code = trigger.condition.comparator;
    if (!m_conditionCombo->selectValue(code == kUnsetCode ? kUnsetShownAs : code))
        m_conditionCombo->SetSelection(wxNOT_FOUND);
    m_valueEdit->SetValue(trigger.value);
}

void SetupZeroTriggerDialog::accept()
{
    // OK reached by the keyboard leaves the last edit uncommitted.
    m_sourceSelector->edit()->commit();
    m_valueEdit->commit();
    vmf::LoggerOptions options = m_setup.optionBlock();
    vmf::TriggerCondition& trigger = options.trigger;
    trigger.condition.channel = m_sourceSelector->source();
    trigger.word = m_maskEdit->GetValue();
    trigger.condition.comparator =
        m_conditionCombo->GetSelection() >= 0 ? m_conditionCombo->value() : kUnsetCode;
    trigger.value = m_valueEdit->GetValue();
    m_setup.setLoggerOptions(options);
    Dialog::accept();
}

} // namespace ryn
