/*
 * Builds the list of target types for a source logger type and lets the user pick one in a modal
 * dialog. conversionChoices merges the two conversion tables into one vector, and the dialog shows
 * its labels in the same order, so a list row is also an index into that vector. chooseConversion
 * wraps the whole exchange: it shows the dialog, stores its geometry and returns a copy of the
 * picked entry.
 */
#include "setup_convertsetupdialog.h"

#include "log_notes.h"

#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_stringarg.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace ryn
{

namespace
{

bool offered(const std::vector<ConvertSetupChoice>& choices, std::uint16_t type)
{
    return std::any_of(choices.begin(), choices.end(),
                       [type](const ConvertSetupChoice& choice) { return choice.entry.targetType == type; });
}

} // namespace

std::vector<ConvertSetupChoice> conversionChoices(const KvtConversionEntry* fullTable,
                                                  std::uint16_t sourceType)
{
    std::vector<ConvertSetupChoice> choices;
    // The null test is part of the loop condition, so a type without full conversions simply adds
    // nothing. A table with types 5, 7, 0 adds two choices.
    for (const KvtConversionEntry* entry = fullTable; entry != nullptr && entry->targetType != 0; ++entry)
        choices.push_back({*entry, false, loggerTypeName(entry->targetType)});
    // This table is not tested for null; it must exist and end with type 0.
    for (const KvtConversionEntry* entry = genericKvtConversions(); entry->targetType != 0; ++entry)
    {
        const ulvo::String name = loggerTypeName(entry->targetType);
        // With source type 7, a full conversion to 5 and generic entries 5, 7 and 9, only 9 is
        // added, provided it has a name. The search also covers generic choices added earlier, so
        // a type repeated in this table is listed once.
        if (entry->targetType == sourceType || name.empty() || offered(choices, entry->targetType))
            continue;
        choices.push_back({*entry, true, name + ulvo::translate(L" [generic]")});
    }
    return choices;
}

ConvertSetupDialog::ConvertSetupDialog(wxWindow* parent, const KvtConversionEntry* fullTable,
                                       std::uint16_t sourceType)
    : Dialog(parent, ulvo::translate(L"Convert Setup"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_choices(conversionChoices(fullTable, sourceType))
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(
        new wxStaticText(this, wxID_ANY,
                         ulvo::translate(L"Convert setup from %0 to:").arg(loggerTypeName(sourceType))),
        0, wxALL, 8);
    m_list = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 220), 0, nullptr, wxLB_SINGLE);
    // The list has no sort style: sorting it would break the match between row and vector index
    // that current relies on.
    for (const ConvertSetupChoice& choice : m_choices)
        m_list->Append(choice.label);
    // An empty list has no row 0 to select; current then returns none, even on OK.
    if (!m_choices.empty())
        m_list->SetSelection(0);
    column->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
    auto* note = new wxStaticText(this, wxID_ANY,
                                  ulvo::translate(L"[generic] conversions may not provide a full conversion\n"
                                                  L"due to incompatible setup structures."));
    note->SetFont(note->GetFont().Italic());
    column->Add(note, 0, wxALL, 8);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(column);
    // A double click ends the dialog with the same code as OK, so chooseConversion treats both
    // alike.
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { finish(acceptCode()); });
    // Bound after the sizer has fitted the window, so that a stored geometry is applied over the
    // fitted size.
    m_geometry = ulvo::gui::wx::GeometrySetting(L"ConvertLoggerSetupDialog/geometry", this);
    ulvo::loadSettingsProperties({m_geometry});
}

ConvertSetupDialog::~ConvertSetupDialog() = default;

std::optional<ConvertSetupChoice> ConvertSetupDialog::current() const
{
    const int row = m_list->GetSelection();
    if (row == wxNOT_FOUND || row >= int(m_choices.size()))
        return std::nullopt;
    return m_choices[std::size_t(row)];
}

std::optional<ConvertSetupChoice> chooseConversion(wxWindow* parent, const KvtConversionEntry* fullTable,
                                                   std::uint16_t sourceType)
{
    ConvertSetupDialog dialog(parent, fullTable, sourceType);
    const int answer = dialog.ShowModal();
    // Stored on Cancel as well as on OK, while the dialog still exists, under the key the
    // constructor loads from.
    ulvo::saveSettingsProperties(
        {ulvo::gui::wx::GeometrySetting(L"ConvertLoggerSetupDialog/geometry", &dialog)});
    if (answer != dialog.acceptCode())
        return std::nullopt;
    return dialog.current();
}

} // namespace ryn
