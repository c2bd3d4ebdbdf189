#pragma once
// The histogram's manual bin edges as an editable, always ascending table with Add, Remove and
// Generate, and the dialog that generates evenly spaced edges.
#include "views_valuerange.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"

#include <vector>

class wxGrid;
class wxGridEvent;

namespace ulvo::gui::wx
{
class Button;
class SpinBox;
class SpinBoxDouble;
} // namespace ulvo::gui::wx

namespace ryn
{

class HistogramBinConfig : public ulvo::gui::wx::Panel
{
public:
    explicit HistogramBinConfig(wxWindow* parent);

    // Rows take the list in its order; the table then reports one change.
    void setValues(const std::vector<double>& values);
    // Ascending.
    std::vector<double> values() const;
    // (a + b) / 2 of the current row's value and its neighbour's, inserted in order.
    void add();
    // The selected rows, only while more than two remain.
    void remove();
    // The row takes the value; the rows are sorted and the edited one stays current.
    void editRow(int row, double value);
    int currentRow() const;
    void setCurrentRow(int row);

    wxGrid& grid() { return *m_grid; }
    ulvo::gui::wx::Button& addButton() { return *m_add; }
    ulvo::gui::wx::Button& removeButton() { return *m_remove; }
    ulvo::gui::wx::Button& generateButton() { return *m_generate; }

    ulvo::Signal<> changed;
    ulvo::Signal<> generateRequested;

private:
    void show(const std::vector<double>& values, int current);
    void onCellChanged(wxGridEvent& event);

    wxGrid* m_grid = nullptr;
    ulvo::gui::wx::Button* m_add = nullptr;
    ulvo::gui::wx::Button* m_remove = nullptr;
    ulvo::gui::wx::Button* m_generate = nullptr;
    std::vector<double> m_values;
};

class HistogramBinGeneratorDialog : public ulvo::gui::wx::Dialog
{
public:
    HistogramBinGeneratorDialog(wxWindow* parent, const ValueRange& range);

    // count + 1 edges evenly from the smaller to the larger end.
    std::vector<double> generate() const;

    ulvo::gui::wx::SpinBox& countSpin() { return *m_count; }
    ulvo::gui::wx::SpinBoxDouble& minimumSpin() { return *m_minimum; }
    ulvo::gui::wx::SpinBoxDouble& maximumSpin() { return *m_maximum; }

private:
    ulvo::gui::wx::SpinBox* m_count = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_minimum = nullptr;
    ulvo::gui::wx::SpinBoxDouble* m_maximum = nullptr;
};

} // namespace ryn
