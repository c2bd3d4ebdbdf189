#pragma once
// One GPS lap or split beacon in the lap beacon dialog's list: its position, whether it is a
// split, and its own range and time window, each used only when ticked.
#include "log_gpsrecords.h"

#include "ulvo_guarded.h"
#include "ulvo_signal.h"

#include <wx/panel.h>

class wxCheckBox;
class wxSpinCtrlDouble;
class wxStaticBitmap;
class wxStaticText;

namespace ryn
{

class LapBeaconPanel : public wxPanel, public ulvo::GuardedObject
{
public:
    explicit LapBeaconPanel(wxWindow* parent);

    void setBeacon(const GpsLapBeacon& beacon);
    const GpsLapBeacon& beacon() const { return m_beacon; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // After the user edited the beacon.
    ulvo::Signal<LapBeaconPanel*>& changed() { return m_changed; }
    // A press on the panel or its label, or the focus moving into it.
    ulvo::Signal<LapBeaconPanel*>& picked() { return m_picked; }

    wxCheckBox& splitBox() { return *m_split; }
    wxCheckBox& rangeBox() { return *m_rangeOn; }
    wxSpinCtrlDouble& rangeSpin() { return *m_range; }
    wxCheckBox& windowBox() { return *m_windowOn; }
    wxSpinCtrlDouble& windowSpin() { return *m_window; }
    wxStaticText& positionLabel() { return *m_position; }

private:
    void onValueChanged();
    void updateImageAndEnabling();

    GpsLapBeacon m_beacon;
    bool m_selected = false;
    wxStaticBitmap* m_image = nullptr;
    wxStaticText* m_position = nullptr;
    wxCheckBox* m_split = nullptr;
    wxCheckBox* m_rangeOn = nullptr;
    wxSpinCtrlDouble* m_range = nullptr;
    wxCheckBox* m_windowOn = nullptr;
    wxSpinCtrlDouble* m_window = nullptr;
    ulvo::Signal<LapBeaconPanel*> m_changed;
    ulvo::Signal<LapBeaconPanel*> m_picked;
};

} // namespace ryn
