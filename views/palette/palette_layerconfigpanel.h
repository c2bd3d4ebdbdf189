#pragma once
// The layer appearance panel: one row per layer index, and for the selected one its colour,
// colour mode, opacity, hue, saturation, value and line width. Every edit goes straight to the
// project's layers, which announce it to every view; there is no apply step.
#include "log_layers.h"

#include "ulvo_eventhandlers.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_slider.h"
#include "ulvo_model.h"
#include "ulvo_smartcolour.h"

#include <memory>
#include <vector>

namespace ulvo::gui::wx
{
class ColourPicker;
class DragValueController;
class ImageWidget;
class ModelGridAuto;
template<class T>
class EnumComboBox;
} // namespace ulvo::gui::wx

namespace ryn
{

// The layer indexes as rows "Layer 1", "Layer 2", ...: as many as the layers had when it was
// made, but at least 8.
class LayerSetupModel : public ulvo::Model
{
public:
    static constexpr int kLeastRows = 8;

    explicit LayerSetupModel(Layers& layers);

    ulvo::gui::wx::SmartColour& colour(int row) { return m_layers.getLayerColour(unsigned(row)); }
    ulvo::gui::wx::Icon icon(int row) { return m_layers.getLayerIcons(unsigned(row)).numbered; }
    // The layer colour follows the picked one's source, or takes its value when it is fixed.
    void setColour(int row, const ulvo::gui::wx::SmartColour& colour);
    double opacity(int row) { return m_layers.getAlpha(unsigned(row)); }
    void setOpacity(int row, double value) { m_layers.setAlpha(unsigned(row), value); }
    double hue(int row) { return m_layers.getHueOffset(unsigned(row)); }
    void setHue(int row, double value) { m_layers.setHueOffset(unsigned(row), value); }
    double saturation(int row) { return m_layers.getSaturation(unsigned(row)); }
    void setSaturation(int row, double value) { m_layers.setSaturation(unsigned(row), value); }
    double value(int row) { return m_layers.getHsvValue(unsigned(row)); }
    void setValue(int row, double value) { m_layers.setHsvValue(unsigned(row), value); }
    double lineWidth(int row) { return m_layers.getLineWidth(unsigned(row)); }
    void setLineWidth(int row, double value) { m_layers.setLineWidth(unsigned(row), value); }
    LayerColourMode colourMode(int row) { return m_layers.getColourMode(unsigned(row)); }
    void setColourMode(int row, LayerColourMode mode) { m_layers.setColourMode(unsigned(row), mode); }

    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    ulvo::Variant data(const ulvo::ModelIndex& index, int role) const override;

private:
    Layers& m_layers;
    int m_rows;
};

class LayerConfigPanel : public ulvo::gui::wx::Panel, public ulvo::EventHandler<events::LayerConfigChanged>
{
public:
    LayerConfigPanel(wxWindow* parent, Layers& layers);
    ~LayerConfigPanel() override;

    // Fills the controls from the layer of the selection's current row.
    void loadLayer(const ulvo::ModelSelection& selection);
    void onLayerConfigChanged();
    void handleEvent(const events::LayerConfigChanged&) override { onLayerConfigChanged(); }

    void onColourChanged(const ulvo::gui::wx::SmartColour& colour);
    void onColourModeChanged(LayerColourMode mode);
    void onOpacityChanged(double value);
    void onHueChanged(double value);
    void onSaturationChanged(double value);
    void onValueChanged(double value);
    void onLineWidthChanged(double value);

    LayerSetupModel& model() { return m_model; }
    ulvo::gui::wx::ModelGridAuto& grid() { return *m_grid; }
    ulvo::gui::wx::ColourPicker& colourPicker() { return *m_colour; }
    ulvo::gui::wx::EnumComboBox<LayerColourMode>& colourModeBox() { return *m_mode; }
    ulvo::gui::wx::SliderWithValueAndUnits& opacity() { return m_opacity; }
    ulvo::gui::wx::SliderWithValueAndUnits& hue() { return m_hue; }
    ulvo::gui::wx::SliderWithValueAndUnits& saturation() { return m_saturation; }
    ulvo::gui::wx::SliderWithValueAndUnits& value() { return m_value; }
    ulvo::gui::wx::SliderWithValueAndUnits& lineWidth() { return m_lineWidth; }
    // The grid's current row, or -1.
    int currentRow();

private:
    void buildControls();
    void layoutControls();
    void connectControls();
    void addDragHandle(wxWindow* label, wxWindow* edit);

    Layers& m_layers;
    LayerSetupModel m_model;
    ulvo::gui::wx::ModelGridAuto* m_grid = nullptr;
    ulvo::gui::wx::ColourPicker* m_colour = nullptr;
    ulvo::gui::wx::EnumComboBox<LayerColourMode>* m_mode = nullptr;
    ulvo::gui::wx::ImageWidget* m_icon = nullptr;
    ulvo::gui::wx::SliderWithValueAndUnits m_opacity;
    ulvo::gui::wx::SliderWithValueAndUnits m_hue;
    ulvo::gui::wx::SliderWithValueAndUnits m_saturation;
    ulvo::gui::wx::SliderWithValueAndUnits m_value;
    ulvo::gui::wx::SliderWithValueAndUnits m_lineWidth;
    std::vector<std::unique_ptr<ulvo::gui::wx::DragValueController>> m_dragHandles;
    // Loading the controls moves them; those moves are no edits.
    bool m_loading = false;
};

} // namespace ryn
