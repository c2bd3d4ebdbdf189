/*
 * Smooths a table through a dialog with a depth, a smoothness and a choice between the whole table
 * and the selection. accept passes these to smoothTable, which reads the table into a flat array,
 * smooths that with a kernel and writes the cells back. The depth field uses UIntEditValue, which
 * brings typed text, knob positions and steps to a whole number within its limits through one
 * clamping function. File-level values carry the settings from a closing dialog to a later one.
 */
#include "tableedit_filterframe.h"

#include "tableedit_metamodelview.h"

#include "table_mathlutmeta.h"
#include "table_smoothing.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_knobedit.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_validator.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace
{

// Kept for the whole run, not saved.
int g_smoothDepth = 8;
double g_smoothness = 0.9;
bool g_smoothSelection = true;

} // namespace

UIntEditValue::UIntEditValue(std::uint32_t offset, std::uint32_t scale, std::uint32_t value,
                             std::uint32_t minimum, std::uint32_t maximum)
    : m_offset(offset), m_scale(scale), m_value(value), m_minimum(minimum), m_maximum(maximum)
{
}

// Cuts off the fraction and limits the result, all as a double, so the cast never sees a number
// outside the range. With limits 1 and 40, 40.9 gives 40 and 0.5 gives 1. NaN needs its own branch
// because clamp would let it through.
std::uint32_t UIntEditValue::clamped(double value) const
{
    if (std::isnan(value))
        return m_minimum;
    return static_cast<std::uint32_t>(std::clamp(std::trunc(value), double(m_minimum), double(m_maximum)));
}

void UIntEditValue::setText(const ulvo::String& text)
{
    const std::wstring digits = text.ToStdWstring();
    wchar_t* end = nullptr;
    const double parsed = std::wcstod(digits.c_str(), &end);
    // Text that does not start with a number leaves the old value in place; trailing characters
    // after a number are ignored.
    if (end != digits.c_str())
        m_value = clamped(parsed);
}

void UIntEditValue::setKnobPosition(double position)
{
    // With offset 1 and scale 39, position 0.5 gives 20.5 and is stored as 20.
    m_value = clamped(m_scale * position + m_offset);
}

void UIntEditValue::setValue(double value)
{
    m_value = clamped(value);
}

ulvo::String UIntEditValue::text() const
{
    return ulvo::toString(static_cast<unsigned long long>(m_value));
}

double UIntEditValue::knobPosition() const
{
    // Subtracted as doubles, because an unsigned difference would wrap for a value below the
    // offset.
    const double offset = double(m_value) - double(m_offset);
    return m_scale == 0 ? offset : offset / m_scale;
}

void UIntEditValue::step(int increments)
{
    // Added as doubles for the same reason: a step down from 0 becomes -1 and is clamped instead
    // of wrapping to a huge number.
    m_value = clamped(double(m_value) + increments);
}

ulvo::gui::wx::BuddyRange UIntEditValue::range() const
{
    return {double(m_minimum), double(m_maximum), 1.0};
}

void smoothTable(IMetaModel& model, const MetaSelection& selection, int depth, double smoothness,
                 bool applyToSelection)
{
    const int rows = model.rowCount();
    const int columns = model.columnCount();
    if (rows <= 0 || columns <= 0)
        return;
    const std::vector<double> kernel = tqcore::smoothingKernel(depth, smoothness);
    MetaModelUpdate update(model);
    // Row-major copy of the whole table. Smoothing works on this copy, so no cell is computed from
    // a neighbour that has already been written back.
    std::vector<double> values(std::size_t(rows) * std::size_t(columns));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            values[std::size_t(r) * columns + c] =
                ryn::metaValueToDouble(model.realValue(model.index(r, c), nullptr));
    tqcore::smoothGrid(values, rows, columns, kernel);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const ulvo::ModelIndex cell = model.index(r, c);
            ulvocom::Var value = ulvocom::Var::fromDouble(values[std::size_t(r) * columns + c]);
            // The cell still holds its old value here, since it is written only below; the blend
            // therefore runs from the unsmoothed to the smoothed value by the cell's weight.
            if (applyToSelection)
                value =
                    ulvocom::Var::interpolate(model.realValue(cell, nullptr), value, selection.weight(r, c));
            model.setRealValue(value, cell, 3);
        }
}

