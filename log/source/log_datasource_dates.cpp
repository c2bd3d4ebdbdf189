/*
 * Reads a log's date from its notes XML: one method returns only the logged date, the other falls
 * back to the creation date and then to the file's modification time.
 */
#include "log_datasource.h"
#include "log_notes.h"

#include "ulvo_fs_query.h"

namespace ryn
{

namespace
{

bool isZeroLogDate(const ulvo::DateTime& date)
{
    return date.julianDay == 0 && date.timeOfDay == 0;
}

} // namespace

ulvo::DateTime LogDataSource::getLoggedDate()
{
    ulvo::String text;
    getNotesXml(text);
    if (text.empty())
        return {};
    LogNotes notes(LogNotes::WithoutDefaults{});
    notes.loadXml(text);
    return notes.dateLogged();
}

ulvo::DateTime LogDataSource::getLogDate()
{
    ulvo::String text;
    getNotesXml(text);
    if (text.empty())
        return {};
    LogNotes notes(LogNotes::WithoutDefaults{});
    notes.loadXml(text);
    ulvo::DateTime date = notes.dateLogged();
    if (isZeroLogDate(date))
        date = notes.dateCreated();
    if (!isZeroLogDate(date))
        return date;
    const ulvo::String file = path();
    // A source without a path has no file to ask, so the caller gets the zero date.
    if (file.empty())
        return date;
    return ulvo::DateTime::fromFileTime(ulvo::fs::modifiedTime(file));
}

} // namespace ryn
