/*
 * Gives the band table its texts, cell editors and swatches, and brings edits back into the model.
 * A column's editor function builds a control preset from a band. When the control commits, a
 * BandWriter passes the change as a function to editBand, which applies it to the band in that row
 * or, in the row after the last, to a default band it then appends. Changes travel as functions so
 * that bounds, shading and paint share this one path, with its row checks and its notification.
 */
#include "gauges_thresholdsmodel.h"

#include "ulvo_gradient.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_gradientpicker.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_validator.h"
#include "ulvo_property.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

namespace ryn
{
namespace
{

using ulvo::FieldTraitsEditorParams;
using ulvo::String;
using ulvo::gui::wx::SmartColour;
using ulvo::gui::wx::SmartGradient;
using Column = ulvo::FieldTraitsColumn<GaugeThreshold>;

// For display only: 123456789 shows as 1.2345679e+08, while the bound's editor starts from
// ulvo::toString of the value.
String boundText(double value)
{
    String text;
    text.setNum(value, 'g', 8);
    return text;
}

String bandCellText(const GaugeThreshold& band, int column)
{
    String text;
    switch (column)
    {
    case 0:
        return boundText(band.minimum);
    case 1:
        return boundText(band.maximum);
    case 2:
        return shadingTypeName(band.shadingType);
    case 3:
        // Shows the reference of the paint in use; a gradient without a name leaves the cell's
        // text empty.
        if (band.shadingType == kShadingSolid)
            band.colour.getReferenceText(text);
        else if (band.shadingType == kShadingGradient)
            band.gradient.referenceText(text);
        return text;
    default:
        return text;
    }
}

// Every cell editor writes through the model that made it, while that model lives.
class BandWriter
{
public:
    // A factory of another type makes the cast null, and the writer then does nothing.
    explicit BandWriter(const FieldTraitsEditorParams& params)
        : m_model(dynamic_cast<GaugeThresholdsModel*>(params.factory)), m_index(params.index)
    {
    }

