#pragma once
// What the pages of a logger's fixed inputs share ("Analogue", "Speed", "Internal",
// "Internal/Analogue"): a grid over one input table of the setup whose rows are the setup's own
// definitions, the write path of a cell edit, the Name and ComCode columns, the editors' Page Up
// and Page Down, and the grid state under the page's key.
#include "setup_page.h"
#include "vmf_loggersetupkvt.h"

#include "log_channelinfo.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_genericmodeleditor.h"

#include <deque>
#include <functional>
#include <type_traits>

namespace ulvo
{
struct FieldTraitsEditorParams;
} // namespace ulvo

namespace ryn
{

class SetupFixedInputsPage;

using SetupInputRows = ulvo::RandomAccessModelBase<LogChannelInfo::Ptr, std::deque<LogChannelInfo::Ptr>>;

// The column builders of the fixed input pages' traits.
class SetupFixedInputTraits : public ulvo::ModelTraits<LogChannelInfo::Ptr>
{
public:
    using Column = ulvo::FieldTraitsColumn<LogChannelInfo::Ptr>;

    void setPage(SetupFixedInputsPage* page) { m_page = page; }
    SetupFixedInputsPage* page() const { return m_page; }
    ulvo::String getDisplayText(const LogChannelInfo::Ptr& row, int column) const override;

protected:
    Column& addTextColumn(const char* title, std::function<ulvo::String(const LogChannelInfo&)> text);
    void addNameColumn();
    void addComCodeColumn();

private:
    SetupFixedInputsPage* m_page = nullptr;
};

class SetupFixedInputsPage : public SetupPageKvt
{
public:
    static constexpr int kStyle = 0xCA0;

    SetupFixedInputsPage(SetupEditor* editor, const wchar_t* stateKey);
    ~SetupFixedInputsPage() override;

    void loadState() override;
    void saveState() override;
    void updateFromSetup() override;

    void endEditAndRefresh();
    // The write path: rows outside the model are ignored; the change is announced and the setup
    // marked modified. A write that answers false changes nothing and marks nothing.
    void writeRow(int row, const std::function<bool(LogChannelInfo&)>& write);
    void setRowName(int row, const ulvo::String& name);
    // Nothing for a text that starts with no hexadecimal number.
    void setRowComCode(int row, const ulvo::String& text);

    // The editor of a cell: Enter ends the edit, Page Up and Page Down move it a row.
    void bindCellEditor(wxWindow* editor);
    // Each value the signal carries goes to the setter with the row.
    template<class Page, class Value, class... A>
    void connectSetter(ulvo::Signal<A...>& signal, int row, void (Page::*setter)(int, Value))
    {
        using Plain = std::decay_t<Value>;
        connectRowSetter(signal, RowSetter<Page, Plain>(static_cast<Page*>(this), row,
                                                        [setter](Page& page, int at, const Plain& value)
                                                        { (page.*setter)(at, value); }));
    }
    wxWindow* createNameEditor(const LogChannelInfo& row, const ulvo::FieldTraitsEditorParams& params);
    wxWindow* createComCodeEditor(const LogChannelInfo& row, const ulvo::FieldTraitsEditorParams& params);

    ulvo::gui::wx::GenericModelEditor& gridEditor() { return m_editor; }
    SetupInputRows& inputRows() { return *m_rows; }

protected:
    // Once by the page's constructor, after its model: the grid over it, with the widths of the
    // columns (0 keeps the grid's default), column 0 left-aligned and the others centred unless
    // all are left-aligned.
    void buildGrid(ulvo::Model& model, SetupInputRows& rows, std::initializer_list<int> widths,
                   bool allLeft = false);
    // The setup's table this page lists.
    virtual LoggerSetupKvt::InputTable& table() = 0;
    ulvo::gui::wx::AbstractModelGrid& grid() { return *m_editor.grid(); }
    // The row and column of the grid's current cell; -1 without one.
    int currentRow();
    int currentColumn();
    // Whether the content point of a press lies in the check box drawn in the cell.
    bool isOnCheckBox(int row, int column, const wxPoint& point);

private:
    const wchar_t* m_stateKey;
    ulvo::gui::wx::GenericModelEditor m_editor;
    SetupInputRows* m_rows = nullptr;
    ulvo::Model* m_model = nullptr;
};

} // namespace ryn
