#pragma once
// Tables that name values: single values and half-open ranges, or the nearest point, with an
// error text for values that match nothing.
#include "ulvocom_var.h"

#include "ulvo_refcount.h"

#include <vector>

namespace ulvo
{
class Archive;
}

namespace Brindle5
{
class Item;
}

namespace ulvocom
{

class FunctionString : public ulvo::RCObject
{
public:
    struct Entry
    {
        Var a;
        // The excluded upper end of a range; not set for a single value.
        Var b;
        ulvo::String text;
    };

    // A pasted table longer than this is refused rather than read.
    static constexpr std::size_t kMaxTextRows = 100000;

    FunctionString() = default;
    // A copy starts with no references.
    FunctionString(const FunctionString&) = default;
    FunctionString& operator=(const FunctionString&) = default;

    // Cells copied from a spreadsheet or typed with commas, spaces or tabs between the numbers,
    // after up to four header lines. All or nothing: one line that does not read, or more than
    // kMaxTextRows rows, gives a table without entries.
    static ulvo::RCPtr<FunctionString> fromText(const ulvo::String& text);
    // Text whose header is known, such as the text-table editor's own copy: after exactly
    // `headerLines` non-blank lines every line is a row of tab-separated cells, so first rows may
    // be negative, and texts may hold spaces or be empty.
    static ulvo::RCPtr<FunctionString> fromText(const ulvo::String& text, int headerLines);

    ulvo::String textFor(const Var& value) const;

    const std::vector<Entry>& entries() const { return m_entries; }
    // Takes the entries over and sorts them by a.
    void setEntries(std::vector<Entry> entries);
    void sortEntries();
    bool isRangeBased() const { return m_rangeBased; }
    void setRangeBased(bool rangeBased) { m_rangeBased = rangeBased; }
    const ulvo::String& errorText() const { return m_errorText; }
    void setErrorText(const ulvo::String& text) { m_errorText = text; }

    // Reading keeps the stored order.
    void serialize(ulvo::Archive& archive);
    void writeBrindle(const Brindle5::Item& item) const;
    // False without entry children: the entries stay, the error text is taken.
    bool readBrindle(const Brindle5::Item& item);

private:
    ulvo::String rangeText(const Var& value) const;
    ulvo::String pointText(const Var& value) const;

    std::vector<Entry> m_entries;
    bool m_rangeBased = false;
    ulvo::String m_errorText;
};

} // namespace ulvocom
