/*
 * Lets the user choose one colour, m_colour, through tabs, a grid of swatches or three buttons.
 * Clicking a swatch stores its colour and moves the tabs to it; activating one also closes the
 * dialog. The custom, reset and unset buttons change m_colour and end the modal loop with wxID_OK.
 * setColour has to run before the dialog is shown, because the reset uses the default taken over
 * there.
 */
#include "ulvo_gui_wx_colourpickerdialog.h"

#include "ulvo_coloursources.h"
#include "ulvo_gridaxis.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_stringarg.h"

#include <wx/colordlg.h>
#include <wx/sizer.h>

namespace ulvo::gui::wx
{

namespace
{

constexpr long kDialogStyle = wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER;
constexpr int kSwatchGridStyle = wxVSCROLL | wxHSCROLL | wxBORDER_THEME;

// Compares the source, not the colour's value, so no particular red, green and blue counts as
// unset.
bool isUnsetColour(const SmartColour& colour)
{
    return colour.source() == invalidColourSource();
}

} // namespace

ColourPickerDialog::ColourPickerDialog(wxWindow* parent, const String& title)
    : Dialog(parent, title, kDialogStyle), m_colour(invalidColourSource())
{
    m_swatchModel = std::make_unique<ColourSwatchModel>();

    m_swatchGrid = new ModelGridAuto(this, kSwatchGridStyle);
    m_swatchGrid->setGridLineWidth(1);
    m_swatchGrid->setModel(m_swatchModel.get());
    m_swatchGrid->enableToolTips();
    m_swatchGrid->setSelectionMode(0);
    m_swatchGrid->activated.connect(this, [this](ModelIndex index) { onSwatchActivated(index); });
    m_swatchGrid->clicked.connect(this, [this](ModelIndex index) { onSwatchClicked(index); });

    m_custom = new Button(this, translate("&Custom..."));
    m_reset = new Button(this, translate("Reset to &Default"));
    m_unset = new Button(this, translate("Unset"));
    auto* divider = new LabelDivider(this, String());
    m_ok = CreateOkButton(this);
    m_cancel = CreateCancelButton(this);
    // Must come before SetSizerAndFit, which derives the dialog's own minimum size from these.
    applyMinimumSizes();

    const int d = StandardSpacing();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Only the tabs have a stretch factor, so they take the extra height when the dialog grows.
    column->Add(tabControl(), 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    column->Add(m_swatchGrid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    auto* actions = new wxBoxSizer(wxHORIZONTAL);
    actions->Add(m_custom, 0, wxRIGHT, d);
    actions->Add(m_reset, 0, wxRIGHT, d);
    actions->Add(m_unset, 0);
    actions->AddStretchSpacer();
    column->Add(actions, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    column->Add(divider, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, d);
    auto* closing = new wxBoxSizer(wxHORIZONTAL);
    closing->AddStretchSpacer();
    closing->Add(m_ok, 0, wxRIGHT, d);
    closing->Add(m_cancel, 0);
    column->Add(closing, 0, wxEXPAND | wxALL, d);
    SetSizerAndFit(column);

    m_custom->clicked.connect(this, [this] { onCustom(); });
    m_reset->clicked.connect(this, [this] { onResetToDefault(); });
    m_unset->clicked.connect(this, [this] { onUnset(); });

    m_pages.addPages(
        [this](size_t page)
        {
            return RCPtr<IGridCellRenderer>(new ColourGridCellRenderer(
                [this, page](GridCellRenderInfo& info, Colour& colour, bool& hasColour)
                {
                    // Starts unset so that colour is assigned something defined even when valueAt
                    // finds no value for the cell.
                    SmartColour value(invalidColourSource());
                    hasColour = m_pages.valueAt(page, info.index(), value);
                    colour = value.colour();
                }));
        });
}

// Members are destroyed before the base class deletes the child windows, so without the detaching
// the grid would outlive m_swatchModel and still point to it.
ColourPickerDialog::~ColourPickerDialog()
{
    // The grid goes before the model it shows.
    m_swatchGrid->setModel(nullptr);
}

void ColourPickerDialog::applyMinimumSizes()
{
    // At 144 dpi, 144 * 100 / 96 = 150 gives s = 1.5: rows 21 high, a swatch grid at least 195
    // high and tabs of at least 450 by 525.
    const double s = double(GetWindowDpi(this) * 100 / 96) / 100.0;
    m_swatchGrid->rowAxis()->setSize(float(14 * s));
    m_swatchGrid->SetMinSize(wxSize(-1, int(130 * s)));
    tabControl()->SetMinSize(wxSize(int(300 * s), int(350 * s)));
}

void ColourPickerDialog::setColour(const SmartColour& colour)
{
    m_colour = colour;
    // Assignment leaves the default of m_colour as it was, which onSwatchClicked relies on, so the
    // owner's default is copied separately.
    m_colour.copyDefaultFrom(colour);
    m_pages.show(colour);
}

void ColourPickerDialog::onSwatchClicked(const ModelIndex& index)
{
    const SmartColour picked = m_swatchModel->colourAt(index);
    if (isUnsetColour(picked))
        return;
    // The owner's default stays: "Reset to Default" must not return to the swatch.
    m_colour = picked;
    m_pages.show(picked);
}

void ColourPickerDialog::onSwatchActivated(const ModelIndex& index)
{
    // Stores the colour itself instead of relying on an earlier click; a blank cell leaves the
    // dialog open.
    const SmartColour picked = m_swatchModel->colourAt(index);
    if (isUnsetColour(picked))
        return;
    m_colour = picked;
    m_pages.show(picked);
    accept();
}

void ColourPickerDialog::onCustom()
{
    wxColourData data;
    data.SetColour(toWxColour(m_colour.colour()));
    data.SetChooseFull(true);
    data.SetChooseAlpha(false);
    wxColourDialog dialog(this, &data);
    dialog.Centre();
    // Cancelling the system dialog returns to this one with m_colour unchanged, while OK closes
    // both.
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_colour.setColour(dialog.GetColourData().GetColour());
    EndModal(wxID_OK);
}

void ColourPickerDialog::onResetToDefault()
{
    m_colour.resetToDefault();
    EndModal(wxID_OK);
}

void ColourPickerDialog::onUnset()
{
    // Ends with OK, so the owner reads back an unset colour, unlike after Cancel.
    m_colour.setSource(invalidColourSource());
    EndModal(wxID_OK);
}

} // namespace ulvo::gui::wx
