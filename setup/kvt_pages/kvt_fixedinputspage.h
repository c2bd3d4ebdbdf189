#pragma once
// What the pages of a logger's fixed inputs share ("Analogue", "Speed", "Internal",
// "Internal/Analogue"): a grid over one input table of the setup whose rows are the setup's own
// definitions, its Name and ComCode columns, the editors of the other cells, and a rebuild that
// keeps an open edit while the table holds the same rows.
#include "kvt_channelgridpage.h"
#include "vmf_loggersetupkvt.h"

#include <deque>
#include <functional>
#include <initializer_list>

namespace ryn
{

class SetupFixedInputsPage;

using SetupInputRows = ulvo::RandomAccessModelBase<ChannelRow, std::deque<ChannelRow>>;

// The column builders of the fixed input pages' traits.
class SetupFixedInputTraits : public ChannelRowTraits
{
public:
    using Column = ulvo::FieldTraitsColumn<ChannelRow>;

    void setPage(SetupFixedInputsPage* page) { m_page = page; }
    SetupFixedInputsPage* page() const { return m_page; }

protected:
    Column& addTextColumn(const char* title, std::function<ulvo::String(const LogChannelInfo&)> text);
    void addNameColumn();
    void addComCodeColumn();

private:
    SetupFixedInputsPage* m_page = nullptr;
};

class SetupFixedInputsPage : public SetupChannelGridPage
{
public:
    static constexpr int kStyle = 0xCA0;

    SetupFixedInputsPage(SetupEditor* editor, const wchar_t* gridKey);
    ~SetupFixedInputsPage() override;

    void updateFromSetup() override;

    // The write path: rows outside the model are ignored; a write that answers false changes
    // nothing and marks nothing.
    void writeRow(int row, const std::function<bool(LogChannelInfo&)>& write)
    {
        editRow(*m_rows, row, write);
    }
    void setRowName(int row, const ulvo::String& name) { renameRow(*m_rows, row, name); }
    void setRowComCode(int row, const ulvo::String& text)
    {
        SetupChannelGridPage::setRowComCode(*m_rows, row, text);
    }

protected:
    // Once by the page's constructor, after its model: the grid over it, with the widths of the
    // columns (0 keeps the grid's default), column 0 left-aligned and the others centred unless
    // all are left-aligned.
    void buildGrid(ulvo::Model& model, SetupInputRows& rows, std::initializer_list<int> widths,
                   bool allLeft = false);
    ulvo::Model& rowModel() override { return *m_model; }
    // The setup's table this page lists.
    virtual LoggerSetupKvt::InputTable& table() = 0;
    // The row and column of the grid's current cell; -1 without one.
    int currentRow();
    int currentColumn();
    // Whether the content point of a press lies in the check box drawn in the cell.
    bool isOnCheckBox(int row, int column, const wxPoint& point);

private:
    SetupInputRows* m_rows = nullptr;
    ulvo::Model* m_model = nullptr;
};

} // namespace ryn
