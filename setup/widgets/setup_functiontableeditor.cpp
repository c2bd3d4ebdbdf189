#include "setup_functiontableeditor.h"

#include "setup_functiontabletext.h"
#include "setup_numbertext.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_layout.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"

#include <algorithm>

namespace ryn
{
namespace
{

using ulvocom::Var;
using TableColumn = ulvo::FieldTraitsColumn<FunctionTableEntry>;

void addTableNumberColumn(FunctionTableModelTraits& traits, const wchar_t* title,
                          Var FunctionTableEntry::*field)
{
    TableColumn& column = traits.addColumn(ulvo::translate(title));
    column.bindValue(
        ulvo::RoleDisplayValue,
        [field](const FunctionTableEntry& entry) { return ulvo::Variant((entry.*field).toDouble()); },
        [field](FunctionTableEntry& entry, const ulvo::Variant& value)
        {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok)
                entry.*field = Var::fromDouble(number);
            return ok;
        });
    ulvo::gui::wx::bindDoubleEditor(column);
}

} // namespace

FunctionTableModelTraits::FunctionTableModelTraits()
{
    addTableNumberColumn(*this, L"Raw", &FunctionTableEntry::raw);
    addTableNumberColumn(*this, L"Value", &FunctionTableEntry::real);
}

ulvo::String FunctionTableModelTraits::getDisplayText(const FunctionTableEntry& entry, int column) const
{
    return data(entry, ulvo::ModelIndex(0, column), ulvo::RoleDisplayValue).toString();
}

FunctionTableEditor::FunctionTableEditor(wxWindow* parent)
    : RowGridDialog(parent, ulvo::translate(L"Function Table Editor"), m_rows),
      m_table(new ulvocom::FunctionTable())
{
    using ulvo::gui::wx::GenericModelEditor;
    wxSizer* grid = createGrid(GenericModelEditor::kAddButton | GenericModelEditor::kRemoveButton |
                               GenericModelEditor::kHeader | GenericModelEditor::kPlainGrid |
                               GenericModelEditor::kEditOnTyping);
    gridEditor().setModel(&m_rows);
    gridEditor().grid()->setEditorFactory(&m_rows);
    gridEditor().stretchLastColumn();
    m_interpolate = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Interpolate"));
    m_signed = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Signed"));
    m_errorValue = new ulvo::gui::wx::TextEdit(this, L"0");
    m_errorText = new ulvo::gui::wx::TextEdit(this, ulvo::String());
    namespace layout = ulvo::gui::wx::layout;
    layout::Column column;
    column.addWindow(layout::Node(grid, 1));
    layout::Grid fields(3, 2, -1, -1, 1);
    fields.addWindow(layout::Node(m_interpolate));
    fields.addWindow(layout::Node(m_signed));
    fields.addWindow(layout::label(this, ulvo::translate(L"Error Value")));
    fields.addWindow(layout::Node(m_errorValue));
    fields.addWindow(layout::label(this, ulvo::translate(L"Error Text")));
    fields.addWindow(layout::Node(m_errorText));
    column.addWindow(layout::Node(fields));
    layout::Row buttons;
    buttons.addWindow(layout::Node(wxSize(0, 0), 1));
    buttons.addWindow(layout::Node(ulvo::gui::wx::CreateOkButton(this)));
    buttons.addWindow(layout::Node(ulvo::gui::wx::CreateCancelButton(this)));
    column.addWindow(layout::Node(buttons));
    layout::setWindowSizerWithBorder(this, ulvo::gui::wx::StandardSpacing(), column.item());
    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(320, 420)));
    Centre();
}

FunctionTableEditor::~FunctionTableEditor()
{
    gridEditor().setModel(nullptr);
}

void FunctionTableEditor::setTable(const ulvocom::FunctionTable& table)
{
    m_table = ulvo::RCPtr<ulvocom::FunctionTable>(new ulvocom::FunctionTable(table));
    m_rows.assign(m_table->entries());
    m_interpolate->SetValue(table.interpolate());
    m_signed->SetValue(table.isSigned());
    m_errorValue->setText(exactRealText(table.errorValue().toDouble()));
    m_errorText->setText(table.errorText());
}

ulvo::RCPtr<ulvocom::FunctionTable> FunctionTableEditor::table()
{
    gridEditor().endEdit();
    m_table->setEntries({m_rows.elements().begin(), m_rows.elements().end()});
    m_table->sortEntries();
    m_table->setInterpolate(m_interpolate->GetValue());
    m_table->setSigned(m_signed->GetValue());
    // A text that is no number keeps the table's error value.
    if (const std::optional<double> value = parseReal(m_errorValue->text()))
        m_table->setErrorValue(Var::fromDouble(*value));
    m_table->setErrorText(m_errorText->text());
    return m_table;
}

void FunctionTableEditor::insertRow(int row)
{
    m_rows.insert(row, FunctionTableEntry{Var::fromDouble(0), Var::fromDouble(0)});
}

void FunctionTableEditor::onCopy()
{
    std::vector<FunctionTableRow> rows;
    for (const FunctionTableEntry& entry : m_rows.elements())
        rows.emplace_back(entry.raw.toDouble(), entry.real.toDouble());
    clipboard().setText(functionTableText(rows));
}

void FunctionTableEditor::onPaste()
{
    const std::optional<ulvo::String> text = clipboard().text();
    const auto pasted = text ? parseFunctionTableText(*text) : std::nullopt;
    if (!pasted || pasted->empty())
    {
        ulvo::gui::wx::msgbox::AppMessageBox(
            ulvo::translate(L"The clipboard does not hold two columns of numbers"), wxOK | wxICON_WARNING,
            this);
        return;
    }
    gridEditor().endEdit();
    std::vector<FunctionTableEntry> entries;
    for (const auto& [raw, value] : *pasted)
        entries.push_back({Var::fromDouble(raw), Var::fromDouble(value)});
    m_rows.assign(entries);
}

} // namespace ryn
