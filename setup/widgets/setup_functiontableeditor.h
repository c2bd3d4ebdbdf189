#pragma once
// The modal editor of a sensor's function table: its (raw, value) rows in a grid with add and
// remove, spreadsheet copy and paste of the rows, interpolation, signed raws and the error value
// and text. It edits its own copy; the caller takes `table` after OK.
#include "setup_rowgriddialog.h"

#include "ulvocom_functiontable.h"

#include "ulvo_elementmodel.h"

namespace ulvo::gui::wx
{
class CheckBox;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

using FunctionTableEntry = ulvocom::FunctionTable::Entry;

class FunctionTableModelTraits : public ulvo::ModelTraits<FunctionTableEntry>
{
public:
    FunctionTableModelTraits();
    ulvo::String getDisplayText(const FunctionTableEntry& entry, int column) const override;
};

using FunctionTableModel = ulvo::DequeModel<FunctionTableEntry, FunctionTableModelTraits>;

class FunctionTableEditor : public RowGridDialog
{
public:
    explicit FunctionTableEditor(wxWindow* parent);
    ~FunctionTableEditor() override;

    // A copy of the table: rows, options, error value and text.
    void setTable(const ulvocom::FunctionTable& table);
    // The edited table, its rows sorted by raw value.
    ulvo::RCPtr<ulvocom::FunctionTable> table();

    // Copies every row; a paste replaces the rows, or refuses a block that is not all numbers.
    void onCopy() override;
    void onPaste() override;

    FunctionTableModel& rows() { return m_rows; }
    ulvo::gui::wx::CheckBox& interpolateBox() { return *m_interpolate; }
    ulvo::gui::wx::CheckBox& signedBox() { return *m_signed; }
    ulvo::gui::wx::TextEdit& errorValueEdit() { return *m_errorValue; }
    ulvo::gui::wx::TextEdit& errorTextEdit() { return *m_errorText; }

private:
    void insertRow(int row) override;

    FunctionTableModel m_rows;
    ulvo::RCPtr<ulvocom::FunctionTable> m_table;
    ulvo::gui::wx::CheckBox* m_interpolate = nullptr;
    ulvo::gui::wx::CheckBox* m_signed = nullptr;
    ulvo::gui::wx::TextEdit* m_errorValue = nullptr;
    ulvo::gui::wx::TextEdit* m_errorText = nullptr;
};

} // namespace ryn
