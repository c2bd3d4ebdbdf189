#include "setup_functionstringeditor.h"

#include "ulvo_gui_settingsproperties.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_geometrysetting.h"
#include "ulvo_gui_wx_layout.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <charconv>

namespace ryn
{
namespace
{

using ulvocom::Var;
using EntryColumn = ulvo::FieldTraitsColumn<FunctionStringEntry>;

// The number as the grid reads it: reals as reals, integers by their signedness; so an empty
// upper bound reads as 0.
ulvo::Variant numberVariant(const Var& value)
{
    if (value.type() == Var::kDouble)
        return ulvo::Variant(value.toDouble());
    if (value.type() == Var::kFloat)
        return ulvo::Variant(value.floatValue());
    if (value.isSigned())
        return ulvo::Variant(value.signedPayload());
    return ulvo::Variant(value.payload());
}

// A number written into a cell becomes a real; a value that is no number leaves the row alone.
bool writeNumber(Var& field, const ulvo::Variant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (ok)
        field = Var::fromDouble(number);
    return ok;
}

// The shortest text that reads back as the same number, so that a copied table pastes back
// unchanged.
ulvo::String copiedNumber(const Var& value)
{
    char chars[32];
    std::to_chars_result written{};
    if (value.type() == Var::kDouble)
        written = std::to_chars(std::begin(chars), std::end(chars), value.toDouble());
    else if (value.type() == Var::kFloat)
        written = std::to_chars(std::begin(chars), std::end(chars), static_cast<double>(value.floatValue()));
    else if (value.isSigned())
        written = std::to_chars(std::begin(chars), std::end(chars), value.signedPayload());
    else
        written = std::to_chars(std::begin(chars), std::end(chars), value.payload());
    return ulvo::String(std::string(chars, written.ptr));
}

void addNumberColumn(FunctionStringModelTraits& traits, const wchar_t* title, int tag,
                     Var FunctionStringEntry::*field)
{
    EntryColumn& column = traits.addColumn(ulvo::translate(title));
    column.tag = tag;
    column.bindValue(
        ulvo::RoleDisplayValue,
        [field](const FunctionStringEntry& entry) { return numberVariant(entry.*field); },
        [field](FunctionStringEntry& entry, const ulvo::Variant& value)
        { return writeNumber(entry.*field, value); });
    ulvo::gui::wx::bindDoubleEditor(column);
}

void addTextColumn(FunctionStringModelTraits& traits)
{
    EntryColumn& column = traits.addColumn(ulvo::translate(L"Text"));
    column.tag = FunctionStringModelTraits::columnText;
    column.bindValue(
        ulvo::RoleDisplayValue, [](const FunctionStringEntry& entry) { return ulvo::Variant(entry.text); },
        [](FunctionStringEntry& entry, const ulvo::Variant& value)
        {
            entry.text = value.toString();
            return true;
        });
    ulvo::gui::wx::bindTextEditor(column);
}

// Our own copy has one header line, and its first rows may be negative, which the reader
// would take for header lines.
ulvo::RCPtr<ulvocom::FunctionString> readPasted(const ulvo::String& text)
{
    const ulvo::String first = text.substr(0, text.find_first_of(L"\r\n"));
    if (first == L"Value\tText" || first == L"Min\tMax\tText")
        return ulvocom::FunctionString::fromText(text, 1);
    return ulvocom::FunctionString::fromText(text);
}

const wchar_t* const kNotTextTable = L"The clipboard does not appear to have compatible data";

} // namespace

void FunctionStringModelTraits::setColumns(bool rangeBased)
{
    columns().clear();
    if (rangeBased)
    {
        addNumberColumn(*this, L"Min", columnMin, &FunctionStringEntry::a);
        addNumberColumn(*this, L"Max", columnMax, &FunctionStringEntry::b);
    }
    else
        addNumberColumn(*this, L"Value", columnValue, &FunctionStringEntry::a);
    addTextColumn(*this);
}

ulvo::String FunctionStringModelTraits::getDisplayText(const FunctionStringEntry& entry, int column) const
{
    return data(entry, ulvo::ModelIndex(0, column), ulvo::RoleDisplayValue).toString();
}

FunctionStringModel::FunctionStringModel()
{
    setPendingElement(FunctionStringEntry());
}

wxWindow* FunctionStringModel::createEditor(wxWindow* parent, ulvo::Model& model,
                                            const ulvo::ModelIndex& index,
                                            const ulvo::gui::wx::ModelEditorStyle& style,
                                            ulvo::ModelEditorHost* host)
{
    const ulvo::ModelIndex mine = &model == this ? index : model.mapToModel(index, this);
    if (mine.row() != count())
        return DequeModel::createEditor(parent, model, index, style, host);
    const EntryColumn* column = traits().column(mine.column());
    if (!column || !column->editorFunction)
        return nullptr;
    FunctionStringEntry empty;
    return column->editorFunction(empty,
                                  ulvo::FieldTraitsEditorParams::of(this, parent, mine, style, host, true));
}

FunctionStringEditor::FunctionStringEditor(wxWindow* parent, const ulvocom::FunctionString& table)
    : RowGridDialog(parent, ulvo::translate(L"Function Text Editor"), m_rows),
      m_table(new ulvocom::FunctionString(table))
{
    using ulvo::gui::wx::GenericModelEditor;
    wxSizer* grid = createGrid(GenericModelEditor::kAddButton | GenericModelEditor::kRemoveButton |
                               GenericModelEditor::kHeader | GenericModelEditor::kPlainGrid |
                               GenericModelEditor::kEditOnTyping);
    m_inserter.setSourceModel(&m_rows);
    m_rows.assign(m_table->entries());
    rebuildColumns();

    m_range = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Range Based"));
    m_errorText = new ulvo::gui::wx::TextEdit(this, m_table->errorText());
    namespace layout = ulvo::gui::wx::layout;
    layout::Column column;
    column.addWindow(layout::Node(grid, 1));
    layout::Grid fields(2, 2, -1, -1, 1);
    fields.addWindow(layout::Node(m_range));
    fields.addWindow(layout::Node(wxSize(0, 0)));
    fields.addWindow(layout::label(this, ulvo::translate(L"Error Text")));
    fields.addWindow(layout::Node(m_errorText));
    column.addWindow(layout::Node(fields));
    layout::Row buttons;
    buttons.addWindow(layout::Node(wxSize(0, 0), 1));
    buttons.addWindow(layout::Node(ulvo::gui::wx::CreateOkButton(this)));
    buttons.addWindow(layout::Node(ulvo::gui::wx::CreateCancelButton(this)));
    column.addWindow(layout::Node(buttons));
    layout::setWindowSizerWithBorder(this, ulvo::gui::wx::StandardSpacing(), column.item());

    SetSize(ulvo::gui::wx::ScaleSizeForDpi(this, wxSize(300, 400)));
    Centre();
    m_range->SetValue(table.isRangeBased());
    m_range->clicked.connect(this, [this](bool) { onRangeBasedChanged(); });
    loadSettings();
}

FunctionStringEditor::~FunctionStringEditor()
{
    // A destructor cannot report; the state is only a convenience.
    try
    {
        saveSettings();
    }
    catch (const std::exception&)
    {
    }
    gridEditor().setModel(nullptr);
}

ulvo::RCPtr<ulvocom::FunctionString> FunctionStringEditor::result()
{
    m_table->setEntries({m_rows.elements().begin(), m_rows.elements().end()});
    m_table->setErrorText(m_errorText->text());
    m_table->setRangeBased(m_range->GetValue());
    return m_table;
}

void FunctionStringEditor::rebuildColumns()
{
    gridEditor().endEdit();
    gridEditor().clearSelection();
    gridEditor().setModel(nullptr);
    m_rows.traits().setColumns(m_table->isRangeBased());
    gridEditor().setModel(&m_inserter);
    gridEditor().grid()->setEditorFactory(&m_rows);
    // The numbers are short: the text takes what the dialog's width leaves.
    for (int column = 0; column + 1 < m_rows.columnCount(); ++column)
        gridEditor().grid()->setColWidth(column, static_cast<float>(ulvo::gui::wx::ScaleForDpi(this, 60)));
    gridEditor().stretchLastColumn();
}

void FunctionStringEditor::onRangeBasedChanged()
{
    m_table->setRangeBased(m_range->GetValue());
    saveSettings();
    rebuildColumns();
    loadSettings();
}

void FunctionStringEditor::insertRow(int row)
{
    m_rows.insert(row, FunctionStringEntry());
}

ulvo::String FunctionStringEditor::copiedText() const
{
    const bool range = m_range->GetValue();
    // The header is part of the clipboard format, not a label: it is never translated.
    ulvo::String text = range ? L"Min\tMax\tText\n" : L"Value\tText\n";
    for (const FunctionStringEntry& entry : m_rows.elements())
    {
        text += copiedNumber(entry.a);
        if (range)
            text += L"\t" + copiedNumber(entry.b);
        text += L"\t" + entry.text + L"\n";
    }
    return text;
}

void FunctionStringEditor::onCopy()
{
    clipboard().setText(copiedText());
}

void FunctionStringEditor::onPaste()
{
    std::optional<ulvo::String> text = clipboard().text();
    if (!text)
        return;
    text->trimLeft();
    text->trimRight();
    const ulvo::RCPtr<ulvocom::FunctionString> pasted =
        text->empty() ? ulvo::RCPtr<ulvocom::FunctionString>() : readPasted(*text);
    if (!pasted || pasted->entries().empty())
    {
        ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(kNotTextTable), wxOK | wxICON_INFORMATION, this);
        return;
    }
    m_rows.assign(pasted->entries());
}

ulvo::SettingsProperties FunctionStringEditor::settings()
{
    return {ulvo::gui::wx::GeometrySetting(L"FunctionStringEditor/geometry", this),
            gridEditor().stateSetting(L"FunctionStringEditor/grid")};
}

void FunctionStringEditor::loadSettings()
{
    ulvo::loadSettingsProperties(settings());
}

void FunctionStringEditor::saveSettings()
{
    ulvo::saveSettingsProperties(settings());
}

} // namespace ryn
