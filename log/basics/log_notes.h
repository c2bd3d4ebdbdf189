#pragma once
// The notes of a log: an XML document with a fixed tree under "notes/main" (dates, details,
// weather, logger, log, application, user), one "value" and one display "name" per entry, and
// typed accessors for the entries the program writes itself.
#include "log_timevalue.h"

#include "ulvo_datetime.h"
#include "ulvo_dom.h"
#include "ulvo_string.h"

#include <array>
#include <cstdint>

namespace ryn
{

class LogNotes : public ulvo::Dom
{
public:
    struct WithoutDefaults
    {
    };

    LogNotes();
    explicit LogNotes(WithoutDefaults);

    void clear();
    void swap(LogNotes& other);
    void createDefault();
    // False, leaving the notes empty, for text that is no XML or has no "notes/main".
    bool loadXml(const ulvo::String& text);
    void toXml(ulvo::String& out) const;

    ulvo::String valueAt(const ulvo::String& path) const;
    bool setValueAt(const ulvo::String& path, const ulvo::String& text);
    bool setValueIfEmpty(const ulvo::String& path, const ulvo::String& text);
    ulvo::String detailValue(const ulvo::String& path) const;
    ulvo::DomElement* addEntry(const ulvo::String& path, const ulvo::String& displayName);

    ulvo::DateTime dateAt(const ulvo::String& path) const;
    ulvo::DateTime dateLogged() const;
    ulvo::DateTime dateCreated() const;
    void setDateLogged(const ulvo::SYSTEMTIME& time);
    void stampCreated();
    void touchModified();

    bool setLoggerType(const ulvo::String& text);
    ulvo::String loggerType() const;
    bool setLoggerTypeCode(std::uint16_t code);
    bool setLoggerName(const ulvo::String& text);
    ulvo::String loggerName() const;
    bool setLoggerVersion(const ulvo::String& text);
    ulvo::String loggerVersion() const;
    bool setLoggerSerial(const ulvo::String& text);
    ulvo::String loggerSerial() const;
    bool setRunTime(TimeValue time);
    bool setTotalSamples(std::uint64_t count);
    // The program's four file-version parts, most significant first; a program without a version
    // resource gives zeros.
    void stampApplication(const std::array<std::uint16_t, 4>& fileVersion = {});

    ulvo::DomElement* notesElement() const { return m_notes; }
    ulvo::DomElement* mainElement() const { return m_main; }
    ulvo::DomElement* userElement() const { return m_user; }
    ulvo::DomElement* detailsElement() const { return m_details; }

private:
    ulvo::DomElement* elementAt(const ulvo::String& path) const;

    ulvo::DomElement* m_notes = nullptr;
    ulvo::DomElement* m_main = nullptr;
    ulvo::DomElement* m_user = nullptr;
    ulvo::DomElement* m_details = nullptr;
};

// Display names of logger types 1 to 33; the empty text for any other code and for 27.
ulvo::String loggerTypeName(std::uint16_t code);

} // namespace ryn
