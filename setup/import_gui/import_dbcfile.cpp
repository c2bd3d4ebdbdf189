/*
 * Loads a DBC file into a signal database and turns each kind of failure it detects into an
 * exception with a text for the user. The reader fills a ReadFailure, from which failureText
 * builds the message.
 */
#include "import_dbcfile.h"

#include "dbc_reader.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <cstring>

namespace ryn
{

namespace
{

ulvo::String failureText(const ulvo::String& path, const sdb::ReadFailure& failure)
{
    const ulvo::String line = ulvo::String::number(static_cast<unsigned long long>(failure.line));
    switch (failure.kind)
    {
    case sdb::ReadFailure::Kind::CommentQuoteOpen:
        return ulvo::translate("\"%0\", line %1: expected the closing quote (\") of the comment (CM_) "
                               "that starts on this line, but the file ends first.")
            .arg(path)
            .arg(line);
    case sdb::ReadFailure::Kind::CommentNotEnded:
        return ulvo::translate("\"%0\", line %1: expected \";\" at the end of the comment (CM_) that "
                               "starts on this line, but the file ends first.")
            .arg(path)
            .arg(line);
    case sdb::ReadFailure::Kind::NumberTooLarge:
        return ulvo::translate("\"%0\", line %1: expected a %2 from 0 to 65535, found %3.")
            .arg(path)
            .arg(line)
            .arg(ulvo::translate(failure.field))
            .arg(ulvo::String::number(static_cast<unsigned long long>(failure.number)));
    // For the remaining kinds there is no line to name; the system's error text is added when an
    // error number was recorded.
    default:
        if (failure.error != 0)
            return ulvo::translate("Cannot read \"%0\": %1.")
                .arg(path)
                .arg(ulvo::fromUtf8(std::strerror(failure.error)));
        return ulvo::translate("Cannot read \"%0\".").arg(path);
    }
}

// One frame in any network is enough; networks without frames do not count as content.
bool hasFrames(const sdb::Database& database)
{
    for (std::size_t n = 0; n < database.networkCount(); ++n)
        if (database.network(n)->frameCount() > 0)
            return true;
    return false;
}

} // namespace

// The result is not null and holds at least one frame. An unnamed network gets the file name
// without its last extension: "engine.v2.dbc" gives "engine.v2".
std::unique_ptr<sdb::Database> readDbcFile(const ulvo::String& path)
{
    // Declared outside the try block so that the handler can still read what the reader recorded
    // before it threw.
    sdb::ReadFailure failure;
    std::unique_ptr<sdb::Database> database;
    try
    {
        database = sdb::dbc::load(std::filesystem::path(ulvo::toUtf8(path)), &failure);
    }
    catch (const sdb::narrow_cast_error&)
    {
        throw ulvo::Exception(failureText(path, failure));
    }
    // The reader reports failure in two ways, by a narrowing exception or by a null result; both
    // end in the same kind of exception for the caller.
    if (!database)
        throw ulvo::Exception(failureText(path, failure));
    if (!hasFrames(*database))
        throw ulvo::Exception(
            ulvo::translate("\"%0\" holds no CAN frames: no line starts with \"BO_\".").arg(path));
    // A file without a "DBName" attribute names its network.
    for (std::size_t n = 0; n < database->networkCount(); ++n)
        if (database->network(n)->name().empty())
            database->network(n)->setName(std::filesystem::path(ulvo::toUtf8(path)).stem().string());
    return database;
}

} // namespace ryn
