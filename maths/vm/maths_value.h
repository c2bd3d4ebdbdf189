#pragma once
// The maths machine's vocabulary: a typed value, the 64-lane register the stack is made of, and
// the instruction record.
#include "maths_mathop.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <array>
#include <bit>
#include <cstdint>

namespace ryn
{

class MathVM;
struct MathInstruction;

class MathVMException : public ulvo::Exception
{
public:
    using ulvo::Exception::Exception;
};

// A function given an argument it cannot take.
class MathVMInvalidArgument : public MathVMException
{
public:
    explicit MathVMInvalidArgument(const ulvo::String& function)
        : MathVMException(ulvo::translate("Invalid argument passed to %0").arg(function))
    {
    }
};

struct MathValue
{
    MathOp tag = MathOp::None;
    std::uint64_t payload = 0;
    // Travels with every copy; arithmetic never looks at it.
    std::uint64_t extra = 0;

    static MathValue ofInt(std::int64_t value) { return {MathOp::Int, static_cast<std::uint64_t>(value), 0}; }
    static MathValue ofUInt(std::uint64_t value) { return {MathOp::UInt, value, 0}; }
    static MathValue ofReal(double value) { return {MathOp::Real, std::bit_cast<std::uint64_t>(value), 0}; }

    std::int64_t asInt() const { return static_cast<std::int64_t>(payload); }
    std::uint64_t asUInt() const { return payload; }
    double asReal() const { return std::bit_cast<double>(payload); }

    bool isNumber() const { return tag == MathOp::Int || tag == MathOp::UInt || tag == MathOp::Real; }
    bool isReference() const
    {
        return tag == MathOp::ChannelRef || tag == MathOp::Channel || tag == MathOp::Variable ||
               tag == MathOp::Argument;
    }
    bool operator==(const MathValue&) const = default;
};

constexpr int kMathLanes = 64;

struct MathRegister
{
    std::array<MathValue, kMathLanes> lanes{};
    std::int64_t count = 0;
    bool uniform = false;

    // Clears uniform when a lane in use differs from lane 0 in tag, or in payload for references.
    void refreshUniform();
};

// An operation bound at link time; false ends the run.
using MathHandler = bool (*)(MathVM& vm, const MathInstruction& instruction);

struct MathInstruction
{
    MathHandler handler = nullptr;
    std::int64_t reserved = -1;
    MathOp kind = MathOp::None;
    std::uint64_t payload = 0;
    std::uint64_t extra = 0;

    MathValue operand() const { return {kind, payload, extra}; }
    double constant() const { return std::bit_cast<double>(payload); }
};

} // namespace ryn
