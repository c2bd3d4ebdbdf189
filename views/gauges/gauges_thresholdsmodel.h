#pragma once
// The table of threshold bands: minimum, maximum, shading and the colour or gradient, each edited
// in its cell, with an extra row after the last band that becomes a new band once edited.
#include "gauges_thresholds.h"

#include "ulvo_elementmodel.h"

#include <functional>

namespace ryn
{

// Columns 0 "Minimum", 1 "Maximum", 2 "Shading", 3 "Colour" (a swatch of the colour or gradient).
class GaugeThresholdFieldTraits : public ulvo::ModelTraits<GaugeThreshold>
{
public:
    GaugeThresholdFieldTraits();
    // Bounds with 8 significant digits, the shading's name, the colour's or gradient's reference.
    ulvo::String getDisplayText(const GaugeThreshold& band, int column) const override;
};

class GaugeThresholdsModel : public ulvo::DequeModel<GaugeThreshold, GaugeThresholdFieldTraits>
{
public:
    // The row after the last offers a default band.
    GaugeThresholdsModel();

    // The row after the last edits a default band that is appended by its first committed change.
    wxWindow* createEditor(wxWindow* parent, ulvo::Model& model, const ulvo::ModelIndex& index,
                           const ulvo::gui::wx::ModelEditorStyle& style,
                           ulvo::ModelEditorHost* host) override;

    // Applies an edit to the band of the index's row and announces the cell; the row after the
    // last appends a default band with the edit. False, with nothing changed, when the edit refuses.
    bool editBand(const ulvo::ModelIndex& index, const std::function<bool(GaugeThreshold&)>& edit);
};

} // namespace ryn
