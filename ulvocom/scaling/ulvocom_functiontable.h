#pragma once
// Breakpoint tables from raw to real values: linear interpolation or nearest-breakpoint steps,
// with an error value or text for raw values beyond the table.
#include "ulvocom_var.h"

#include "ulvo_refcount.h"

#include <cstdint>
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

class FunctionTable : public ulvo::RCObject
{
public:
    struct Entry
    {
        Var raw;
        Var real;
    };

    FunctionTable() = default;
    // A copy starts with no references.
    FunctionTable(const FunctionTable&) = default;
    FunctionTable& operator=(const FunctionTable&) = default;
    // From the legacy block: raws and reals each hold minimum and maximum, then one per entry.
    FunctionTable(std::uint16_t count, const std::int32_t* raws, const float* reals);

    const std::vector<Entry>& entries() const { return m_entries; }
    // Sorted by raw, ranges recomputed.
    void setEntries(std::vector<Entry> entries);

    Var toReal(const Var& raw) const;
    Var toRaw(const Var& real) const;
    Var lowestReal() const;
    Var highestReal() const;
    // At or past the count: maxReal or maxRaw.
    Var realAt(std::uint16_t index) const;
    Var rawAt(std::uint16_t index) const;

    void updateRanges();
    void sortEntries();

    const Var& minReal() const { return m_minReal; }
    const Var& maxReal() const { return m_maxReal; }
    const Var& minRaw() const { return m_minRaw; }
    const Var& maxRaw() const { return m_maxRaw; }
    void setMinReal(const Var& value) { m_minReal = value; }
    void setMaxReal(const Var& value) { m_maxReal = value; }
    void setMinRaw(const Var& value) { m_minRaw = value; }
    void setMaxRaw(const Var& value) { m_maxRaw = value; }

    bool interpolate() const { return m_interpolate; }
    void setInterpolate(bool interpolate) { m_interpolate = interpolate; }
    // Stored and shown only; the conversions do not consult it.
    bool isSigned() const { return m_isSigned; }
    void setSigned(bool isSigned) { m_isSigned = isSigned; }
    const ulvo::String& errorText() const { return m_errorText; }
    void setErrorText(const ulvo::String& text) { m_errorText = text; }
    const Var& errorValue() const { return m_errorValue; }
    void setErrorValue(const Var& value) { m_errorValue = value; }

    // Same type codes and payloads everywhere, same flags and error text.
    bool equals(const FunctionTable& other) const;

    // Reading keeps the stored order and the stored ranges.
    void serialize(ulvo::Archive& archive);
    // The flags and error values, then one child per entry; throws the narrowing error past
    // 65,535 entries.
    void writeBrindle(const Brindle5::Item& item) const;
    // False without entry children: the entries stay, the flags and error values are taken.
    bool readBrindle(const Brindle5::Item& item);

private:
    // Nearest-breakpoint stepping takes the upper end past half way.
    double stepOrInterpolate(double fraction) const;
    Var beyondTable(const Var& raw, bool below) const;

    std::vector<Entry> m_entries;
    Var m_minReal;
    Var m_maxReal;
    Var m_minRaw;
    Var m_maxRaw;
    bool m_interpolate = true;
    bool m_isSigned = false;
    ulvo::String m_errorText;
    Var m_errorValue;
};

} // namespace ulvocom