    // The model is looked up at each call, since the control may commit after the model is gone.
    // The answer of editBand is dropped: a refused edit just leaves the band as it was.
    void operator()(const std::function<bool(GaugeThreshold&)>& edit) const
    {
        if (GaugeThresholdsModel* model = m_model.get())
            model->editBand(m_index, edit);
    }

private:
    ulvo::GuardedPtr<GaugeThresholdsModel> m_model;
    ulvo::ModelIndex m_index;
};

// A committed text that is no number leaves the bound as it was.
wxWindow* createBoundEditor(const FieldTraitsEditorParams& params, double value,
                            bool (GaugeThreshold::*setter)(const String&))
{
    const BandWriter write(params);
    // The outer function is kept by the control and runs after this call has returned, so it
    // copies the writer and the setter. The inner one may refer to `text`, because editBand runs
    // it before returning.
    auto* edit =
        ulvo::gui::wx::createTextEdit(params, ulvo::toString(value),
                                      [write, setter](const String& text)
                                      { write([&](GaugeThreshold& band) { return (band.*setter)(text); }); });
    edit->setValidator(ulvo::RCPtr<ulvo::gui::wx::Validator>(new ulvo::gui::wx::DoubleValidator));
    return edit;
}

wxWindow* createShadingEditor(const GaugeThreshold& band, const FieldTraitsEditorParams& params)
{
    using Combo = ulvo::gui::wx::DataBoundComboBox<ShadingType>;
    auto* combo = new Combo(params.parent, wxCB_READONLY | wxBORDER_NONE);
    combo->fillFromLabels(ulvo::gui::wx::enumLabelsOf<ShadingType>(), band.shadingType);
    const BandWriter write(params);
    // The chosen type goes through its name, so setShadingType checks it against the label table;
    // a type outside the table has an empty name and is refused.
    combo->dataChanged.connect(
        combo, [write](ShadingType type)
        { write([type](GaugeThreshold& edited) { return edited.setShadingType(shadingTypeName(type)); }); });
    return combo;
}

wxWindow* createSwatchEditor(const GaugeThreshold& band, const FieldTraitsEditorParams& params)
{
    const BandWriter write(params);
    // The picker is chosen from the shading at the moment the editor is created. A band holds both
    // paints, and changing the shading alters neither, so going from solid to gradient and back
    // shows the earlier colour again.
    if (band.shadingType != kShadingSolid)
    {
        auto* picker = new ulvo::gui::wx::GradientPicker(params.parent, ulvo::kPropertyEditorCellStyle);
        picker->setGradient(band.gradient);
        picker->gradientChanged.connect(picker,
                                        [write](const SmartGradient& gradient)
                                        {
                                            write(
                                                [&](GaugeThreshold& edited)
                                                {
                                                    edited.setGradient(gradient);
                                                    return true;
                                                });
                                        });
        return picker;
    }
    auto* picker = new ulvo::gui::wx::ColourPicker(params.parent, ulvo::kPropertyEditorCellStyle);
    picker->setColour(band.colour);
    picker->colourChanged.connect(picker,
                                  [write](const SmartColour& colour)
                                  {
                                      write(
                                          [&](GaugeThreshold& edited)
                                          {
                                              edited.setColour(colour);
                                              return true;
                                          });
                                  });
    return picker;
}

// The gradient across the cell or the cell filled with the colour, inside the cell's margins.
bool drawSwatch(const GaugeThreshold& band, ulvo::FieldTraitsDrawParams& params)
{
    ulvo::gui::wx::GridCellRenderInfo& info = params.state;
    ulvo::gui::wx::BasicGridCellRenderPolicy policy;
    policy.prepare(info);
    policy.drawBackground(info);
    wxRect inner = info.cellRect;
    // Deflate takes the margin off both sides: a margin of 2 leaves 96 of a width of 100. A cell
    // too small for its margins becomes empty and shows its background alone.
    inner.Deflate(policy.horizontalMargin, policy.verticalMargin);
    if (inner.IsEmpty())
        return true;
    if (band.shadingType != kShadingSolid)
    {
        band.gradient.gradient().draw(info.dc, inner.x, inner.y, inner.width, inner.height, 1);
        return true;
    }
    const wxColour colour = ulvo::gui::wx::toWxColour(band.colour.colour());
    // Without this, the rectangle would be outlined with whatever pen the context last held.
    info.dc.SetPen(*wxTRANSPARENT_PEN);
    info.dc.SetBrush(wxBrush(colour));
    info.dc.DrawRectangle(inner);
    return true;
}

void addBandColumn(GaugeThresholdFieldTraits& traits, const wchar_t* title, int index,
                   std::function<wxWindow*(GaugeThreshold&, const FieldTraitsEditorParams&)> editor)
{
    // The index must equal the position at which the column is added: bandCellText picks the value
    // by the index, while the model finds the column by its position.
    Column& column = traits.addColumn(ulvo::translate(title));
    column.textFunction = [index](const GaugeThreshold& band) { return bandCellText(band, index); };
    column.editorFunction = std::move(editor);
}

} // namespace

GaugeThresholdFieldTraits::GaugeThresholdFieldTraits()
{
    addBandColumn(*this, L"Minimum", 0,
                  [](GaugeThreshold& band, const FieldTraitsEditorParams& params)
                  { return createBoundEditor(params, band.minimum, &GaugeThreshold::setMinimum); });
    addBandColumn(*this, L"Maximum", 1,
                  [](GaugeThreshold& band, const FieldTraitsEditorParams& params)
                  { return createBoundEditor(params, band.maximum, &GaugeThreshold::setMaximum); });
    addBandColumn(*this, L"Shading", 2, &createShadingEditor);
    addBandColumn(*this, L"Colour", 3, &createSwatchEditor);
    // Position 3 exists only once the four calls above have been made, so this comes last.
    columns()[3].drawFunction = &drawSwatch;
}

String GaugeThresholdFieldTraits::getDisplayText(const GaugeThreshold& band, int column) const
{
    return bandCellText(band, column);
}

GaugeThresholdsModel::GaugeThresholdsModel()
{
    // This band is only a pattern: the editor and editBand both work on copies, so the extra row
    // offers the defaults again after each append.
    setPendingElement(GaugeThreshold());
}

wxWindow* GaugeThresholdsModel::createEditor(wxWindow* parent, ulvo::Model& model,
                                             const ulvo::ModelIndex& index,
                                             const ulvo::gui::wx::ModelEditorStyle& style,
                                             ulvo::ModelEditorHost* host)
{
    // A view may show this model through a proxy, whose index is translated first; the row and
    // column tests below hold for this model's own indexes alone.
    const ulvo::ModelIndex mine = &model == this ? index : model.mapToModel(index, this);
    // With three bands, rows 0 to 2 take the ordinary path and row 3 goes on below.
    if (mine.row() != count() || !pendingElement())
        return DequeModel::createEditor(parent, model, index, style, host);
    const Column* column = traits().column(mine.column());
    if (!column || !column->editorFunction)
        return nullptr;
    // The copy ends with this call, so an editor function has to take its values from it at once
    // and keep no reference to it.
    GaugeThreshold preset(*pendingElement());
    return column->editorFunction(preset, FieldTraitsEditorParams::of(this, parent, mine, style, host, true));
}

bool GaugeThresholdsModel::editBand(const ulvo::ModelIndex& index,
                                    const std::function<bool(GaugeThreshold&)>& edit)
{
    const int row = index.row();
    if (row == count() && pendingElement())
    {
        // The edit runs on a copy and the append follows only if it succeeds, so a refused text
        // adds no band. With three bands, typing 10 as the minimum in row 3 appends a solid red
        // band 10..0, and the extra row becomes row 4.
        GaugeThreshold band(*pendingElement());
        if (!edit(band))
            return false;
        append(std::move(band));
        return true;
    }
    // The row is checked before the element is fetched. The edit then works on the stored band
    // itself, so an edit that answers false must have changed nothing.
    if (row < 0 || row >= count() || !edit(element(row)))
        return false;
    // Announced after the change, so listeners read the new value.
    notifyChanged(ulvo::ModelSelection(index));
    return true;
}

} // namespace ryn
