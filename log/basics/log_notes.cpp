#include "log_notes.h"

#include "log_valuetexts.h"

#include "ulvo_domxml.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <array>

namespace ryn
{

namespace
{

struct NotesEntry
{
    const wchar_t* path;
    const wchar_t* name;
    const wchar_t* quantity = nullptr;
    const wchar_t* unit = nullptr;
};

constexpr std::array<NotesEntry, 7> kNotesCategories = {{{L"dates", L"Dates"},
                                                         {L"details", L"Details"},
                                                         {L"weather", L"Weather"},
                                                         {L"logger", L"Logger"},
                                                         {L"log", L"Log"},
                                                         {L"application", L"Application"},
                                                         {L"user", L"User"}}};

constexpr std::array<NotesEntry, 36> kNotesEntries = {{
    {L"logger/type", L"Type"},
    {L"logger/name", L"Name"},
    {L"logger/serial", L"Serial"},
    {L"logger/version", L"Version"},
    {L"logger/life_timer", L"Life Timer"},
    {L"logger/odometer_km", L"Odometer [km]"},
    {L"logger/boot_version", L"Boot Version"},
    {L"log/run_time", L"Run Time"},
    {L"log/total_samples", L"Total Samples"},
    {L"dates/logged", L"Logged"},
    {L"dates/created", L"Downloaded"},
    {L"dates/modified", L"Modified"},
    {L"application/name", L"Name"},
    {L"application/version", L"Version"},
    {L"details/team", L"Team"},
    {L"details/driver", L"Driver"},
    {L"details/car", L"Car"},
    {L"details/track", L"Track"},
    {L"details/country", L"Country"},
    {L"details/season", L"Season"},
    {L"details/session", L"Session"},
    {L"details/outing", L"Outing"},
    {L"details/tyre_type", L"Tyre Type"},
    {L"details/engine", L"Engine"},
    {L"details/lap", L"Lap"},
    {L"details/type", L"Type"},
    {L"details/other", L"Other"},
    {L"weather/conditions", L"Conditions"},
    {L"weather/air_temp", L"Air Temperature", L"temperature", L"C"},
    {L"weather/track_temp", L"Track Temperature", L"temperature", L"C"},
    {L"weather/baro", L"Barometric Pressure", L"pressure", L"kPa"},
    {L"weather/humidity", L"Relative Humidity", L"fraction", L"%"},
    {L"weather/wind_speed", L"Wind Speed", L"speed", L"km/h"},
    {L"weather/wind_direction", L"Wind Direction", L"angle", L"deg"},
    {L"weather/altitude", L"Altitude", L"distance", L"m"},
    {L"weather/other", L"Other"},
}};

constexpr std::array<const wchar_t*, 33> kNotesLoggerTypes = {
    L"Series 1 Logger",  L"Series 2 Logger", L"Series 3 Logger",
    L"Compact Logger",   L"Compact Display", L"Dash Display",
    L"Engine Manager",   L"Dyno Logger",     L"External",
    L"ECU Logger",       L"Series 4 Logger", L"Series 5 Logger",
    L"Pro Display",      L"Pro Logger",      L"Club Logger",
    L"Club Display",     L"Rally Logger",    L"Kart Logger",
    L"Bike Logger",      L"Telemetry Unit",  L"GPS Logger",
    L"Video Logger",     L"Sensor Hub",      L"Third-party Logger",
    L"Expansion Logger", L"Sensor Hub",      L"",
    L"Pit Display",      L"Marine Logger",   L"Track Logger",
    L"Team Logger",      L"Wireless Logger", L"Logger",
};

const wchar_t* const kNotesMain = L"notes/main/";

// The first child element of that name, appended when there is none.
ulvo::DomElement* notesEnsureChild(ulvo::DomComposite& parent, const ulvo::String& name)
{
    if (ulvo::DomElement* found = parent.firstChildElement(name))
        return found;
    return parent.appendChild(new ulvo::DomElement(name));
}

ulvo::String notesNowText()
{
    return ulvo::DateTime::nowLocal().format(nullptr);
}

} // namespace

LogNotes::LogNotes()
{
    createDefault();
}

LogNotes::LogNotes(WithoutDefaults) {}

void LogNotes::clear()
{
    Dom::clear();
    m_notes = m_main = m_user = m_details = nullptr;
}

void LogNotes::swap(LogNotes& other)
{
    document().swapChildren(other.document());
    std::swap(m_notes, other.m_notes);
    std::swap(m_main, other.m_main);
    std::swap(m_user, other.m_user);
    std::swap(m_details, other.m_details);
}

void LogNotes::createDefault()
{
    m_notes = notesEnsureChild(document(), L"notes");
    m_main = notesEnsureChild(*m_notes, L"main");
    for (const NotesEntry& category : kNotesCategories)
        notesEnsureChild(*m_main, category.path)->setAttribute(L"name", ulvo::translate(category.name));
    m_details = m_main->firstChildElement(L"details");
    m_user = m_main->firstChildElement(L"user");
    for (const NotesEntry& entry : kNotesEntries)
    {
        const ulvo::String path(entry.path);
        const std::size_t slash = path.find(L'/');
        ulvo::DomElement* element =
            notesEnsureChild(*notesEnsureChild(*m_main, path.mid(0, slash)), path.mid(slash + 1));
        element->setAttribute(L"name", ulvo::translate(entry.name));
        bool found = false;
        if (entry.quantity)
        {
            element->attribute(L"quantity", &found);
            if (!found)
            {
                element->setAttribute(L"quantity", entry.quantity);
                element->setAttribute(L"unit", entry.unit);
            }
        }
        else if (path == L"weather/conditions")
        {
            element->attribute(L"enum", &found);
            if (!found)
                element->setAttribute(L"enum", L"WeatherConditions");
        }
    }
}

bool LogNotes::loadXml(const ulvo::String& text)
{
    clear();
    ulvo::DomPtr parsed(new ulvo::Dom());
    try
    {
        if (!parsed->parse(text).ok || !parsed->document().findElement(L"notes/main"))
            return false;
    }
    catch (const ulvo::Exception&)
    {
        return false;
    }
    clear();
    document().swapChildren(parsed->document());
    createDefault();
    return true;
}

void LogNotes::toXml(ulvo::String& out) const
{
    ulvo::DomXmlFormat format;
    format.setLineBreaks(true);
    format.setUseTabs(false);
    format.setIndentWidth(2);
    format.writeText(*this, out);
}

ulvo::DomElement* LogNotes::elementAt(const ulvo::String& path) const
{
    return const_cast<ulvo::DomComposite&>(document()).findElement(path);
}

ulvo::String LogNotes::valueAt(const ulvo::String& path) const
{
    const ulvo::DomElement* element = elementAt(path);
    return element ? element->attribute(L"value") : ulvo::String();
}

bool LogNotes::setValueAt(const ulvo::String& path, const ulvo::String& text)
{
    ulvo::DomElement* element = elementAt(path);
    if (!element)
        return false;
    element->setAttribute(L"value", text);
    return true;
}

bool LogNotes::setValueIfEmpty(const ulvo::String& path, const ulvo::String& text)
{
    ulvo::DomElement* element = elementAt(path);
    if (!element || !element->attribute(L"value").empty())
        return false;
    element->setAttribute(L"value", text);
    return true;
}

ulvo::String LogNotes::detailValue(const ulvo::String& path) const
{
    const ulvo::DomElement* element = m_details ? m_details->findElement(path) : nullptr;
    return element ? element->attribute(L"value") : ulvo::String();
}

ulvo::DomElement* LogNotes::addEntry(const ulvo::String& path, const ulvo::String& displayName)
{
    ulvo::DomElement* element = document().findOrCreatePath(path);
    if (element)
        element->setAttribute(L"name", displayName);
    return element;
}

ulvo::DateTime LogNotes::dateAt(const ulvo::String& path) const
{
    const ulvo::String text = valueAt(path);
    if (text.empty())
        return {};
    bool ok = false;
    ulvo::DateTime value = ulvo::parseDayMonthYear(text, &ok);
    if (!ok)
        value = ulvo::parseMonthDayYear(text, &ok);
    if (!ok)
        value = ulvo::parseIsoDateTime(text, &ok);
    return ok ? value : ulvo::DateTime();
}

ulvo::DateTime LogNotes::dateLogged() const
{
    return dateAt(L"notes/main/dates/logged");
}

ulvo::DateTime LogNotes::dateCreated() const
{
    return dateAt(L"notes/main/dates/created");
}

void LogNotes::setDateLogged(const ulvo::SYSTEMTIME& time)
{
    const bool any = time.wYear || time.wMonth || time.wDay || time.wHour || time.wMinute || time.wSecond ||
                     time.wMilliseconds;
    setValueAt(L"notes/main/dates/logged", any ? ulvo::formatSystemTime(time, nullptr) : ulvo::String());
}

void LogNotes::stampCreated()
{
    const ulvo::String now = notesNowText();
    setValueAt(L"notes/main/dates/created", now);
    setValueAt(L"notes/main/dates/modified", now);
}

void LogNotes::touchModified()
{
    setValueAt(L"notes/main/dates/modified", notesNowText());
}

bool LogNotes::setLoggerType(const ulvo::String& text)
{
    return setValueAt(ulvo::String(kNotesMain) + L"logger/type", text);
}

ulvo::String LogNotes::loggerType() const
{
    return valueAt(ulvo::String(kNotesMain) + L"logger/type");
}

bool LogNotes::setLoggerTypeCode(std::uint16_t code)
{
    return setLoggerType(loggerTypeName(code));
}

bool LogNotes::setLoggerName(const ulvo::String& text)
{
    return setValueAt(ulvo::String(kNotesMain) + L"logger/name", text);
}

ulvo::String LogNotes::loggerName() const
{
    return valueAt(ulvo::String(kNotesMain) + L"logger/name");
}

bool LogNotes::setLoggerVersion(const ulvo::String& text)
{
    return setValueAt(ulvo::String(kNotesMain) + L"logger/version", text);
}

ulvo::String LogNotes::loggerVersion() const
{
    return valueAt(ulvo::String(kNotesMain) + L"logger/version");
}

bool LogNotes::setLoggerSerial(const ulvo::String& text)
{
    return setValueAt(ulvo::String(kNotesMain) + L"logger/serial", text);
}

ulvo::String LogNotes::loggerSerial() const
{
    return valueAt(ulvo::String(kNotesMain) + L"logger/serial");
}

bool LogNotes::setRunTime(TimeValue time)
{
    return setValueAt(ulvo::String(kNotesMain) + L"log/run_time", formatLogTime(time, -1));
}

bool LogNotes::setTotalSamples(std::uint64_t count)
{
    return setValueAt(ulvo::String(kNotesMain) + L"log/total_samples",
                      ulvo::toString(static_cast<unsigned long long>(count)));
}

void LogNotes::stampApplication(const std::array<std::uint16_t, 4>& fileVersion)
{
    setValueAt(ulvo::String(kNotesMain) + L"application/name", L"Ulvo Ryndesk");
    setValueAt(ulvo::String(kNotesMain) + L"application/version", ulvo::String(L"%1.%2.%3 build %4")
                                                                      .arg(fileVersion[0])
                                                                      .arg(fileVersion[1])
                                                                      .arg(fileVersion[2])
                                                                      .arg(fileVersion[3]));
}

ulvo::String loggerTypeName(std::uint16_t code)
{
    return code >= 1 && code <= kNotesLoggerTypes.size() ? ulvo::String(kNotesLoggerTypes[code - 1])
                                                         : ulvo::String();
}

} // namespace ryn
