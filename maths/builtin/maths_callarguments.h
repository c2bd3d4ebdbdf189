#pragma once
// The argument registers of the call being run, first argument first, and the helpers every
// built-in implementation shares.
#include "maths_vm.h"

#include <bit>
#include <cstddef>
#include <cstdint>

namespace ryn
{

class MathCallArguments
{
public:
    MathCallArguments(MathVM& vm, std::size_t count) : m_vm(vm), m_count(count) {}

    MathRegister& operator[](std::size_t index) { return m_vm.fromTop(m_count - 1 - index); }
    MathRegister& first() { return (*this)[0]; }
    // Lanes in use: the block length, as the first argument holds it.
    std::int64_t lanes() { return first().count; }

    void castAllReal()
    {
        for (std::size_t i = 0; i < m_count; ++i)
            m_vm.castReal((*this)[i]);
    }
    // Leaves the first argument's register, which holds the result.
    bool popAllButFirst()
    {
        for (std::size_t i = 1; i < m_count; ++i)
            m_vm.pop();
        return true;
    }

private:
    MathVM& m_vm;
    std::size_t m_count;
};

inline std::uint16_t mathByteSwap(std::uint16_t v)
{
    return __builtin_bswap16(v);
}
inline std::uint32_t mathByteSwap(std::uint32_t v)
{
    return __builtin_bswap32(v);
}
inline std::uint64_t mathByteSwap(std::uint64_t v)
{
    return __builtin_bswap64(v);
}

// Replaces every lane in use by f(x) as Real; the cast leaves the register uniform.
template<class F>
bool mapMathRealLanes(MathVM& vm, F f)
{
    MathRegister& reg = vm.top();
    vm.castReal(reg);
    for (std::int64_t k = 0; k < reg.count; ++k)
        reg.lanes[k].payload = std::bit_cast<std::uint64_t>(f(reg.lanes[k].asReal()));
    return true;
}

// Transforms the 64-bit pattern of every raw lane, keeping Int or UInt.
template<class F>
bool mapMathRawLanes(MathVM& vm, F f)
{
    MathRegister& reg = vm.top();
    vm.castRaw(reg);
    for (std::int64_t k = 0; k < reg.count; ++k)
        reg.lanes[k].payload = f(reg.lanes[k].payload);
    return true;
}

} // namespace ryn
