#include "ulvocom_varcomcode.h"

namespace ulvocom
{

EcuComCode toComCode(const Var& value)
{
    const std::uint32_t x = value.comCodeWord();
    switch (value.size())
    {
    case 2:
        return EcuComCode::fromCode(static_cast<std::uint16_t>(x));
    case 3:
        return EcuComCode::fromPacked24(x);
    default:
        return EcuComCode::fromPacked(x);
    }
}

Var fromComCode(const EcuComCode& code, std::uint32_t size)
{
    switch (size)
    {
    case 2:
        return Var(code.toCode16(), Var::kComCode16);
    case 3:
        return Var(code.toCode24(), Var::kComCode24);
    default:
        return Var(code.toValue(), Var::kComCode32);
    }
}

} // namespace ulvocom
