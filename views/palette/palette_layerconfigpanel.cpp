/*
 * Shows and edits the appearance of one layer at a time. Selecting a grid row runs loadLayer(),
 * which copies that layer's values into the controls while m_loading is set, so the signals this
 * causes write nothing back. A user's edit takes the opposite path, from the control's signal
 * through its handler and the model's setter to the layers. Their change event comes back to
 * onLayerConfigChanged(), which refreshes the grid and reloads the controls.
 */
#include "palette_layerconfigpanel.h"

#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_dragvaluecontroller.h"
#include "ulvo_gui_wx_imagewidget.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_icon.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>

namespace ryn
{

namespace
{

// Factors show as whole percents, cut towards zero as the slider takes them.
int layerPercent(double factor)
{
    // A factor of 0.755 shows as 75. The layer keeps 0.755, because loading a control stores
    // nothing.
    return static_cast<int>(factor * 100);
}

} // namespace

LayerSetupModel::LayerSetupModel(Layers& layers)
    : m_layers(layers), m_rows(std::max(kLeastRows, layers.getActiveLayers().rowCount()))
{
}

void LayerSetupModel::setColour(int row, const ulvo::gui::wx::SmartColour& colour)
{
    // The layer follows the copy; when the copy goes the layer keeps what the copy followed.
    ulvo::gui::wx::SmartColour picked(colour);
    m_layers.setLayerColour(unsigned(row), picked);
    // Redraws the grid at once. The other setters notify nothing themselves and leave that to the
    // layers' change event.
    notifyChanged(allChanged());
}

int LayerSetupModel::rowCount(const ulvo::ModelIndex& parent) const
{
    // A flat list: rows exist only under the invalid root index, and no row has children.
    return parent.isValid() ? 0 : m_rows;
}

int LayerSetupModel::columnCount(const ulvo::ModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

ulvo::String LayerSetupModel::text(const ulvo::ModelIndex& index, int role) const
{
    if (role != ulvo::RoleText || !index.isValid())
        return {};
    // Rows count from 0 and labels from 1, so row 0 reads "Layer 1".
    return ulvo::String(ulvo::translate(L"Layer %1").arg(unsigned(index.row() + 1)));
}

ulvo::Variant LayerSetupModel::data(const ulvo::ModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    if (role == ulvo::RoleText)
        return ulvo::Variant(text(index, role));
    // Fetched from the layers on every request and not cached, so a notification is enough to make
    // the grid show a new icon.
    if (role == ulvo::RoleIcon)
        return ulvo::Variant(m_layers.getLayerIcons(unsigned(index.row())).numbered);
    return {};
}

LayerConfigPanel::LayerConfigPanel(wxWindow* parent, Layers& layers)
    : Panel(parent, wxTAB_TRAVERSAL), m_layers(layers), m_model(layers)
{
    buildControls();
    layoutControls();
    connectControls();
    // Selected after the signals are connected, so currentRow() is valid from the start and edits
    // have a layer to go to.
    const ulvo::ModelIndex first = m_model.index(0, 0);
    ulvo::ModelSelection selection(first);
    selection.setCurrent(first);
    m_grid->setSelection(selection);
    // Fills the controls even if setSelection() raised no signal; loading twice does no harm, as
    // it writes nothing.
    loadLayer(m_grid->selection());
    // Registered last because the event handler uses the grid and all the controls.
    m_layers.addEventHandler(this);
}

LayerConfigPanel::~LayerConfigPanel() = default;

void LayerConfigPanel::buildControls()
{
    using namespace ulvo::gui::wx;
    m_grid = new ModelGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    const int iconRoom = int(ScaleForDpi(this, 16 + 2));
    m_grid->setCellRenderer(ulvo::RCPtr<IGridCellRenderer>(new BitmapGridCellRenderer(iconRoom)));
    m_grid->setModel(&m_model);
    m_colour = new ColourPicker(this, wxBORDER_THEME);
    m_mode = new EnumComboBox<LayerColourMode>(this,
                                               {{L"Fixed", LayerColourMode::Fixed},
                                                {L"Palette", LayerColourMode::Palette},
                                                {L"MainLayer", LayerColourMode::MainLayer}},
                                               LayerColourMode::Fixed);
    m_icon = new ImageWidget(this, ulvo::gui::wx::Icon());
    m_icon->SetMinSize(ScaleSizeForDpi(this, wxSize(16, 16)));

    // The units share the width of "px", so the sliders line up.
    const int unitsWidth = GetTextExtent(L"px").x;
    const ulvo::String degrees(L"\u00B0");
    // Saturation and value run to 200 percent, a factor of 2.0, while opacity ends at 1.0. Hue is
    // an offset in degrees and so may be negative.
    m_opacity.create(this, 100, 0, 100, L"%", unitsWidth);
    m_hue.create(this, 0, -360, 360, degrees, unitsWidth);
    m_saturation.create(this, 100, 0, 200, L"%", unitsWidth);
    m_value.create(this, 100, 0, 200, L"%", unitsWidth);
    m_lineWidth.create(this, 1, 1, 8, L"px", unitsWidth);
    // Room for "-360" however wide the toolkit's text entries pad their text.
    const int editWidth =
        std::max(int(ScaleForDpi(this, 40)), GetTextExtent(L"-3600").x + int(ScaleForDpi(this, 24)));
    for (SliderWithValueAndUnits* row : {&m_opacity, &m_hue, &m_saturation, &m_value, &m_lineWidth})
    {
        row->edit->SetMinSize(wxSize(editWidth, -1));
        row->edit->SetInitialSize(wxSize(editWidth, -1));
        // SetFlag() replaces all of the item's flags, not just its alignment, so further flags
        // wanted here must be added to this call.
        row->sizer->GetItem(row->unitsLabel)->SetFlag(wxALIGN_CENTER_VERTICAL);
    }
}

void LayerConfigPanel::addDragHandle(wxWindow* label, wxWindow* edit)
{
    auto controller = std::make_unique<ulvo::gui::wx::DragValueController>(label);
    controller->attach(edit);
    // The panel owns the controller. Members are destroyed before the base window deletes its
    // children, so a controller goes before the label it was made for.
    m_dragHandles.push_back(std::move(controller));
}

void LayerConfigPanel::layoutControls()
{
    using namespace ulvo::gui::wx;
    auto* form = new wxFlexGridSizer(2, 5, 5);
    // The second column takes the spare width, so the controls stretch and the labels do not.
    form->AddGrowableCol(1);
    // Each call passes either a control or a sizer, never both, and null for the other. The label
    // goes in first because the grid fills its two columns from left to right. A given edit field
    // turns the label into its drag handle.
    const auto addRow = [this, form](const wchar_t* text, wxWindow* control, wxSizer* row, wxWindow* dragged)
    {
        auto* label = new Label(this, ulvo::translate(text));
        form->Add(label, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        if (control)
            form->Add(control, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        else
            form->Add(row, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        if (dragged)
            addDragHandle(label, dragged);
    };
    addRow(L"Colour", m_colour, nullptr, nullptr);
    addRow(L"Colour Mode", m_mode, nullptr, nullptr);
    addRow(L"Opacity", nullptr, m_opacity.sizer, m_opacity.edit);
    addRow(L"Hue", nullptr, m_hue.sizer, m_hue.edit);
    addRow(L"Saturation", nullptr, m_saturation.sizer, m_saturation.edit);
    addRow(L"Value", nullptr, m_value.sizer, m_value.edit);
    addRow(L"Line Width", nullptr, m_lineWidth.sizer, m_lineWidth.edit);

    auto* heading = new wxBoxSizer(wxHORIZONTAL);
    heading->Add(m_icon, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    heading->Add(new LabelDivider(this, ulvo::translate(L"Layer Properties")), 1, wxALIGN_CENTER_VERTICAL);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // The only item with a proportion, so extra height goes to the layer list and the form keeps
    // its own.
    column->Add(m_grid, 1, wxEXPAND);
    column->AddSpacer(5);
    column->Add(heading, 0, wxEXPAND);
    column->Add(form, 0, wxEXPAND);
    SetSizer(column);
    m_grid->SetMinSize(wxSize(-1, int(ScaleForDpi(this, 100))));
}

void LayerConfigPanel::connectControls()
{
    m_grid->selectionChanged.connect(this, [this](ulvo::ModelSelection& selection) { loadLayer(selection); });
    m_colour->colourChanged.connect(this, [this](const ulvo::gui::wx::SmartColour& colour)
                                    { onColourChanged(colour); });
    m_mode->dataChanged.connect(this, [this](LayerColourMode mode) { onColourModeChanged(mode); });
    // Percents become factors here, 35 giving 0.35, which is the reverse of layerPercent(). Hue
    // and line width pass unscaled.
    m_opacity.slider->valueChanged.connect(this, [this](int v) { onOpacityChanged(v / 100.0); });
    m_hue.slider->valueChanged.connect(this, [this](int v) { onHueChanged(double(v)); });
    m_saturation.slider->valueChanged.connect(this, [this](int v) { onSaturationChanged(v / 100.0); });
    m_value.slider->valueChanged.connect(this, [this](int v) { onValueChanged(v / 100.0); });
    m_lineWidth.slider->valueChanged.connect(this, [this](int v) { onLineWidthChanged(double(v)); });
}

int LayerConfigPanel::currentRow()
{
    const ulvo::ModelIndex& current = m_grid->selection().current();
    // Every edit handler tests for this -1, so without a current row an edit is dropped.
    return current.isValid() ? current.row() : -1;
}

void LayerConfigPanel::loadLayer(const ulvo::ModelSelection& selection)
{
    const ulvo::ModelIndex& current = selection.current();
    // Without a current row the controls keep what they showed. This return must stay above the
    // setting of m_loading, or the flag would remain set and all later edits be ignored.
    if (!current.isValid())
        return;
    const int row = current.row();
    m_loading = true;
    m_colour->setColour(m_model.colour(row));
    m_opacity.setValue(layerPercent(m_model.opacity(row)));
    m_saturation.setValue(layerPercent(m_model.saturation(row)));
    m_value.setValue(layerPercent(m_model.value(row)));
    // Hue and line width lose their fraction towards zero: -10.7 shows as -10.
    m_hue.setValue(static_cast<int>(m_model.hue(row)));
    m_lineWidth.setValue(static_cast<int>(m_model.lineWidth(row)));
    m_mode->selectValue(m_model.colourMode(row));
    m_icon->setIcon(m_model.icon(row));
    m_loading = false;
}

void LayerConfigPanel::onLayerConfigChanged()
{
    // Also runs for this panel's own edits, once the layers announce them. The reload then moves
    // the controls under m_loading, which keeps an edit from setting off another one.
    m_model.notifyChanged(ulvo::Model::allChanged());
    loadLayer(m_grid->selection());
}

void LayerConfigPanel::onColourChanged(const ulvo::gui::wx::SmartColour& colour)
{
    // The guard shared by all edit handlers: there must be a current row, and the change must not
    // come from loadLayer(). A new handler needs both tests, or selecting a layer would write its
    // rounded values back.
    if (const int row = currentRow(); row >= 0 && !m_loading)
        m_model.setColour(row, colour);
}

void LayerConfigPanel::onColourModeChanged(LayerColourMode mode)
{
    if (const int row = currentRow(); row >= 0 && !m_loading)
        m_model.setColourMode(row, mode);
}

void LayerConfigPanel::onOpacityChanged(double value)
{
    // The value arrives as a factor, already divided by 100 in the connection.
    if (const int row = currentRow(); row >= 0 && !m_loading)
        m_model.setOpacity(row, value);
}

void LayerConfigPanel::onHueChanged(double value)
{
    if (const int row = currentRow(); row >= 0 && !m_loading)
        m_model.setHue(row, value);
}

void LayerConfigPanel::onSaturationChanged(double value)
{
    if (const int row = currentRow(); row >= 0 && !m_loading)
        m_model.setSaturation(row, value);
}

void LayerConfigPanel::onValueChanged(double value)
{
    if (const int row = currentRow(); row >= 0 && !m_loading)
        m_model.setValue(row, value);
}

void LayerConfigPanel::onLineWidthChanged(double value)
{
    // A fractional width in the layer survives being shown; it gives way to a whole number once
    // the slider is moved.
    if (const int row = currentRow(); row >= 0 && !m_loading)
        m_model.setLineWidth(row, value);
}

} // namespace ryn
