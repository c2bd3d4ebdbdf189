#pragma once
// The definition items a communication-code value points at, and which of each item's bytes the
// code covers, for showing such a value as the item's name and byte selection.
#include "ulvocom_ecucomcode.h"

#include <cstdint>
#include <vector>

namespace ulvo
{

// Low byte: bit k set when byte k of the item's value (k = 0 the least significant) lies within
// the code's bytes. High byte: the item's length in bytes.
struct BytePack
{
    std::uint16_t bits = 0;

    std::uint8_t mask() const { return static_cast<std::uint8_t>(bits & 0xFF); }
    std::uint8_t length() const { return static_cast<std::uint8_t>(bits >> 8); }
    // Set mask bits among the low `length` bits.
    int selectedCount() const;
    // The lowest set mask bit, an empty mask counting as 8, limited to the length.
    int firstSelected() const;
    bool operator==(const BytePack&) const = default;
};

} // namespace ulvo

namespace ulvocom
{

class MetaObject;
class Ort;

struct ComCodeResolution
{
    struct Entry
    {
        const MetaObject* item = nullptr;
        ulvo::BytePack pack;
    };
    EcuComCode code;
    std::vector<Entry> entries;
};

class EcuComCodeResolver
{
public:
    EcuComCodeResolver(const EcuComCode& code, const Ort& definition) : m_code(code), m_definition(definition)
    {
    }

    // The items the code's bytes touch, the item at exactly the code first.
    ComCodeResolution resolve();
    // Throws ulvo::Exception "EcuComCodeResolver::makeBytePack: Unsupported Endian Mode" when a
    // byte of the code lies in the item and the definition's mode is neither 1 nor 2.
    ulvo::BytePack makeBytePack(const EcuDataRef& itemRef) const;

private:
    EcuComCode m_code;
    const Ort& m_definition;
};

ComCodeResolution resolveComCode(const EcuComCode& code, const Ort& definition);

} // namespace ulvocom
