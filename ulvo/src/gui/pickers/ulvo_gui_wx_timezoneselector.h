#pragma once
// Chooses a zone of the IANA time-zone database: a text field with completion over the zone
// names, and a drop-down with quick buttons for the default zone, the local zone and UTC above
// the list of every zone. `zoneChanged` reports the chosen zone (null for none).
#include "ulvo_gui_wx_modelgridpicker.h"
#include "ulvo_gui_wx_timezonemodel.h"

namespace ulvo::gui::wx
{

class Button;
class ModelGridAuto;
class Panel;

class TimeZoneSelector : public AbstractCustomModelGridPicker
{
public:
    explicit TimeZoneSelector(wxWindow* parent);
    ~TimeZoneSelector() override;

    bool selectZone(const TimeZone* zone);
    void setDefaultZone(const TimeZone* zone);
    const TimeZone* defaultZone() const { return m_defaultZone; }
    // The zone of the current row; null without one.
    const TimeZone* timeZone() const;
    static String defaultLabel(const TimeZone* zone);

    const TimeZoneModel& model() const { return m_model; }
    Button* utcButton() const { return m_utcButton; }
    Button* localButton() const { return m_localButton; }
    Button* defaultButton() const { return m_defaultButton; }

    Signal<const TimeZone*> zoneChanged;

protected:
    void notifyIndexChanged(const ModelIndex& index) override;

private:
    TimeZoneModel m_model;
    Panel* m_popupPanel = nullptr;
    Button* m_defaultButton = nullptr;
    Button* m_localButton = nullptr;
    Button* m_utcButton = nullptr;
    ModelGridAuto* m_zoneGrid = nullptr;
    const TimeZone* m_defaultZone = nullptr;
};

} // namespace ulvo::gui::wx
