#pragma once
// The modal editor of one text table: its rows in a grid with a row for appending, single values
// or value ranges, and the text for values that match no row. It edits its own copy; the caller
// takes `result` after OK. Rows copy to the clipboard as tab-separated cells that spreadsheets
// read, and paste back from such text.
#include "setup_rowgriddialog.h"

#include "ulvocom_functionstring.h"

#include "ulvo_elementmodel.h"
#include "ulvo_modelproxybackinserter.h"
#include "ulvo_settingsproperty.h"

namespace ulvo::gui::wx
{
class CheckBox;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

using FunctionStringEntry = ulvocom::FunctionString::Entry;

// Single values show "Value" and "Text"; ranges "Min", "Max" and "Text". The column tags stay
// the same whichever columns show, so the stored widths follow them.
class FunctionStringModelTraits : public ulvo::ModelTraits<FunctionStringEntry>
{
public:
    static constexpr int columnValue = 0;
    static constexpr int columnMin = 1;
    static constexpr int columnMax = 2;
    static constexpr int columnText = 3;

    void setColumns(bool rangeBased);
    ulvo::String getDisplayText(const FunctionStringEntry& entry, int column) const override;
};

class FunctionStringModel : public ulvo::DequeModel<FunctionStringEntry, FunctionStringModelTraits>
{
public:
    FunctionStringModel();

    // The row after the last edits an empty entry, appended by its first committed value.
    wxWindow* createEditor(wxWindow* parent, ulvo::Model& model, const ulvo::ModelIndex& index,
                           const ulvo::gui::wx::ModelEditorStyle& style,
                           ulvo::ModelEditorHost* host) override;
};

class FunctionStringEditor : public RowGridDialog
{
public:
    FunctionStringEditor(wxWindow* parent, const ulvocom::FunctionString& table);
    ~FunctionStringEditor() override;

    // The dialog's table with the grid's rows sorted by value, the error text and the range flag.
    ulvo::RCPtr<ulvocom::FunctionString> result();

    void onCopy() override;
    void onPaste() override;

    FunctionStringModel& rows() { return m_rows; }
    ulvo::gui::wx::CheckBox& rangeBox() { return *m_range; }
    ulvo::gui::wx::TextEdit& errorTextEdit() { return *m_errorText; }

private:
    void rebuildColumns();
    void onRangeBasedChanged();
    void insertRow(int row) override;
    ulvo::String copiedText() const;
    ulvo::SettingsProperties settings();
    void loadSettings();
    void saveSettings();

    FunctionStringModel m_rows;
    ulvo::ModelProxyBackInserter m_inserter;
    ulvo::RCPtr<ulvocom::FunctionString> m_table;
    ulvo::gui::wx::CheckBox* m_range = nullptr;
    ulvo::gui::wx::TextEdit* m_errorText = nullptr;
};

} // namespace ryn
