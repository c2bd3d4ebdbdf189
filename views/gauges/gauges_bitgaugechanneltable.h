#pragma once
// The bit gauge dialog's channel table: one "Channel" column over copies of the gauge's rows,
// showing each name with its units and renaming a row through a channel picker in its cell.
#include "gauges_bitgauge.h"

#include "ulvo_elementmodel.h"

namespace ryn
{

class BitGaugeConfigDialog;

class BitGaugeChannelTraits : public ulvo::ModelTraits<BitGaugeChannel>
{
public:
    BitGaugeChannelTraits();

    // The dialog reaches the gauge and its project.
    void setDialog(BitGaugeConfigDialog* dialog) { m_dialog = dialog; }
    ulvo::String getDisplayText(const BitGaugeChannel& channel, int column) const override;
    // The name with its units in brackets; the bare name without a project.
    ulvo::String cellText(const BitGaugeChannel& channel) const;

private:
    wxWindow* createEditor(const BitGaugeChannel& channel, const ulvo::FieldTraitsEditorParams& params) const;

    BitGaugeConfigDialog* m_dialog = nullptr;
};

using BitGaugeChannelTable = ulvo::DequeModel<BitGaugeChannel, BitGaugeChannelTraits>;

} // namespace ryn
