#pragma once
// The small "Pick Channels" window through which the radar dialog adds an entry: an X, a Y and a
// Z channel chosen from the project's channels. OK reports `accepted`; nothing is validated.
#include "gauges_radarchanneltuple.h"

#include "ulvo_gui_wx_dialog.h"

namespace ryn
{

class ChannelPicker;
class LogContext;

class RadarGaugeChannelPicker : public ulvo::gui::wx::Dialog
{
public:
    // Without a source the pickers list no channels.
    RadarGaugeChannelPicker(wxWindow* parent, LogContext* source);
    ~RadarGaugeChannelPicker() override;

    // The three chosen names into the entry's X, Y and Z; nothing else of it changes.
    void storeChannels(RadarGaugeChannelTuple& row) const;

    ChannelPicker& xPicker() { return *m_x; }
    ChannelPicker& yPicker() { return *m_y; }
    ChannelPicker& zPicker() { return *m_z; }

private:
    ChannelPicker* m_x = nullptr;
    ChannelPicker* m_y = nullptr;
    ChannelPicker* m_z = nullptr;
};

} // namespace ryn