FilterFrame::FilterFrame(MetaModelView* view)
    : Dialog(view, ulvo::translate(L"Smooth"), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_depth = new ulvo::gui::wx::SpinKnobEdit(this, 0);
    m_depth->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::UIntValidator(10)));
    // Offset 1 and scale 39 repeat the knob settings below, and together they span the limits 1 to
    // 40; change all of them together. The starting 0 lies under the minimum and is replaced by
    // the SetValue call.
    m_depth->setValueModel(ulvo::RCPtr<ulvo::gui::wx::EditValue>(new UIntEditValue(1, 39, 0, 1, 40)));
    m_depth->setKnobOffset(1.0);
    m_depth->setKnobScale(39.0);
    m_depth->SetValue(double(g_smoothDepth));
    m_smoothness = new ulvo::gui::wx::SpinKnobEdit(this, 0);
    m_smoothness->setKnobOffset(0.0);
    m_smoothness->setKnobScale(1.0);
    m_smoothness->SetValue(g_smoothness);
    m_smoothness->setValidator(
        ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator(0.0, 1.0)));
    m_applyToSelection = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Apply to Selection"));
    m_applyToSelection->SetValue(g_smoothSelection);

    auto* fields = new wxFlexGridSizer(2, spacing, spacing);
    fields->AddGrowableCol(1);
    fields->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Depth")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_depth, 1, wxEXPAND);
    fields->Add(new ulvo::gui::wx::Label(this, ulvo::translate(L"Smoothness")), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_smoothness, 1, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    ulvo::gui::wx::Button* ok = ulvo::gui::wx::CreateOkButton(this);
    buttons->Add(ok, 0, wxRIGHT, spacing);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(fields, 0, wxEXPAND | wxALL, spacing);
    column->Add(m_applyToSelection, 0, wxALL, spacing);
    column->AddStretchSpacer(1);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    SetSizerAndFit(column);
    ok->SetDefault();
    ok->SetFocus();
    setDestroyOnClose(true);
    setView(view);
}

FilterFrame::~FilterFrame()
{
    // Runs after Cancel too, so changed settings are remembered even when nothing was smoothed.
    g_smoothness = m_smoothness->value();
    g_smoothDepth = tqcore::clampSmoothingDepth(static_cast<std::int64_t>(m_depth->value()));
    g_smoothSelection = m_applyToSelection->GetValue();
}

FilterFrame* FilterFrame::show(MetaModelView* view)
{
    static ulvo::GuardedPtr<FilterFrame> open;
    if (FilterFrame* old = open.get())
        old->Destroy();
    auto* frame = new FilterFrame(view);
    open = frame;
    frame->Show();
    frame->SetFocus();
    frame->CentreOnParent(wxBOTH);
    return open.get();
}

void FilterFrame::setView(MetaModelView* view)
{
    m_view = view;
    if (view)
        SetTitle(viewWindowTitle(L"Smooth", L"Smooth: %1", *view));
}

void FilterFrame::accept()
{
    // A missing view or model makes OK a plain close.
    IMetaModel* model = m_view ? m_view->model() : nullptr;
    if (!model)
    {
        finish(wxID_OK);
        return;
    }
    // The views hear of the change once, after the window has closed.
    MetaModelUpdate update(*model);
    smoothTable(*model, m_view->selection(),
                tqcore::clampSmoothingDepth(static_cast<std::int64_t>(m_depth->value())),
                m_smoothness->value(), m_applyToSelection->GetValue());
    finish(wxID_OK);
}
