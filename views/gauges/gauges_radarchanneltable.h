#pragma once
// The rows of the radar dialog's "Channels" grid: a copy of the gauge's entries with the columns
// "Colour", "Name", "x", "y" and "z". Every cell edit is written into the gauge's list, never into
// the table: the dialog rebuilds the rows from the gauge after each change.
#include "gauges_radarchanneltuple.h"

#include "ulvo_elementmodel.h"
#include "ulvo_guarded.h"

namespace ryn
{

class RadarGauge;
class RadarGaugeConfigDialog;

class RadarGaugeChannelTraits : public ulvo::ModelTraits<RadarGaugeChannelTuple>
{
public:
    RadarGaugeChannelTraits();

    // The dialog that owns the table, through which the gauge and its project are reached.
    void setDialog(RadarGaugeConfigDialog* dialog) { m_dialog = dialog; }
    RadarGaugeConfigDialog* dialog() const { return m_dialog.get(); }
    RadarGauge* gauge() const;

    ulvo::String getDisplayText(const RadarGaugeChannelTuple& row, int column) const override;

private:
    ulvo::GuardedPtr<RadarGaugeConfigDialog> m_dialog;
};

using RadarGaugeChannelTable = ulvo::DequeModel<RadarGaugeChannelTuple, RadarGaugeChannelTraits>;

// The edits of one cell: each changes that field of the gauge's entry in the row and hands the
// whole list to the gauge. A row past the gauge's list, or a column that is not the field's,
// changes nothing.
void setRadarChannelName(RadarGauge& gauge, const ulvo::ModelIndex& index, const ulvo::String& name);
void setRadarChannelColour(RadarGauge& gauge, const ulvo::ModelIndex& index,
                           const ulvo::gui::wx::SmartColour& colour);
void setRadarChannel(RadarGauge& gauge, const ulvo::ModelIndex& index, const ulvo::String& name);

} // namespace ryn
