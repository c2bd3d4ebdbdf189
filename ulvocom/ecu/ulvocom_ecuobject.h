#pragma once
// The queries of an ECU definition object from which a sensor description is built; the ECU
// definition object model implements them.
#include "ulvocom_comtype.h"
#include "ulvocom_functiontable.h"
#include "ulvocom_rationalfunction.h"
#include "ulvocom_var.h"

#include "ulvo_bitstring.h"
#include "ulvo_string.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace ulvocom
{

// Bytes of ECU memory: an address and a byte count, in a memory space (page).
struct EcuDataRef
{
    std::uint32_t address = 0;
    std::uint32_t byteCount = 0;
    std::uint8_t page = 0;
};

class EcuObject : public ComType
{
public:
    virtual ulvo::String name() const = 0;
    virtual std::uint32_t valueType() const = 0;
    virtual bool isSigned() const = 0;
    virtual std::uint64_t bitMask() const = 0;
    // Low and high ends.
    virtual std::pair<Var, Var> valueRange() const = 0;
    virtual const FunctionTable* functionTable() const = 0;
    // The object's enumeration as bit strings, when it has one.
    virtual std::optional<ulvo::BitString> enumerationBitStrings() const = 0;
    // Identity when the object has none.
    virtual RationalFunction scaling() const = 0;
    // The scaling of the linked scaling object; identity without one.
    virtual RationalFunction linkedScaling() const = 0;
    // Its own mode, else its region's, else the definition default.
    virtual int endianMode() const = 0;
    virtual EcuDataRef dataRef() const = 0;
    virtual std::int16_t bitShift() const = 0;
    virtual ulvo::String units() const { return {}; }
    // The value range unless the definition gives the object a display range of its own.
    std::pair<Var, Var> displayRange() const override { return valueRange(); }
    // The values of the smallest and largest raw values.
    Var minimumValue() const { return valueRange().first; }
    Var maximumValue() const { return valueRange().second; }

    static constexpr std::uint32_t kFlagFloat = 0x10;
    // The name shown for the object; its name unless the definition gives another.
    virtual ulvo::String displayName() const { return name(); }
    // First bit of the value within its bytes.
    virtual std::int16_t bitOffset() const { return 0; }
    virtual std::uint32_t flags() const { return 0; }
    std::uint32_t size() const { return dataRef().byteCount; }
    // Whether the object uses any byte of `ref` on the same page; bytes its bit mask leaves
    // out do not count.
    bool coversAnyByte(const EcuDataRef& ref) const;
};

} // namespace ulvocom
