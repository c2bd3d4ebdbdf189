#pragma once
// Value items of a chosen raw type placed in the test definition, and the scalings the
// conversion tests give them.
#include "ecu_fixture.h"
#include "ulvocom_parameter.h"

#include <gtest/gtest.h>

namespace ecutest
{

using ulvocom::Parameter;

inline Var real(double value)
{
    return Var::fromDouble(value);
}

inline Var integer(std::int64_t value, std::uint32_t type = Var::kI32)
{
    return Var::fromSigned(value, type);
}

// A parameter whose raw type is `type`: its byte count, sign and floating flag.
template<class T = Parameter>
T& valueItem(Definition& d, std::uint32_t type, std::int32_t address = 0x10, const wchar_t* name = L"item")
{
    T& item = d.add<T>(name, EcuDataRef{address, Var::sizeOf(type), 0});
    std::uint32_t flags = 0;
    if (Var::isSigned(type))
        flags |= ulvocom::EcuObject::kFlagSigned;
    if (Var::isFloating(type))
        flags |= ulvocom::EcuObject::kFlagFloat;
    item.setFlags(flags);
    return item;
}

// Same type code and the same 64 bits.
inline ::testing::AssertionResult sameVar(const Var& expected, const Var& actual)
{
    if (expected.type() == actual.type() && expected.payload() == actual.payload())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected " << expected.toTypedText().ToStdString() << " (type " << expected.type() << ", bits "
           << std::hex << expected.payload() << ") but got " << actual.toTypedText().ToStdString()
           << " (type " << std::dec << actual.type() << ", bits " << std::hex << actual.payload() << ")";
}

} // namespace ecutest
