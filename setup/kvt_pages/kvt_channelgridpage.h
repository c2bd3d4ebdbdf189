#pragma once
// The base of the KVT channel grid pages: a grid editor over a model of the setup's own channel
// definitions, the grid state under "<page class>/grid", the end of a cell edit, and the text
// and ComCode cell editors whose values go to the page's setters through RowSetter.
#include "kvt_gridpage.h"
#include "setup_lograte.h"
#include "setup_page.h"

#include "log_channelinfo.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_genericmodeleditor.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace ulvo::gui::wx
{
class TextEdit;
}

namespace ryn
{

using ChannelRow = LogChannelInfo::Ptr;

// The column traits of a channel page: no column sorts by rate unless the traits say so.
class ChannelRowTraits : public ulvo::ModelTraits<ChannelRow>
{
public:
    ulvo::String getDisplayText(const ChannelRow& row, int column) const override;
    // The column that sorts by rate value, or -1.
    int rateColumn() const { return m_rateColumn; }
    LogRate rateOf(const ChannelRow& row) const { return m_rateOf ? m_rateOf(row) : row->logRate; }

protected:
    void sortByRate(int column, std::function<LogRate(const ChannelRow&)> rateOf);

private:
    int m_rateColumn = -1;
    std::function<LogRate(const ChannelRow&)> m_rateOf;
};

// Orders the rate column by rate value (timed rates shortest first, then "Variable",
// "Constant", "OFF"), every other column by its texts ignoring case.
template<class Traits>
class ChannelRowModel : public ulvo::DequeModel<ChannelRow, Traits>
{
public:
    void sort(ulvo::Model* viewModel, ulvo::ModelRowMap& rows, int column, ulvo::ModelSortMode mode) override
    {
        const bool ordered =
            mode == ulvo::ModelSortMode::Ascending || mode == ulvo::ModelSortMode::Descending;
        if (!ordered || column < 0 || column != this->traits().rateColumn())
            return ulvo::DequeModel<ChannelRow, Traits>::sort(viewModel, rows, column, mode);
        // Indexed by the view's row numbers, which the sort moves about.
        std::size_t size = 0;
        for (const ulvo::ModelRowMap::value_type row : rows)
            size = std::max(size, static_cast<std::size_t>(row) + 1);
        std::vector<LogRate> rates(size);
        for (const ulvo::ModelRowMap::value_type row : rows)
            rates[static_cast<std::size_t>(row)] = rateAt(viewModel, row, column);
        const bool descending = mode == ulvo::ModelSortMode::Descending;
        ulvo::stableSortRowMap(rows,
                               [&](ulvo::ModelRowMap::value_type a, ulvo::ModelRowMap::value_type b)
                               {
                                   const LogRate& ra = rates[static_cast<std::size_t>(a)];
                                   const LogRate& rb = rates[static_cast<std::size_t>(b)];
                                   return descending ? rb < ra : ra < rb;
                               });
    }

private:
    LogRate rateAt(ulvo::Model* viewModel, int row, int column) const
    {
        const ulvo::ModelIndex mine =
            viewModel && viewModel != this
                ? viewModel->mapToModel(viewModel->index(row, column, ulvo::ModelIndex::invalid), this)
                : ulvo::ModelIndex(row, column);
        if (!this->isValid(mine))
            return LogRate();
        return this->traits().rateOf(this->element(mine.row()));
    }
};

class SetupChannelGridPage : public SetupPageKvt
{
public:
    // `gridKey` names the grid state in the user settings.
    SetupChannelGridPage(SetupEditor* editor, const ulvo::String& gridKey);
    ~SetupChannelGridPage() override;

    void loadState() override;
    void saveState() override;

    ulvo::gui::wx::GenericModelEditor& gridEditor() { return m_editor; }
    ulvo::gui::wx::AbstractModelGrid* grid() const { return m_editor.grid(); }
    // Ends an open cell edit keeping its value, then announces the rows changed.
    void endEdit();
    // The same for Return, which then moves to the cell below.
    void endEditOnReturn();

    // Borderless text edit over the cell: its committed text goes to `setter`, Enter ends the edit.
    ulvo::gui::wx::TextEdit* createNameEditor(const ulvo::FieldTraitsEditorParams& params,
                                              const ulvo::String& text,
                                              std::function<void(const ulvo::String&)> setter);
    // Centred base-16 edit of a ComCode; its committed text goes to `setter`.
    ulvo::gui::wx::TextEdit* createComCodeEditor(const ulvo::FieldTraitsEditorParams& params,
                                                 std::uint16_t code,
                                                 std::function<void(const ulvo::String&)> setter);
    // Page Up and Page Down, and Enter ending the edit.
    void wireCellEditor(wxWindow* cellEditor, ulvo::gui::wx::TextEdit* commitEdit);

protected:
    virtual ulvo::Model& rowModel() = 0;
    // The change reaches the grid and the setup's table models; the setup is marked modified.
    void rowsEdited();
    // Writes through `write` when the row exists; false writes leave the setup unmodified.
    template<class Model>
    void editRow(Model& model, int row, const std::function<bool(LogChannelInfo&)>& write)
    {
        if (row < 0 || row >= model.count() || !model.element(row) || !write(*model.element(row)))
            return;
        rowsEdited();
    }
    void setColumnWidthDip(int column, int width);

    // The setters of the name and ComCode columns, shared by the pages that have them.
    template<class Model>
    void renameRow(Model& model, int row, const ulvo::String& name)
    {
        editRow(model, row,
                [&](LogChannelInfo& channel)
                {
                    channel.name = name;
                    return true;
                });
    }
    template<class Model>
    void setRowComCode(Model& model, int row, const ulvo::String& text)
    {
        const std::optional<std::uint16_t> code = parseComCode(text);
        if (!code)
            return;
        editRow(model, row,
                [&](LogChannelInfo& channel)
                {
                    channel.comcode = *code;
                    return true;
                });
    }

private:
    ulvo::gui::wx::GenericModelEditor m_editor;
    ulvo::String m_gridKey;
};

} // namespace ryn
