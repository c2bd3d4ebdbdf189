#pragma once
// The marks of a list whose rows each carry a check box: set from the grid's selection or all at
// once, and summed up in a three-state "all/none" box. Every change announces the whole list.
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <algorithm>
#include <vector>

namespace ulvo::gui::wx
{

template<class M, class T>
class MarkedRows
{
public:
    MarkedRows(M& rows, AbstractModelGrid& grid, bool T::*mark) : m_rows(rows), m_grid(grid), m_mark(mark) {}

    // The list's rows under the grid's selection, each once.
    std::vector<int> selectedRows() const
    {
        std::vector<int> rows;
        for (const ModelIndex& index : m_grid.selectionForModel(&m_rows))
            if (m_rows.isValid(index) && std::find(rows.begin(), rows.end(), index.row()) == rows.end())
                rows.push_back(index.row());
        return rows;
    }

    void setMarks(const std::vector<int>& rows, bool on)
    {
        for (const int row : rows)
            if (row >= 0 && row < m_rows.count())
                m_rows.element(row).*m_mark = on;
        m_rows.notifyAllChanged();
    }

    // Every selected row takes the inverse of the selection's current row.
    void toggleSelected()
    {
        const ModelSelection selection = m_grid.selectionForModel(&m_rows);
        if (selection.isEmpty() || !m_rows.isValid(selection.first()))
            return;
        setMarks(selectedRows(), !(m_rows.element(selection.first().row()).*m_mark));
    }

    void toggle(int row)
    {
        if (row >= 0 && row < m_rows.count())
            setMarks({row}, !(m_rows.element(row).*m_mark));
    }

    void markOnlySelected()
    {
        for (int row = 0; row < m_rows.count(); ++row)
            m_rows.element(row).*m_mark = false;
        setMarks(selectedRows(), true);
    }

    void markAll(bool on)
    {
        for (int row = 0; row < m_rows.count(); ++row)
            m_rows.element(row).*m_mark = on;
        m_rows.notifyAllChanged();
    }

    int markedCount() const
    {
        const auto& rows = m_rows.elements();
        return static_cast<int>(
            std::count_if(rows.begin(), rows.end(), [this](const T& row) { return row.*m_mark; }));
    }

    // Ticked, unticked or undetermined as the marks stand; left alone without rows.
    void showIn(CheckBox& box) const
    {
        if (m_rows.count() == 0)
            return;
        const int marked = markedCount();
        box.Set3StateValue(marked == m_rows.count() ? wxCHK_CHECKED
                           : marked == 0            ? wxCHK_UNCHECKED
                                                    : wxCHK_UNDETERMINED);
    }

private:
    M& m_rows;
    AbstractModelGrid& m_grid;
    bool T::*m_mark;
};

} // namespace ulvo::gui::wx
