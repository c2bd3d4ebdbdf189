/*
 * Builds the XY plot dialog and most of its pages. The plot panel holds the settings: controls
 * write to it as soon as they change, and reload() reads it back into them, so there is no
 * separate apply step. The pages defined here load their values before connecting their signals,
 * which keeps the first load from being sent back as edits. Axes go by number throughout, with 0
 * for x, 1 for y and 2 for the channel that gives the colour, and the colour modes share their
 * numbers with the mode pages.
 */
#include "graphs_xyplotconfigdialog.h"

#include "graphs_xyplotbackground.h"
#include "graphs_xyplotpanel.h"
#include "graphs_xyplotview.h"

#include "project_appproject.h"
#include "views_channelpicker.h"
#include "views_datarangeeditor.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gradientpicker.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_pagecontainer.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_tabcontrol.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/sizer.h>

namespace ryn
{

namespace
{

using ulvo::gui::wx::CheckBox;
using ulvo::gui::wx::Label;

Label* caption(wxWindow* parent, const wchar_t* text)
{
    return new Label(parent, ulvo::translate(text));
}

// The caption becomes a child of the given parent, so this has to be the control's own parent as
// well: a sizer lays out children of the window it belongs to.
wxSizer* labelledRow(wxWindow* parent, const wchar_t* text, wxWindow* control)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(caption(parent, text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    row->Add(control, 1, wxALIGN_CENTER_VERTICAL);
    return row;
}

// Both radius fields are made here and so accept the same range, 0 to 100. They show one shared
// value, and differing limits would let one field refuse what the other took.
ulvo::gui::wx::SpinBoxDouble* radiusSpin(wxWindow* parent)
{
    auto* spin = new ulvo::gui::wx::SpinBoxDouble(parent, 0.0, 100.0, 1.0, 1.0);
    spin->SetMinSize(wxSize(int(ulvo::gui::wx::ScaleForDpi(parent, 50)), -1));
    return spin;
}

} // namespace

XYPlotConfigChannels::XYPlotConfigChannels(wxWindow* parent, XYPlotConfigDialog& dialog)
    : XYPlotConfigPanel(parent, dialog.panel())
{
    // The order matters: layOut() places the controls and also creates those of m_scaling, which
    // reload() then fills. Connecting comes last, so that filling the controls does not write to
    // the panel.
    createControls();
    layOut();
    reload();
    connectControls();
}

void XYPlotConfigChannels::createControls()
{
    m_xPicker = new ChannelPicker(this, ChannelPicker::kIconPropertiesButton);
    m_yPicker = new ChannelPicker(this, ChannelPicker::kIconPropertiesButton);
    m_mode = new ulvo::gui::wx::DataBoundComboBox<int>(this);
    // Each value is the panel's colour mode and also the index into m_modePanels: 2, "Density
    // (Points)", shows m_modePanels[2]. A further mode needs a page of its own and a wider limit
    // in showModePage().
    const struct
    {
        const wchar_t* text;
        int value;
    } modes[] = {{L"Solid", 0}, {L"Channel Value", 1}, {L"Density (Points)", 2}, {L"Density (Fill)", 3}};
    for (const auto& mode : modes)
        m_mode->Append(ulvo::translate(mode.text), mode.value);
    m_mode->selectValue(0);
    m_pages = new ulvo::gui::wx::PageContainer(this);
    // The loop variable is a reference to the pointer, so the assignment fills the array itself.
    for (ulvo::gui::wx::Panel*& panel : m_modePanels)
    {
        panel = new ulvo::gui::wx::Panel(m_pages, 0);
        m_pages->addPage(panel);
    }
    // The controls of a mode are children of its page and not of this window, so they are shown
    // and hidden with it.
    m_solidPicker = new ulvo::gui::wx::ColourPicker(m_modePanels[0]);
    m_pointsGradient = new ulvo::gui::wx::GradientPicker(m_modePanels[2]);
    m_pointsRadius = radiusSpin(m_modePanels[2]);
    m_fillRadius = radiusSpin(m_modePanels[3]);
    m_fillGradient = new ulvo::gui::wx::GradientPicker(m_modePanels[3]);
    m_valueGradient = new ulvo::gui::wx::GradientPicker(m_modePanels[1]);
    m_zPicker = new ChannelPicker(m_modePanels[1], ChannelPicker::kIconPropertiesButton);
    m_regression = new CheckBox(this, ulvo::translate(L"Plot Regression Line"));
    m_regressionPicker = new ulvo::gui::wx::ColourPicker(this);
    // The pickers get their project here, before reload() sets the channels in them.
    for (ChannelPicker* picker : {m_xPicker, m_yPicker, m_zPicker})
        picker->setSource(panel().project());
    m_pages->setCurrentPageIndex(0);
}

void XYPlotConfigChannels::layOut()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    // Makes a headed group of one or two rows. The second row may be null, as for the regression
    // line, and is then left out.
    const auto section = [&](const wchar_t* heading, wxSizer* first, wxSizer* second)
    {
        auto* group = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(heading));
        group->Add(first, 0, wxEXPAND | wxALL, spacing);
        if (second != nullptr)
            group->Add(second, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
        return group;
    };
    // The rows for x and y belong to the window itself. The third one is created further down on
    // m_modePanels[1], because the colour channel's range matters only in the "Channel Value"
    // mode.
    wxSizer* xRow = m_scaling[0].createControls(this, false);
    wxSizer* yRow = m_scaling[1].createControls(this, false);

