/*
 * Builds the settings window of a bar gauge and keeps window and gauge in step both ways. A
 * control writes through a gauge setter as soon as it is used, and updateFromGauge copies the
 * gauge's state back into the controls. The General page is created, laid out, filled and only
 * then connected. The Colours page fills a property model from the gauge and shows it in a grid,
 * so the dialog's reload covers just the General page and the title.
 */
#include "gauges_barviewconfigdialog.h"

#include "gauges_bargauge.h"
#include "gauges_viewwiring.h"
#include "project_appproject.h"
#include "views_channelpicker.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fontselector.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_propertygrid.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_stringarg.h"

#include <wx/settings.h>
#include <wx/sizer.h>

namespace ryn
{

namespace
{

using ulvo::gui::wx::CheckBox;

// Limits of the font size box. The upper one also caps the stretch box, whose range starts at 0
// instead.
constexpr double kSmallestFontSize = 4;
constexpr double kLargestFontSize = 256;

// Without a project the gauge's font is no font; the selector shows the toolkit's.
wxFont barDefaultFont(const BarGauge& gauge)
{
    const wxFont font = gauge.font();
    return font.IsOk() ? font : wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
}

// The parent window owns the label, as with any wxWidgets child, so callers just place the result
// in a sizer and never delete it.
ulvo::gui::wx::Label* barCaption(wxWindow* parent, const wchar_t* text)
{
    return new ulvo::gui::wx::Label(parent, ulvo::translate(text));
}

} // namespace

BarViewConfigGeneral::BarViewConfigGeneral(wxWindow* parent, BarGauge& gauge)
    : Panel(parent, 0), m_gauge(gauge)
{
    // The order matters: the layout needs the controls to exist, and filling them before any
    // handler is connected means the first fill cannot write back into the gauge.
    createControls();
    layOut();
    updateFromGauge();
    connectControls();
}

void BarViewConfigGeneral::createControls()
{
    m_channel = new ChannelPicker(this, 0);
    m_channel->setSource(m_gauge.project());
    m_vertical = new CheckBox(this, ulvo::translate(L"Vertical"));
    m_showValue = new CheckBox(this, ulvo::translate(L"Show Value"));
    m_showLabels = new CheckBox(this, ulvo::translate(L"Show Labels"));
    m_showTicks = new CheckBox(this, ulvo::translate(L"Show Ticks"));
    m_showBgTicks = new CheckBox(this, ulvo::translate(L"Show Background Ticks"));
    m_showBorder = new CheckBox(this, ulvo::translate(L"Show Border"));
    // A stand-alone gauge gets no such box and the pointer stays null. The layout loop, connectBox
    // and updateFromGauge test for that, and new code that touches the box has to do the same.
    if (!m_gauge.isStandalone())
        m_showBackground = new CheckBox(this, ulvo::translate(L"Show Background"));
    m_padding = new CheckBox(this, ulvo::translate(L"Padding (layout)"));
    m_splitOverlay = new CheckBox(this, ulvo::translate(L"Split Overlay (2nd bar for layer 2)"));
    m_showOverlayValue = new CheckBox(this, ulvo::translate(L"Show Overlay Value"));
    m_font = new ulvo::gui::wx::FontSelector(this, ulvo::translate(L"Pick Label Font"),
                                             m_gauge.getLabelFont(), barDefaultFont(m_gauge));
    m_fixedSize = new CheckBox(this, ulvo::translate(L"Fixed Size"));
    m_fontSize = new ulvo::gui::wx::SpinBoxDouble(this, kSmallestFontSize, kLargestFontSize, 0.0, 1.0);
    m_fontStretch = new ulvo::gui::wx::SpinBoxDouble(this, 0.0, kLargestFontSize, 1.0, 0.1);
    // The limit and its enabling box are separate settings. The edit shows the gauge's number even
    // while the limit is switched off.
    m_minimum = new ulvo::gui::wx::DoubleEdit(this, m_gauge.getUserMin());
    m_enableMinimum = new CheckBox(this, ulvo::translate(L"Enable Minimum"));
    m_maximum = new ulvo::gui::wx::DoubleEdit(this, m_gauge.getUserMax());
    m_enableMaximum = new CheckBox(this, ulvo::translate(L"Enable Maximum"));
}

void BarViewConfigGeneral::layOut()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* general = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"General"));
    auto* channel = new wxFlexGridSizer(2, spacing, spacing);
    // Columns count from 0, so the picker takes the extra width and the caption keeps its own.
    channel->AddGrowableCol(1, 1);
    channel->Add(barCaption(this, L"Channel"), 0, wxALIGN_CENTER_VERTICAL);
    channel->Add(m_channel, 1, wxEXPAND);
    general->Add(channel, 0, wxEXPAND | wxALL, spacing);
    // The list sets the order of the boxes from top to bottom. A missing background box is skipped
    // and leaves no gap.
    for (CheckBox* box : {m_vertical, m_showValue, m_showLabels, m_showTicks, m_showBgTicks, m_showBorder,
                          m_showBackground, m_padding, m_splitOverlay, m_showOverlayValue})
        if (box)
            general->Add(box, 0, wxLEFT | wxRIGHT | wxBOTTOM, spacing);

    auto* labels = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Labels"));
    auto* fontRow = new wxBoxSizer(wxHORIZONTAL);
    fontRow->Add(barCaption(this, L"Font"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    fontRow->Add(m_font, 1, wxEXPAND);
    labels->Add(fontRow, 0, wxEXPAND | wxALL, spacing);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(m_fixedSize, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    sizeRow->Add(m_fontSize, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    sizeRow->Add(barCaption(this, L"x"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    sizeRow->Add(m_fontStretch, 0, wxALIGN_CENTER_VERTICAL);
    sizeRow->AddStretchSpacer(1);
    labels->Add(sizeRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);

    auto* value = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Value"));
    // Cells fill row by row, so each group of three Add calls makes one line of caption, edit and
    // box. The middle column takes the spare width.
    auto* limits = new wxFlexGridSizer(3, spacing, spacing);
    limits->AddGrowableCol(1, 1);
    limits->Add(barCaption(this, L"Minimum"), 0, wxALIGN_CENTER_VERTICAL);
    limits->Add(m_minimum, 1, wxEXPAND);
    limits->Add(m_enableMinimum, 0, wxALIGN_CENTER_VERTICAL);
    limits->Add(barCaption(this, L"Maximum"), 0, wxALIGN_CENTER_VERTICAL);
    limits->Add(m_maximum, 1, wxEXPAND);
    limits->Add(m_enableMaximum, 0, wxALIGN_CENTER_VERTICAL);
    value->Add(limits, 0, wxEXPAND | wxALL, spacing);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(general, 0, wxEXPAND | wxALL, spacing);
    column->Add(labels, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(value, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    // Takes up the spare height, so the three groups stay at the top at their natural size when
    // the window is made taller.
    column->AddStretchSpacer(1);
    SetSizer(column);
}

// Ties a plain on/off box to the gauge setter given as a member pointer, so the simple boxes need
// one line each. A null box is ignored, which lets the optional background box be passed without a
// test. Boxes that must also enable or disable other controls are connected by hand in
// connectControls.
void BarViewConfigGeneral::connectBox(CheckBox* box, void (BarGauge::*setter)(bool))
{
    if (box)
    {
        // The gauge, not `this`, is captured: GCC 12 with the sanitizers loses `this` beside a
        // captured member pointer.
        box->clicked.connect(&m_gauge,
                             [&gauge = m_gauge, setter](bool checked) { (gauge.*setter)(checked); });
    }
}

void BarViewConfigGeneral::connectControls()
{
    // Capturing this local by reference is valid after the function returns: it is itself a
    // reference, so the handlers refer to the gauge and not to a variable on the stack.
    BarGauge& gauge = m_gauge;
    m_channel->channelChanged.connect(&gauge, [&gauge](const ulvo::String& name) { gauge.setChannel(name); });
    // A ticked box means orientation 0 and an unticked one 1. updateFromGauge uses the same
    // mapping the other way, where any value but 0 shows as unticked.
    m_vertical->clicked.connect(&gauge, [&gauge](bool checked) { gauge.setOrientation(checked ? 0 : 1); });
    connectBox(m_showValue, &BarGauge::setDisplayValue);
    connectBox(m_showLabels, &BarGauge::setShowLabels);
    connectBox(m_showTicks, &BarGauge::setShowTicks);
    connectBox(m_showBgTicks, &BarGauge::setShowBgTicks);
    connectBox(m_showBorder, &BarGauge::setShowBorder);
    connectBox(m_showBackground, &BarGauge::setShowBg);
    connectBox(m_padding, &BarGauge::setHasPadding);
    connectBox(m_splitOverlay, &BarGauge::setSplitOverlay);
    connectBox(m_showOverlayValue, &BarGauge::setShowOverlayValue);
    m_font->changed.connect(&gauge, [&gauge](const ulvo::gui::wx::FontSelection& selection)
                            { gauge.setLabelFont(selection); });
    m_fixedSize->clicked.connect(&gauge,
                                 [this](bool checked)
                                 {
                                     // This handler needs the page as well as the gauge, because
                                     // the choice also decides which of the two font edits can be
                                     // used. updateEnabled reads the box itself, so the new state
                                     // is not passed on.
                                     m_gauge.setFixedFontSize(checked);
                                     updateEnabled();
                                 });
    m_fontSize->valueChanged.connect(&gauge, [&gauge](double size) { gauge.setFontSize(size); });
    m_fontStretch->valueChanged.connect(&gauge, [&gauge](double stretch) { gauge.setFontStretch(stretch); });
    m_minimum->valueChanged.connect(&gauge, [&gauge](double value) { gauge.setUserMin(value); });
    m_maximum->valueChanged.connect(&gauge, [&gauge](double value) { gauge.setUserMax(value); });
    m_enableMinimum->clicked.connect(&gauge,
                                     [this](bool checked)
                                     {
                                         m_gauge.setHasUserMin(checked);
                                         // Only the matching edit changes state here. Its number
                                         // stays visible while it is greyed out and is there again
                                         // when the limit is switched back on.
                                         m_minimum->Enable(checked);
                                     });
    m_enableMaximum->clicked.connect(&gauge,
                                     [this](bool checked)
                                     {
                                         m_gauge.setHasUserMax(checked);
                                         m_maximum->Enable(checked);
                                     });
}

// Copies each setting from the gauge into its control. The constructor calls it before any handler
// is connected. Later calls come through the dialog, whose guard stops a second reload if a
// control reports its new value back to the gauge.
void BarViewConfigGeneral::updateFromGauge()
{
    m_channel->setChannel(m_gauge.source().channelName());
    m_vertical->SetValue(m_gauge.getOrientation() == 0);
    m_font->setSelection(m_gauge.getLabelFont());
    m_fixedSize->SetValue(m_gauge.getFixedFontSize());
    m_fontSize->SetValue(m_gauge.getFontSize());
    m_fontStretch->SetValue(m_gauge.getFontStretch());
    m_showValue->SetValue(m_gauge.getDisplayValue());
    m_minimum->SetValue(m_gauge.getUserMin());
    m_maximum->SetValue(m_gauge.getUserMax());
    m_enableMinimum->SetValue(m_gauge.getHasUserMin());
    m_enableMaximum->SetValue(m_gauge.getHasUserMax());
    m_showLabels->SetValue(m_gauge.getShowLabels());
    m_showTicks->SetValue(m_gauge.getShowTicks());
    m_showBorder->SetValue(m_gauge.getShowBorder());
    m_showBgTicks->SetValue(m_gauge.getShowBgTicks());
    if (m_showBackground)
        m_showBackground->SetValue(m_gauge.getShowBg());
    m_padding->SetValue(m_gauge.getHasPadding());
    m_splitOverlay->SetValue(m_gauge.getSplitOverlay());
    m_showOverlayValue->SetValue(m_gauge.getShowOverlayValue());
    // Has to come last, since it works from the state of the boxes set above and does not ask the
    // gauge.
    updateEnabled();
}

// Point size and stretch exclude each other: with a fixed size the size can be edited and the
// stretch is greyed out, without it the reverse. Each limit edit follows its own box.
void BarViewConfigGeneral::updateEnabled()
{
    const bool fixed = m_fixedSize->GetValue();
    m_fontSize->Enable(fixed);
    m_fontStretch->Enable(!fixed);
    m_minimum->Enable(m_enableMinimum->GetValue());
    m_maximum->Enable(m_enableMaximum->GetValue());
}

BarViewConfigColours::BarViewConfigColours(wxWindow* parent, BarGauge& gauge)
    : Panel(parent, 0), m_model(new ulvo::PropertyModel)
{
    m_grid = new ulvo::gui::wx::PropertyGrid(this, wxBORDER_THEME);
    // The renderer goes straight into a counted pointer, so nothing here has to delete it.
    m_grid->setCellRenderer(
        ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer>(new ulvo::gui::wx::PropertyGridCellRenderer));
    // The model plays two parts for the grid: it supplies the editors here and the rows below.
    m_grid->setEditorFactory(m_model.get());
    // The model is filled before the grid receives it, and the minimum width is asked for last,
    // because it depends on the rows and values the grid then shows.
    gauge.defineColourProperties(*m_model, nullptr);
    m_grid->setModel(m_model.get());
    // The dialog's width is the General page's otherwise, too narrow for "Preferences/GaugeAlarmBackground".
    m_grid->setMinWidthShowingValues();
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_grid, 1, wxEXPAND);
    SetSizer(column);
}

BarViewConfigDialog::BarViewConfigDialog(wxWindow* parent, BarGauge& gauge)
    : Dialog(parent, ulvo::translate(L"Bar View Configuration"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_gauge(gauge)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_title = new ulvo::gui::wx::TextEdit(this, gauge.title());
    m_tabs = new ulvo::gui::wx::TabControl(this, ulvo::gui::wx::TabControl::MinimalTabBar);
    // Both pages are children of the tab control and not of the dialog. The dialog's pointers
    // serve access only and own nothing.
    m_general = new BarViewConfigGeneral(m_tabs, gauge);
    m_colours = new BarViewConfigColours(m_tabs, gauge);
    ulvo::gui::wx::PageInfo general;
    general.title = ulvo::translate(L"General");
    m_tabs->addPage(m_general, general);
    ulvo::gui::wx::PageInfo colours;
    colours.title = ulvo::translate(L"Colours");
    m_tabs->addPage(m_colours, colours);
    // The pages are added and laid out before the dialog is fitted further down, so that their
    // size counts in its size.
    m_tabs->Layout();
    m_ok = ulvo::gui::wx::CreateOkButton(this);

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(barCaption(this, L"Title"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    titleRow->Add(m_title, 1, wxALIGN_CENTER_VERTICAL);
    column->Add(titleRow, 0, wxEXPAND | wxALL, spacing);
    column->Add(m_tabs, 1, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(m_ok);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    // Sizes the window to its content and makes that size the minimum, so the resizable border
    // cannot shrink the dialog until controls are cut off. Anything added to the sizer after this
    // call would not be counted.
    SetSizerAndFit(column);

    // The title runs both ways: typed text goes to the gauge here, and a title set elsewhere comes
    // back through the signal connected below.
    connectTitleEdit(m_title->textChanged, gauge);
    gauge.titleChanged.connect(m_title, [this](const ulvo::String& title) { m_title->setText(title); });
}

void BarViewConfigDialog::updateFromGauge()
{
    // Setting a control may make it report a change, which could lead through the gauge back to
    // this method. The guard breaks that circle by dropping the inner call.
    m_reload.reload(
        [this]
        {
            m_general->updateFromGauge();
            m_title->setText(m_gauge.title());
        });
}

} // namespace ryn
