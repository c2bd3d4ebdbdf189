#pragma once
// The zones of the IANA time-zone database, one row each in the database's order, and the lookups
// the zone selector needs: the system's current zone, a zone by name.
#include "ulvo_model.h"

#include <vector>

namespace date
{
class time_zone;
}

namespace ulvo::gui::wx
{

using TimeZone = date::time_zone;

class TimeZoneModel : public Model
{
public:
    TimeZoneModel();

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    // The zone's name for roles 5 and 6.
    String text(const ModelIndex& index, int role) const override;

    ModelIndex indexOf(const String& name) const;
    // Null outside the rows.
    const TimeZone* zoneAt(int row) const;

private:
    std::vector<const TimeZone*> m_zones;
};

// The zone `TZ` names, else the one the system's local-time link names; null when neither is
// a zone of the database.
const TimeZone* currentTimeZone();
// Null for a name the database does not know.
const TimeZone* findTimeZone(const String& name);
String timeZoneName(const TimeZone* zone);

} // namespace ulvo::gui::wx