    auto* solid = new wxBoxSizer(wxVERTICAL);
    solid->Add(labelledRow(m_modePanels[0], L"Colour", m_solidPicker), 0, wxEXPAND | wxALL, spacing);
    m_modePanels[0]->SetSizer(solid);
    auto* value = new wxBoxSizer(wxVERTICAL);
    value->Add(labelledRow(m_modePanels[1], L"Gradient", m_valueGradient), 0, wxEXPAND | wxALL, spacing);
    value->Add(labelledRow(m_modePanels[1], L"Channel", m_zPicker), 0, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    value->Add(m_scaling[2].createControls(m_modePanels[1], false), 0, wxEXPAND | wxALL, spacing);
    m_modePanels[1]->SetSizer(value);
    auto* points = new wxBoxSizer(wxVERTICAL);
    points->Add(labelledRow(m_modePanels[2], L"Gradient", m_pointsGradient), 0, wxEXPAND | wxALL, spacing);
    auto* pointsRadius = new wxBoxSizer(wxHORIZONTAL);
    pointsRadius->Add(caption(m_modePanels[2], L"Radius"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    pointsRadius->Add(m_pointsRadius, 0, wxALIGN_CENTER_VERTICAL);
    points->Add(pointsRadius, 0, wxLEFT | wxRIGHT, spacing);
    m_modePanels[2]->SetSizer(points);
    auto* fill = new wxBoxSizer(wxVERTICAL);
    fill->Add(labelledRow(m_modePanels[3], L"Gradient", m_fillGradient), 0, wxEXPAND | wxALL, spacing);
    auto* fillRadius = new wxBoxSizer(wxHORIZONTAL);
    fillRadius->Add(caption(m_modePanels[3], L"Radius"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    fillRadius->Add(m_fillRadius, 0, wxALIGN_CENTER_VERTICAL);
    fill->Add(fillRadius, 0, wxLEFT | wxRIGHT, spacing);
    m_modePanels[3]->SetSizer(fill);

    auto* colour = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Colour"));
    colour->Add(labelledRow(this, L"Mode", m_mode), 0, wxEXPAND | wxALL, spacing);
    colour->Add(m_pages, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    auto* regressionRow = new wxBoxSizer(wxHORIZONTAL);
    regressionRow->Add(m_regression, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    regressionRow->Add(m_regressionPicker, 1, wxALIGN_CENTER_VERTICAL);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(section(L"X Channel", labelledRow(this, L"Channel", m_xPicker), xRow), 0, wxEXPAND | wxALL,
                spacing);
    column->Add(section(L"Y Channel", labelledRow(this, L"Channel", m_yPicker), yRow), 0,
                wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(colour, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(section(L"Regression Line", regressionRow, nullptr), 0,
                wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    // Takes up the spare height, so the groups stay together at the top when the dialog grows.
    column->AddStretchSpacer(1);
    SetSizer(column);
}

void XYPlotConfigChannels::connectControls()
{
    // Connections that change the plot name the panel as receiver and capture only the panel;
    // those that keep controls of this page in step name the page.
    XYPlotPanel& target = panel();
    const std::array<ChannelPicker*, 3> pickers{m_xPicker, m_yPicker, m_zPicker};
    // The axis number is captured by value, since the loop variable is gone by the time the signal
    // fires. Its place in the array is the number the panel expects, so the order x, y, z must
    // stay.
    for (int axis = 0; axis < 3; ++axis)
        pickers[axis]->channelChanged.connect(&target, [&target, axis](const ulvo::String& name)
                                              { target.setAxisChannel(axis, name); });
    for (int axis = 0; axis < 3; ++axis)
        m_scaling[axis].userRangeChanged.connect(&target, [&target, axis](const ValueRange& range)
                                                 { target.setAxisUserRange(axis, range); });
    for (int axis = 0; axis < 3; ++axis)
        m_scaling[axis].autoToggled.connect(&target, [&target, axis](bool automatic)
                                            { target.setAxisAutoScale(axis, automatic); });
    using ulvo::gui::wx::SmartColour;
    using ulvo::gui::wx::SmartGradient;
    m_solidPicker->colourChanged.connect(&target,
                                         [&target](const SmartColour& c) { target.setSolidColour(c); });
    // The value and the point density pickers both edit the panel's points gradient; the fill
    // density has a gradient of its own.
    m_valueGradient->gradientChanged.connect(&target, [&target](const SmartGradient& g)
                                             { target.setPointsGradient(g); });
    m_pointsGradient->gradientChanged.connect(&target, [&target](const SmartGradient& g)
                                              { target.setPointsGradient(g); });
    m_fillGradient->gradientChanged.connect(&target,
                                            [&target](const SmartGradient& g) { target.setFillGradient(g); });
    // These two connections mirror the shared gradient between its two pickers. Without them, the
    // page of the other mode would still show the old gradient after a switch.
    m_pointsGradient->gradientChanged.connect(this, [this](const SmartGradient& g)
                                              { m_valueGradient->setGradient(g); });
    m_valueGradient->gradientChanged.connect(this, [this](const SmartGradient& g)
                                             { m_pointsGradient->setGradient(g); });
    // Both spin boxes set the one density radius. Entering 4 on the points page sends 4 to the
    // panel, and the mirror connections below make the fill page show 4 too.
    m_pointsRadius->valueChanged.connect(&target, [&target](double r) { target.setDensityRadius(r); });
    m_fillRadius->valueChanged.connect(&target, [&target](double r) { target.setDensityRadius(r); });
    m_pointsRadius->valueChanged.connect(this, [this](double r) { m_fillRadius->SetValue(r); });
    m_fillRadius->valueChanged.connect(this, [this](double r) { m_pointsRadius->SetValue(r); });
    m_regression->clicked.connect(&target, [&target](bool on) { target.setRegressionLine(on); });
    m_regressionPicker->colourChanged.connect(&target, [&target](const SmartColour& c)
                                              { target.setRegressionColour(c); });
    m_mode->dataChanged.connect(this, [this](int mode) { onModeChanged(mode); });
}

// Switches the visible page first and then tells the panel. It is reached from the combo box
// signal, whereas reload() calls showModePage() directly and so does not write the mode back.
void XYPlotConfigChannels::onModeChanged(int mode)
{
    showModePage(mode);
    panel().setColourMode(m_mode->value());
}

void XYPlotConfigChannels::showModePage(int mode)
{
    // A mode outside 0 to 3 has no entry in m_modePanels, so the current page simply stays. This
    // covers a combo box without a valid selection as well as an unknown mode from the panel.
    if (mode < 0 || mode > 3)
        return;
    m_pages->setCurrentPage(m_modePanels[mode]);
    // The pages hold different controls, so the layout is worked out again for the new one.
    Layout();
}

// Reads everything from the panel and keeps nothing of its own, so it can be called again whenever
// the panel was changed from elsewhere.
void XYPlotConfigChannels::reload()
{
    XYPlotPanel& source = panel();
    const std::array<ChannelPicker*, 3> pickers{m_xPicker, m_yPicker, m_zPicker};
    for (int axis = 0; axis < 3; ++axis)
        pickers[axis]->setChannel(source.axisChannel(axis));
    for (int axis = 0; axis < 3; ++axis)
    {
        // The record stores the opposite of what the control shows: is_manual_scale true switches
        // automatic scaling off here. Both ranges are filled in either way.
        const XYPlotAxis& record = source.axis(axis);
        m_scaling[axis].setAutoRange(record.channelRange);
        m_scaling[axis].setUserRange(record.user_range);
        m_scaling[axis].setAuto(!record.is_manual_scale);
    }
    m_mode->selectValue(source.colourMode());
    // Called directly, because the first reload() runs before the combo box signal is connected
    // and selecting the mode would not change the page.
    showModePage(source.colourMode());
    m_solidPicker->setColour(source.solidColour());
    m_fillGradient->setGradient(source.fillGradient());
    // One gradient goes to two pickers and one radius to two spin boxes, matching the mirrored
    // connections.
    m_pointsGradient->setGradient(source.pointsGradient());
    m_valueGradient->setGradient(source.pointsGradient());
    m_pointsRadius->SetValue(source.densityRadius());
    m_fillRadius->SetValue(source.densityRadius());
    m_regression->SetValue(source.regressionLine());
    m_regressionPicker->setColour(source.regressionColour());
}

XYPlotConfigSelection::XYPlotConfigSelection(wxWindow* parent, XYPlotConfigDialog& dialog)
    : XYPlotConfigPanel(parent, dialog.panel())
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_range = new DataRangeEditor(this, -1);
    m_layers = new CheckBox(this, ulvo::translate(L"Plot Layers"));
    auto* range = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Data Range"));
    range->Add(m_range, 0, wxEXPAND | wxALL, spacing);
    auto* layers = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Layers"));
    layers->Add(m_layers, 0, wxALL, spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(range, 0, wxEXPAND | wxALL, spacing);
    column->Add(layers, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->AddStretchSpacer(1);
    SetSizer(column);
    reload();
    XYPlotPanel& target = panel();
    m_range->rangeChanged.connect(&target, [&target](const DataRange& r) { target.setDataRange(r); });
    m_layers->clicked.connect(&target, [&target](bool on) { target.setPlotLayers(on); });
    // wxWidgets sends this event repeatedly during idle time, so the enabling follows the check
    // box without a separate connection to it.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) { updateEnabling(); });
}

// The data range is greyed out while layers are plotted. It keeps its value, so clearing the box
// brings the same range back into use.
void XYPlotConfigSelection::updateEnabling()
{
    m_range->Enable(!m_layers->GetValue());
}

// The project is set as context before the range. The closing call sets the enabling at once,
// without waiting for the next update event.
void XYPlotConfigSelection::reload()
{
    m_range->setContext(panel().project());
    m_range->setRange(panel().dataRangeHandler().dataRange());
    m_layers->SetValue(panel().plotLayers());
    updateEnabling();
}

XYPlotConfigConditions::XYPlotConfigConditions(wxWindow* parent, XYPlotConfigDialog& dialog)
    : XYPlotConfigPanel(parent, dialog.panel())
{
    // createControls() makes the condition controls as children of this page, so it has to run
    // before reload() fills them.
    SetSizer(m_conditions.createControls(this));
    reload();
    m_conditions.changed.connect(this, [this] { applyConditions(); });
}

void XYPlotConfigConditions::reload()
{
    m_conditions.setConditions(panel().project(), panel().conditions());
}

// The panel's present logic is read back and handed over while the new set is built, as the page
// keeps no copy of it.
void XYPlotConfigConditions::applyConditions()
{
    panel().setConditions(m_conditions.conditions(panel().conditions().logic));
}

XYPlotConfigStyle::XYPlotConfigStyle(wxWindow* parent, XYPlotConfigDialog& dialog)
    : XYPlotConfigPanel(parent, dialog.panel())
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_shape = new ulvo::gui::wx::DataBoundComboBox<int>(this);
    std::vector<ulvo::gui::wx::EnumLabel<int>> names;
    // The combo box works with int, so the shape types are converted here and cast back in the
    // dataChanged handler. The list comes from plotShapeTypeNames(), so a type added there appears
    // without a change here.
    for (const PlotShapeTypeName& name : plotShapeTypeNames())
        names.push_back({name.text, static_cast<int>(name.value)});
    m_shape->fillFromLabels(names, static_cast<int>(PlotShapeType::Square));
    // The limits are those of the plot settings, which keeps the control and the settings in
    // agreement on what size is allowed.
    m_size = new ulvo::gui::wx::SpinBoxDouble(this, XYPlotSettings::kMinShapeSize,
                                              XYPlotSettings::kMaxShapeSize, 2.0, 1.0);
    m_size->SetMinSize(wxSize(int(ulvo::gui::wx::ScaleForDpi(this, 50)), -1));
    m_filled = new CheckBox(this, ulvo::translate(L"Filled"));
    m_showCursor = new CheckBox(this, ulvo::translate(L"Show Cursor"));
    m_xor = new CheckBox(this, ulvo::translate(L"XOR Cursor"));
    m_cursorColour = new ulvo::gui::wx::ColourPicker(this);

    auto* shape = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Point Style"));
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1, 1);
    grid->Add(caption(this, L"Type"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_shape, 1, wxEXPAND);
    grid->Add(caption(this, L"Size"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_size, 0);
    shape->Add(grid, 0, wxEXPAND | wxALL, spacing);
    shape->Add(m_filled, 0, wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    auto* cursor = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Cursor"));
    cursor->Add(m_showCursor, 0, wxALL, spacing);
    cursor->Add(m_xor, 0, wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    cursor->Add(labelledRow(this, L"Colour", m_cursorColour), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM,
                spacing);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(shape, 0, wxEXPAND | wxALL, spacing);
    column->Add(cursor, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->AddStretchSpacer(1);
    SetSizer(column);
    reload();

    XYPlotPanel& target = panel();
    m_shape->dataChanged.connect(&target, [&target](int type)
                                 { target.setShapeType(static_cast<PlotShapeType>(type)); });
    m_size->valueChanged.connect(&target, [&target](double size) { target.setShapeSize(size); });
    m_filled->stateChanged.connect(&target, [&target](bool on) { target.setShapeFilled(on); });
    m_showCursor->clicked.connect(&target, [&target](bool on) { target.setShowCursor(on); });
    m_xor->clicked.connect(&target, [&target](bool on) { target.setCursorXor(on); });
    m_cursorColour->colourChanged.connect(&target, [&target](const ulvo::gui::wx::SmartColour& c)
                                          { target.setCursorColour(c); });
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent&) { updateEnabling(); });
}

// An XOR cursor inverts the pixels beneath it and has no use for a colour, so the picker is
// disabled. The state is read from the panel, which the check box writes to on each click.
void XYPlotConfigStyle::updateEnabling()
{
    m_cursorColour->Enable(!panel().cursorXor());
}

// Sets values only; the enabling of the colour picker follows with the next update event.
void XYPlotConfigStyle::reload()
{
    m_shape->selectValue(static_cast<int>(panel().shapeType()));
    m_size->SetValue(panel().shapeSize());
    m_filled->SetValue(panel().shapeFilled());
    m_showCursor->SetValue(panel().showCursor());
    m_xor->SetValue(panel().cursorXor());
    m_cursorColour->setColour(panel().cursorColour());
}

// The dialog's window parent is the view's parent and not the view, while the view itself is
// passed on as the subject to configure.
XYPlotConfigDialog::XYPlotConfigDialog(XYPlotView& view)
    : PanelConfigDialog(view.GetParent(), ulvo::translate(L"XY Plot Configuration"),
                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, view)
{
    // The pages are children of the tab control and fetch the plot panel from the dialog in their
    // constructors, so the base class must already be set up when they are made.
    m_channels = new XYPlotConfigChannels(m_tabs, *this);
    m_selection = new XYPlotConfigSelection(m_tabs, *this);
    m_conditions = new XYPlotConfigConditions(m_tabs, *this);
    m_style = new XYPlotConfigStyle(m_tabs, *this);
    m_background = new XYPlotConfigBackround(m_tabs, *this);
    // The order of this list is the order of the tabs.
    addPages({{m_channels, L"Channels"},
              {m_selection, L"Selection"},
              {m_conditions, L"Conditions"},
              {m_style, L"Style"},
              {m_background, L"Background"}});
    wxWindow* ok = ulvo::gui::wx::CreateOkButton(this);
    followTitle(view);
    layOut(labelledRow(this, L"Title", m_title), ok);
    // Centred last, once layOut() has placed the title row, the tabs and the button.
    CentreOnParent(wxBOTH);
}

// Reloads go through m_reload and not straight to the pages. The list has to name every page given
// to addPages(); one left out would go on showing old values after the view changed.
void XYPlotConfigDialog::updateFromView()
{
    m_reload.reload([this] { reloadPages({m_channels, m_selection, m_conditions, m_style, m_background}); });
}

} // namespace ryn
