/*
 * Shows a set of filter flags as check boxes and reads the boxes back as flags. A box's index in
 * m_boxes is its bit number, which links the labels, the initial ticks and the result. The box for
 * all of them and the single boxes act on each other through their click handlers.
 */
#include "views_markerfilterdialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"

#include <wx/sizer.h>
#include <wx/statbox.h>

namespace ryn
{

namespace
{

// The position is the bit number, so the order has to follow MarkerFilterBit and the count has to
// match m_boxes.
constexpr const wchar_t* kFilterBoxLabels[] = {L"Beacons", L"Laps",         L"Splits", L"Power",
                                               L"Hand",    L"Record",       L"Custom", L"Looped",
                                               L"Overrun", L"Overrun Reset"};

} // namespace

MarkerFilterDialog::MarkerFilterDialog(wxWindow* parent, MarkerFilterFlags flags)
    : Dialog(parent, ulvo::translate(L"Marker Filter Setup"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, ulvo::translate(L"Filter Flags"));
    for (std::size_t bit = 0; bit < m_boxes.size(); ++bit)
    {
        auto* box =
            new ulvo::gui::wx::CheckBox(group->GetStaticBox(), ulvo::translate(kFilterBoxLabels[bit]));
        // For flags 0xA the boxes at 1 and 3 are ticked, Laps and Power.
        box->SetValue((flags >> bit) & 1u);
        // Any single change leaves "all" undecided again.
        box->clicked.connect(this, [this](bool) { m_all->Set3StateValue(wxCHK_UNDETERMINED); });
        group->Add(box, 0, wxALL, spacing / 2);
        m_boxes[bit] = box;
    }
    // The handlers above use m_all but run only on a click, by which time it has been created.
    m_all = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Select All / None"), wxCHK_3STATE);
    m_all->Set3StateValue(wxCHK_UNDETERMINED);
    m_all->clicked.connect(this, [this](bool) { onAllClicked(); });

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ulvo::gui::wx::CreateOkButton(this), 0, wxRIGHT, spacing);
    buttons->Add(ulvo::gui::wx::CreateCancelButton(this));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group, 1, wxEXPAND | wxALL, spacing);
    column->Add(m_all, 0, wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizerAndFit(column);
    CentreOnParent();
}

void MarkerFilterDialog::onAllClicked()
{
    // A user click never lands on the third state; it only checks or clears.
    const wxCheckBoxState state = m_all->Get3StateValue();
    // Reached when the method is called directly while the state is undecided; the single boxes
    // then keep their ticks.
    if (state == wxCHK_UNDETERMINED)
        return;
    for (ulvo::gui::wx::CheckBox* box : m_boxes)
        box->SetValue(state == wxCHK_CHECKED);
}

// The reverse of the constructor's loop. With no box ticked the result is 0, which
// markerFilterRejects treats as no filter at all.
MarkerFilterFlags MarkerFilterDialog::flags() const
{
    MarkerFilterFlags flags = 0;
    for (std::size_t bit = 0; bit < m_boxes.size(); ++bit)
        if (m_boxes[bit]->GetValue())
            flags |= MarkerFilterFlags(1) << bit;
    return flags;
}

} // namespace ryn
