#pragma once
// The maths machine's vocabulary: a typed value, the 64-lane register the stack is made of, and
// the instruction record.
#include "maths_mathop.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace ryn
{

class MathVM;
struct MathInstruction;

// Written to the program log like every exception of the program, but the same message at most
// once in kMathMessageInterval: a script failing on every block must not flood the log.
class MathVMException : public ulvo::Exception
{
public:
    explicit MathVMException(const ulvo::String& message);

protected:
    // For an expected state that a caller waits out, not a failure.
    MathVMException(const ulvo::String& message, Unlogged);
};

inline constexpr std::int64_t kMathMessageIntervalMs = 10000;
// Whether the message may be logged now, counting it as logged; the test hook resets the memory.
bool shouldLogMathMessage(const ulvo::String& message);
void forgetLoggedMathMessages();

// A function given an argument it cannot take.
class MathVMInvalidArgument : public MathVMException
{
public:
    explicit MathVMInvalidArgument(const ulvo::String& function)
        : MathVMException(ulvo::translate("Invalid argument passed to %0").arg(function))
    {
    }
};

// A channel the script reads that the layer's log lacks: a state of the log, which the maths
// channel shows as its status, not a failure to log.
class MathVMMissingChannel : public MathVMException
{
public:
    MathVMMissingChannel(std::int64_t layer, const ulvo::String& name)
        : MathVMException(
              ulvo::translate("Layer '%0' does not have a channel named '%1'").arg(layer).arg(name),
              Unlogged{})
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

// One lane of a register read and written as a value; its fields live in the register's arrays.
struct MathLaneRef
{
    MathOp& tag;
    std::uint64_t& payload;
    std::uint64_t& extra;

    operator MathValue() const { return {tag, payload, extra}; }
    MathLaneRef& operator=(const MathValue& value)
    {
        tag = value.tag;
        payload = value.payload;
        extra = value.extra;
        return *this;
    }
    // Assigns the other lane's value; a lane never rebinds.
    MathLaneRef& operator=(const MathLaneRef& other) { return *this = static_cast<MathValue>(other); }

    std::int64_t asInt() const { return static_cast<std::int64_t>(payload); }
    std::uint64_t asUInt() const { return payload; }
    double asReal() const { return std::bit_cast<double>(payload); }
    bool isNumber() const { return static_cast<MathValue>(*this).isNumber(); }
    bool isReference() const { return static_cast<MathValue>(*this).isReference(); }
    bool operator==(const MathValue& value) const { return static_cast<MathValue>(*this) == value; }
};

// The 64 lanes of a register as one array per field, so that operations on the payloads of lanes
// of one tag run as plain loops over doubles or integers.
struct MathLanes
{
    std::array<std::uint64_t, kMathLanes> payloads{};
    std::array<MathOp, kMathLanes> tags{};
    std::array<std::uint64_t, kMathLanes> extras{};

    // Steps through the lanes, reading and writing each as a value (std::copy_n in and out).
    class Iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = MathValue;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = MathLaneRef;

        Iterator(MathLanes& lanes, std::size_t index) : m_lanes(&lanes), m_index(index) {}
        MathLaneRef operator*() const { return (*m_lanes)[m_index]; }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const Iterator& other) const = default;

    private:
        MathLanes* m_lanes;
        std::size_t m_index;
    };

    MathLaneRef operator[](std::size_t k) { return {tags[k], payloads[k], extras[k]}; }
    MathValue operator[](std::size_t k) const { return {tags[k], payloads[k], extras[k]}; }
    Iterator begin() { return Iterator(*this, 0); }

    void fill(std::int64_t count, const MathValue& value);
    void copyFrom(const MathLanes& other, std::int64_t count);
    // True when each of the first `count` lanes has the tag.
    bool allTagged(std::int64_t count, MathOp tag) const;
};

struct MathRegister
{
    MathLanes lanes;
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
