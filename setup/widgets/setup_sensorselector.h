#pragma once
// Picks a sensor (scaling) description, for example an output's sensor. The caller gives the
// sensor lists; each is a tab of the chooser and a part of the list the field steps through.
#include "setup_typedobjectselector.h"

#include "log_sensorinfo.h"
#include "vmf_loggersetupkvt.h"

namespace ryn
{

class SetupSensorSelector : public TypedObjectSelector<LogSensorList, ulvo::RCPtr<LogSensorInfo>>
{
public:
    // Always borderless: the selector lives in grid cells.
    explicit SetupSensorSelector(wxWindow* parent);
    ~SetupSensorSelector() override;

    void setModels(const std::vector<LogSensorList*>& models, const std::vector<ulvo::String>& titles);
    // A sensor in none of the lists, or none, selects nothing.
    void setSensorQuietly(const ulvo::RCPtr<LogSensorInfo>& sensor) { selectObjectQuietly(sensor); }

    ulvo::Signal<const ulvo::RCPtr<LogSensorInfo>&> sensorChanged;
    ulvo::Signal<const std::vector<LogSensorInfo*>&> sensorsChosen;

protected:
    void announce(const ulvo::RCPtr<LogSensorInfo>& sensor) override { sensorChanged(sensor); }
    void announceChosen(const std::vector<LogSensorInfo*>& sensors) override { sensorsChosen(sensors); }
};

} // namespace ryn
