/*
 * Builds a flat, one-column list from the time-zone database and offers name lookups beside it.
 * The rows are pointers into the database held by the date library, so nothing here owns or frees
 * a zone. Lookup failures, which the library reports as exceptions, become null pointers, and a
 * null zone has an empty name.
 */
#include "ulvo_gui_wx_timezonemodel.h"

#include <date/tz.h>

#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace ulvo::gui::wx
{

TimeZoneModel::TimeZoneModel()
{
    // Without a readable database the list stays empty and the pickers stay usable.
    try
    {
        const date::tzdb& database = date::get_tzdb();
        m_zones.reserve(database.zones.size());
        for (const date::time_zone& zone : database.zones)
            m_zones.push_back(&zone);
    }
    catch (const std::exception&)
    {
        m_zones.clear();
    }
}

int TimeZoneModel::rowCount(const ModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_zones.size());
}

int TimeZoneModel::columnCount(const ModelIndex&) const
{
    return 1;
}

String TimeZoneModel::text(const ModelIndex& index, int role) const
{
    if (role != RoleText && role != RoleToolTip)
        return String();
    return timeZoneName(zoneAt(index.row()));
}

// A linear, case-sensitive search that compares the names produced by timeZoneName, so text taken
// from a row finds that row again.
ModelIndex TimeZoneModel::indexOf(const String& name) const
{
    for (std::size_t row = 0; row < m_zones.size(); ++row)
        if (timeZoneName(m_zones[row]) == name)
            return index(static_cast<int>(row), 0);
    return ModelIndex::invalid;
}

const TimeZone* TimeZoneModel::zoneAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_zones.size()))
        return nullptr;
    return m_zones[static_cast<std::size_t>(row)];
}

const TimeZone* findTimeZone(const String& name)
{
    try
    {
        // The library also follows the database's links, so the returned zone's name can differ
        // from the name asked for.
        return date::locate_zone(name.ToStdString(wxConvUTF8));
    }
    catch (const std::runtime_error&)
    {
        return nullptr;
    }
}

const TimeZone* currentTimeZone()
{
    if (const char* tz = std::getenv("TZ"); tz != nullptr && *tz != '\0')
    {
        // POSIX allows a leading colon before a zone file name.
        const char* name = *tz == ':' ? tz + 1 : tz;
        // ":Europe/Paris" is looked up as "Europe/Paris". An unknown name does not end the search
        // but falls through to the system's zone.
        if (const TimeZone* zone = findTimeZone(String(name)))
            return zone;
    }
    try
    {
        return date::current_zone();
    }
    catch (const std::runtime_error&)
    {
        return nullptr;
    }
}

String timeZoneName(const TimeZone* zone)
{
    if (!zone)
        return String();
    const std::string& name = zone->name();
    // Latin-1 maps each byte to a character, so this conversion cannot fail.
    return String(wxString(name.c_str(), wxConvISO8859_1));
}

} // namespace ulvo::gui::wx
