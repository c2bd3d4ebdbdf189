#pragma once
// Named values of a definition: single values or half-open value ranges, each with its text.
// As a one-cell item its value steps through its entries.
#include "ulvocom_ortitem.h"

#include "ulvo_bitstring.h"

#include <vector>

namespace ulvocom
{

class Enumeration : public OrtItem
{
public:
    struct Entry
    {
        ulvo::String text;
        Var value;
        // Excluded end of a range; not set for a single value.
        Var rangeEnd;
    };

    explicit Enumeration(Ort* owner, const ulvo::String& name = {}) : OrtItem(owner, name) {}

    void accept(ulvo::Visitor& visitor) override;
    std::unique_ptr<MetaObject> clone() const override
    {
        return std::unique_ptr<MetaObject>(new Enumeration(*this));
    }
    Enumeration* asEnumeration() override { return this; }
    // Moves by entries, held at the first and last; a value in no entry gives the first entry's.
    Var stepRaw(const Var& raw, int steps, const Dimensions& cell,
                ICalibration* calibration = nullptr) const override;
    Var toReal(const Var& raw, const Dimensions&, ICalibration* = nullptr) const override { return raw; }
    Var toRaw(const Var& real, const Dimensions&, ICalibration* = nullptr) const override { return real; }
    void toText(ulvo::String& out, const Var& raw, const Dimensions&, int,
                ICalibration* = nullptr) const override;
    // Exact text; ok false and the first entry's value when no entry has it.
    Var fromText(const ulvo::String& text, const Dimensions&, bool* ok,
                 ICalibration* = nullptr) const override;
    void rawRange(Var* minimum, Var* maximum, ICalibration* calibration = nullptr) const override;
    void range(Var* minimum, Var* maximum, const Dimensions&, bool,
               ICalibration* calibration = nullptr) const override;
    // The first entry's type; 132 without entries.
    std::uint32_t valueType(ICalibration* = nullptr) const override;
    // The largest entry's range end when set, else its value.
    Var maximum(ICalibration* = nullptr) const override;
    Var minimum(ICalibration* = nullptr) const override;
    // An unnamed enumeration in a table takes the name "Enumeration <position + 1>".
    ulvo::String displayName(ICalibration* calibration = nullptr) const override;
    int kind() const override { return ItemKind::kEnumeration; }

    // The first entry covering the value; -1 for none.
    std::int32_t indexOfValue(const Var& value) const;
    // Entry 0's value for an invalid index; not set without entries.
    Var valueAt(std::int32_t index) const;
    // The invalid text for an invalid index.
    ulvo::String textAt(std::int32_t index) const;
    std::int32_t indexOfName(const ulvo::String& text) const;
    bool isInvalidIndex(std::int32_t index) const;
    void addEntry(const Var& value, const ulvo::String& text) { m_entries.push_back({text, value, {}}); }
    void addRange(const Var& value, const Var& end, const ulvo::String& text)
    {
        m_entries.push_back({text, value, end});
    }
    const std::vector<Entry>& entries() const { return m_entries; }
    const ulvo::String& invalidText() const { return m_invalidText; }
    void setInvalidText(const ulvo::String& text) { m_invalidText = text; }
    // The longest entry text when one is longer than `text`, else "-".
    void longestText(ulvo::String& text) const;
    // The entries sorted by value, as a text table matching exact values.
    ulvo::BitString textTable() const;
    // The text table into a storage item.
    void writeBrindle(BL5_Item item) const { textTable().writeBrindle(item); }

protected:
    Enumeration(const Enumeration&) = default;

private:
    std::vector<Entry> m_entries;
    ulvo::String m_invalidText = L"-";
};

} // namespace ulvocom
