// The stack machine that runs the logger-side programs of a compiled setup.
#include "sim_loggercore.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace ryn::kps
{
namespace
{

// The count covers one whole evaluation: nested programs add to the same counter, so a chain of
// calls cannot multiply it.
constexpr std::uint32_t kVmInstructionBudget = 1048576;
// Each nested program is a native recursion through runProgram, so this also bounds the host
// stack. The outermost program counts as the first level.
constexpr std::uint16_t kVmMaxNesting = 32;

// Stack slots are untyped 64-bit words, and the opcode decides how they are read. Copying the
// bytes reinterprets them without breaking the aliasing rules and without changing the number.
double vmReal(std::uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, 8);
    return value;
}

std::uint64_t vmBits(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

float vmFloat(std::uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// Conversions that C++ leaves undefined get a fixed answer here: a NaN, a negative input or one of
// 2^64 and above gives 2^63. The test is written as a negated comparison so that NaN falls into
// it. Even -0.5 takes this path, while 3.9 gives 3.
std::uint64_t vmRealToUnsigned(double value)
{
    if (!(value >= 0.0) || value >= 18446744073709551616.0)
        return std::uint64_t{1} << 63;
    // The upper half of the range does not fit the signed cast below, so 2^63 is taken off before
    // the cast and added back as an integer.
    if (value >= 9223372036854775808.0)
        return static_cast<std::uint64_t>(value - 9223372036854775808.0) + (std::uint64_t{1} << 63);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

// Out-of-range input and NaN give the bit pattern of the most negative value. Anything else is cut
// toward zero, so -2.7 gives -2.
std::uint64_t vmRealToSigned(double value)
{
    if (!(value >= -9223372036854775808.0) || value >= 9223372036854775808.0)
        return std::uint64_t{1} << 63;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
}

// The bit argument is the index of the sign bit, not a width. For a byte it is 7: the shift is 56,
// so 0xFE goes to the top of the word and comes back as -2. Bits above the sign bit are
// overwritten, so the input need not be clean there.
std::uint64_t vmSignExtend(std::uint64_t value, unsigned bit)
{
    const unsigned shift = 63 - (bit & 63);
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(value << shift) >> shift);
}

// With both flags false the result is 0, which for reals covers unordered operands as well as
// equal ones: comparing with NaN yields 0.
std::int64_t vmCompare(bool greater, bool less)
{
    return greater ? 1 : less ? -1 : 0;
}

// One run of the machine over the core's code and stack.
struct VmFrame
{
    FakeLoggerBase& logger;
    LoggerCore& core;
    // The hot state held by value: the code and stack cannot change during a run.
    const std::uint8_t* code;
    std::uint32_t codeLength;
    std::uint64_t* stack;
    std::uint16_t capacity;
    // Offset of the instruction being executed. It stays there until the operands have been read,
    // because the relative jumps count from it.
    std::uint32_t pc;
    // First stack index owned by this program. Everything below belongs to the callers, so operand
    // checks count from here and not from the bottom of the stack.
    std::uint16_t base;
    // Index one past the top value. It starts equal to base, which makes a new frame empty even
    // when the shared stack is not.
    std::uint16_t depth;
    // The run continues while this is KPD_OK. The normal endings are statuses too, KPD_ERR_VM_EXIT
    // and KPD_ERR_VM_RET, and runProgram turns them into success.
    std::uint8_t status = 0;
    std::uint8_t returnType = ValueNone;

    std::uint16_t slots() const { return static_cast<std::uint16_t>(depth - base); }
    std::uint64_t& top() { return stack[depth - 1]; }
    std::uint64_t& below() { return stack[depth - 2]; }

    // A full stack drops the value and sets the status, which ends the run. Callers that push as
    // their last action can therefore ignore the result.
    bool push(std::uint64_t value)
    {
        if (depth >= capacity)
        {
            status = KPD_ERR_VM_STACK_OVERFLOW;
            return false;
        }
        stack[depth++] = value;
        return true;
    }
    // There is no check here: the caller must have made sure that slots() is at least 1, or the
    // pop would take a value of the calling program.
    std::uint64_t pop() { return stack[--depth]; }

    // Fixed-size immediates must lie inside the code.
    bool fixed(std::uint32_t at, std::uint32_t size, std::uint64_t& value)
    {
        value = 0;
        // The size is compared with what remains, because at + size could wrap in 32 bits. An
        // immediate may end exactly at the end of the code, which lets a return instruction be the
        // last one.
        if (at > codeLength || size > codeLength - at)
        {
            status = KPD_ERR_VM_BAD_PROGRAM;
            return false;
        }
        if (size == 1)
            value = code[at];
        else
            for (std::uint32_t i = 0; i < size; ++i)
                value |= static_cast<std::uint64_t>(code[at + i]) << (8 * i);
        return true;
    }

    // Variable-length operands must end before the last code byte.
    bool variable(std::uint32_t at, bool isSigned, std::uint64_t& value, std::uint32_t& length)
    {
        value = 0;
        if (at >= codeLength)
        {
            status = KPD_ERR_VM_BAD_PROGRAM;
            return false;
        }
        length = (code[at] & 3u) + 1;
        if (static_cast<std::uint64_t>(at) + length >= codeLength)
        {
            status = KPD_ERR_VM_BAD_PROGRAM;
            return false;
        }
        value = code[at] >> 2;
        for (std::uint32_t i = 1; i < length; ++i)
            value |= static_cast<std::uint64_t>(code[at + i]) << (6 + 8 * (i - 1));
        // The value has 8 * length - 2 bits, so its sign bit is one lower: bit 5 for one byte, bit
        // 13 for two.
        if (isSigned)
            value = vmSignExtend(value, 8 * length - 3);
        return true;
    }

    // The target is taken in 64 bits so that a relative jump to before the start, which wraps to a
    // huge number, is refused by the same test as one past the end. On failure pc keeps its old
    // value.
    bool jumpTo(std::uint64_t target)
    {
        if (target >= codeLength)
        {
            status = KPD_ERR_VM_INVALID_ADDRESS;
            return false;
        }
        pc = static_cast<std::uint32_t>(target);
        return true;
    }

    // A constant of a 4-bit type at a code offset; reals come back as 64-bit real bits.
    bool constant(std::uint8_t type, std::uint64_t at, std::uint64_t& value)
    {
        value = 0;
        if (type == 15)
            return true;
        if (type == 8 || type == 9 || (type >= 12 && type <= 14))
        {
            status = KPD_ERR_VM_OPERAND;
            return false;
        }
        const std::uint32_t size = 1u << (type & 3);
        if (at > codeLength || size > codeLength - at)
        {
            status = KPD_ERR_VM_INVALID_ADDRESS;
            return false;
        }
        for (std::uint32_t i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(code[at + i]) << (8 * i);
        // Values are widened to the form the stack uses, so later instructions need not know the
        // stored size. An 8-byte signed value already fills the word.
        if (type == 10)
            value = vmBits(static_cast<double>(vmFloat(static_cast<std::uint32_t>(value))));
        else if ((type & 0xC) == 4 && size < 8)
            value = vmSignExtend(value, 8 * size - 1);
        return true;
    }

    void execute();
    void lookup();
    void datastore(std::uint8_t op);
    void call(std::uint32_t entry, bool pushNothing);
    bool binary(std::uint8_t op);
};

// The sign describes the key relative to the input: negative means that the key is smaller. With
// real keys a NaN on either side compares as equal.
int vmKeyCompare(std::uint8_t keyType, std::uint64_t key, std::uint64_t x)
{
    if (keyType == 10 || keyType == 11)
    {
        const double a = vmReal(key), b = vmReal(x);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    if ((keyType & 0xC) == 4)
    {
        const auto a = static_cast<std::int64_t>(key), b = static_cast<std::int64_t>(x);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    return key < x ? -1 : key > x ? 1 : 0;
}

double vmAsReal(std::uint8_t type, std::uint64_t value)
{
    if (type == 10 || type == 11)
        return vmReal(value);
    if ((type & 0xC) == 4)
        return static_cast<double>(static_cast<std::int64_t>(value));
    return static_cast<double>(value);
}

// Replaces the top of the stack by a value from a table in the code. The instruction holds a
// variable-length table address, a byte with the entry count and the interpolation flag in bit 7,
// and a byte with the key type in the low and the value type in the high nibble. Keys must ascend,
// since the search halves the range. Inputs outside the table take the first or last entry's
// value.
void VmFrame::lookup()
{
    std::uint64_t address = 0, count = 0, types = 0;
    std::uint32_t length = 0;
    if (!variable(pc + 1, false, address, length) || !fixed(pc + 1 + length, 1, count) ||
        !fixed(pc + 2 + length, 1, types))
        return;
    // All operands are read by now, so pc can move on; pop is covered by the slot check that
    // execute makes before calling.
    pc += 3 + length;
    const std::uint64_t x = pop();
    const std::uint32_t n = count & 0x7F;
    const bool interpolate = (count & 0x80) != 0;
    const auto keyType = static_cast<std::uint8_t>(types & 0xF);
    const auto valueType = static_cast<std::uint8_t>(types >> 4);
    const auto invalid = [](std::uint8_t t) { return t == 8 || t == 9 || t >= 12; };
    if (n == 0 || invalid(keyType) || invalid(valueType))
    {
        status = KPD_ERR_VM_OPERAND;
        return;
    }
    // Entries are packed as key then value without padding: a 2-byte key with a 4-byte value gives
    // 6 bytes, so entry 3 starts 18 bytes after the table address.
    const std::uint64_t keySize = 1u << (keyType & 3);
    const std::uint64_t entrySize = keySize + (1u << (valueType & 3));
    const auto keyAt = [&](std::uint32_t i, std::uint64_t& key)
    { return constant(keyType, address + i * entrySize, key); };
    const auto valueAt = [&](std::uint32_t i, std::uint64_t& value)
    { return constant(valueType, address + i * entrySize + keySize, value); };
    // Integer keys compare against an integer input; real keys against its real bits.
    std::int64_t lo = 0, hi = n - 1;
    std::uint64_t key = 0, result = 0;
    // Keys 10, 20, 30 with input 25: the middle key 20 is smaller, so lo becomes 2; key 30 is
    // larger, so hi becomes 1 and the loop ends. hi is then the last entry whose key is below the
    // input.
    while (lo <= hi)
    {
        const auto mid = static_cast<std::uint32_t>((lo + hi) / 2);
        if (!keyAt(mid, key))
            return;
        const int order = vmKeyCompare(keyType, key, x);
        // A first key above the input ends the search at once with the first value. This also
        // keeps hi from reaching -1, so it can be used as an index after the loop.
        if (order == 0 || (order > 0 && mid == 0))
        {
            if (valueAt(order == 0 ? mid : 0, result))
                push(result);
            return;
        }
        if (order < 0)
            lo = mid + 1;
        else
            hi = static_cast<std::int64_t>(mid) - 1;
    }
    const auto at = static_cast<std::uint32_t>(hi);
    if (!valueAt(at, result))
        return;
    // The last entry has no right neighbour, so an input beyond it keeps that entry's value even
    // when interpolation is asked for.
    if (interpolate && at + 1 < n)
    {
        std::uint64_t nextKey = 0, nextValue = 0;
        if (!keyAt(at, key) || !keyAt(at + 1, nextKey) || !valueAt(at + 1, nextValue))
            return;
        double span;
        double offset;
        if (keyType == 10 || keyType == 11)
        {
            span = vmReal(nextKey) - vmReal(key);
            offset = vmReal(x) - vmReal(key);
        }
        else if ((keyType & 0xC) == 4)
        {
            // The subtraction is done on the integers before the conversion to double, which keeps
            // small distances between very large keys exact.
            span = static_cast<double>(static_cast<std::int64_t>(nextKey - key));
            offset = static_cast<double>(static_cast<std::int64_t>(x - key));
        }
        else
        {
            span = static_cast<double>(nextKey - key);
            offset = static_cast<double>(x - key);
        }
        // Equal neighbouring keys have no slope: the lower entry's value stands.
        if (span != 0.0)
        {
            // With keys 20 and 30, values 200 and 300 and input 25 the ratio is 5 / 10, giving
            // 250.
            const double ratio = offset / span;
            if (valueType == 10 || valueType == 11)
            {
                const double v = vmReal(result) + (vmReal(nextValue) - vmReal(result)) * ratio;
                // Interpolated reals are rounded to single precision, even for 64-bit value types.
                // Values taken straight from an entry do not go through this step.
                result = vmBits(static_cast<double>(static_cast<float>(v)));
            }
            else
            {
                // Reading the wrapped difference as signed gives falling tables a negative step:
                // from 10 to 5 it is -5, also for unsigned values. The result is then cut toward
                // zero, so halfway between 0 and 3 gives 1.
                const double difference = static_cast<double>(static_cast<std::int64_t>(nextValue - result));
                const double v = vmAsReal(valueType, result) + difference * ratio;
                result = (valueType & 0xC) == 4 ? vmRealToSigned(v) : vmRealToUnsigned(v);
            }
        }
    }
    push(result);
}

// Ops 23 to 26 share one layout: a 2-byte index, a size byte and an offset byte. Op 23 reads a
// signed integer, 24 an unsigned one, 25 a real, and 26 writes. The transfer itself is left to the
// logger's readDatastore and writeDatastore, whose result becomes the status of the run.
void VmFrame::datastore(std::uint8_t op)
{
    std::uint64_t index = 0, size = 0, offset = 0;
    if (!fixed(pc + 1, 2, index) || !fixed(pc + 3, 1, size) || !fixed(pc + 4, 1, offset))
        return;
    pc += 5;
    if (index >= core.datastoreCount)
    {
        status = KPD_ERR_DATASTORE_INDEX;
        return;
    }
    // The transfer buffer and a stack slot both hold 8 bytes, so a larger size must stop here,
    // before the request is made.
    if (size > 8)
    {
        status = KPD_ERR_VM_OPERAND;
        return;
    }
    // Cleared first so that the bytes a short read leaves alone are zero; this is what
    // zero-extends op 24.
    std::uint8_t bytes[8] = {};
    DatastoreRequest request{&core,
                             bytes,
                             static_cast<std::uint16_t>(index),
                             static_cast<std::uint16_t>(size),
                             static_cast<std::uint16_t>(offset),
                             &core.datastores[index]};
    if (op == 26)
    {
        if (slots() == 0)
        {
            status = KPD_ERR_VM_BAD_PROGRAM;
            return;
        }
        // The value is copied, not popped: after a write it is still on the stack for the next
        // instruction.
        std::memcpy(bytes, &top(), 8);
        status = logger.writeDatastore(request);
        return;
    }
    status = logger.readDatastore(request);
    if (status != KPD_OK)
        return;
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, 8);
    // A size of 0 is left out because the sign bit index 8 * size - 1 would wrap.
    if (op == 23 && size > 0)
        value = vmSignExtend(value, static_cast<unsigned>(8 * size - 1));
    else if (op == 25)
    {
        // A 4-byte real is widened, since reals on the stack are 64-bit. Other sizes than 4 and 8
        // have no real form.
        if (size == 4)
            value = vmBits(static_cast<double>(vmFloat(static_cast<std::uint32_t>(value))));
        else if (size != 8)
        {
            status = KPD_ERR_VM_OPERAND;
            return;
        }
    }
    push(value);
}

// Runs another program on the free part of the same stack: the current depth becomes its base, so
// it can neither read nor drop the caller's values. The caller must have moved pc past its own
// instruction first. When the callee returns no value, pushNothing decides between leaving the
// stack as it was and pushing a 0, so op 27 leaves exactly one new value on success.
void VmFrame::call(std::uint32_t entry, bool pushNothing)
{
    std::uint64_t value = 0;
    std::uint8_t type = ValueNone;
    const std::uint16_t saved = depth;
    // The callee's frame adds to the logger's instruction counter and nesting depth, so the limits
    // apply across the call.
    status = logger.runProgram(entry, depth, value, type);
    depth = saved;
    if (status != KPD_OK)
        return;
    if (type != ValueNone)
        push(value);
    else if (!pushNothing)
        push(0);
}

// Combines the two top values: s is the lower slot, changed in place, and r a copy of the upper
// one. The caller has checked for two slots. Apart from the swap, success drops the upper slot; on
// failure the depth stays and execute leaves pc on the instruction.
bool VmFrame::binary(std::uint8_t op)
{
    const std::uint64_t r = top();
    std::uint64_t& s = below();
    const auto si = static_cast<std::int64_t>(s), ri = static_cast<std::int64_t>(r);
    const auto sr = [&] { return vmReal(s); };
    const auto rr = [&] { return vmReal(r); };
    const auto s32 = static_cast<std::uint32_t>(s), r32 = static_cast<std::uint32_t>(r);
    const auto s32i = static_cast<std::int32_t>(s32), r32i = static_cast<std::int32_t>(r32);
    switch (op)
    {
    case 128:
        if (slots() < 2)
            return status = KPD_ERR_VM_STACK_POP, false;
        // The swap keeps both values, so it returns without passing the decrement at the end.
        std::swap(s, top());
        return true;
    case 129:
        // Shift counts are taken modulo 64, because C++ does not define shifting a 64-bit word by
        // 64 or more. A count of 65 shifts by 1.
        s = s << (r & 63);
        break;
    case 130:
        s = static_cast<std::uint64_t>(si >> (r & 63));
        break;
    case 131:
        s = s >> (r & 63);
        break;
    case 132:
    case 133:
        // Two opcodes share one form since two's complement addition gives the same bits for
        // signed and unsigned operands. The same holds for subtraction and multiplication below.
        s = s + r;
        break;
    case 134:
        s = vmBits(sr() + rr());
        break;
    case 135:
    case 136:
        s = s - r;
        break;
    case 137:
        s = vmBits(sr() - rr());
        break;
    case 138:
    case 139:
        s = s * r;
        break;
    case 140:
        s = vmBits(sr() * rr());
        break;
    case 141:
    case 144:
        if (r == 0)
            return status = KPD_ERR_VM_ZERO_DIV, false;
        // The most negative value divided by -1 keeps its value, its remainder is 0.
        if (ri == -1)
            s = op == 141 ? static_cast<std::uint64_t>(0 - s) : 0;
        else
            s = static_cast<std::uint64_t>(op == 141 ? si / ri : si % ri);
        break;
    case 142:
    case 145:
        if (r == 0)
            return status = KPD_ERR_VM_ZERO_DIV, false;
        s = op == 142 ? s / r : s % r;
        break;
    case 143:
        if (rr() == 0.0)
            return status = KPD_ERR_VM_ZERO_DIV, false;
        s = vmBits(sr() / rr());
        break;
    case 146:
        if (r == 0)
            return status = KPD_ERR_VM_ZERO_DIV, false;
        s = vmBits(std::fmod(sr(), rr()));
        break;
    case 147:
        s = s & r;
        break;
    case 148:
        s = s | r;
        break;
    case 149:
        s = s ^ r;
        break;
    case 150:
        s = static_cast<std::uint64_t>(vmCompare(si > ri, si < ri));
        // The result is 1, 0 or -1 as a full 64-bit word. Ops 100 to 103 turn such a result into a
        // truth value.
        break;
    case 151:
        s = static_cast<std::uint64_t>(vmCompare(s > r, s < r));
        break;
    case 152:
        // Only the low halves of both operands count here: 0x100000001 and 1 compare as equal.
        s = static_cast<std::uint64_t>(vmCompare(s32i > r32i, s32i < r32i));
        break;
    case 153:
        s = static_cast<std::uint64_t>(vmCompare(s32 > r32, s32 < r32));
        break;
    case 154:
        s = static_cast<std::uint64_t>(vmCompare(sr() > rr(), sr() < rr()));
        break;
    case 160:
        s = si < ri ? s : r;
        break;
    case 161:
        s = s < r ? s : r;
        break;
    case 162:
        // If either real is NaN the comparison is false and the upper operand r is kept, so the
        // outcome depends on the operand order. Op 165 behaves the same way.
        s = sr() < rr() ? s : r;
        break;
    case 163:
        s = si > ri ? s : r;
        break;
    case 164:
        s = s > r ? s : r;
        break;
    case 165:
        s = sr() > rr() ? s : r;
        break;
    case 166:
        // The operands are cut to 32 bits but the product is kept in 64, so 100000 times 100000
        // gives 10000000000 without overflow.
        s = static_cast<std::uint64_t>(static_cast<std::int64_t>(s32i) * r32i);
        break;
    case 167:
        s = static_cast<std::uint64_t>(s32) * r32;
        break;
    case 168:
    case 170:
        if (r32 == 0)
            return status = KPD_ERR_VM_ZERO_DIV, false;
        // Dividing the most negative 32-bit value by -1 would overflow in C++. Negating it
        // unsigned gives -2147483648 again, which is then sign-extended like the other quotients.
        if (r32i == -1)
            s = op == 168 ? static_cast<std::uint64_t>(
                                static_cast<std::int64_t>(static_cast<std::int32_t>(0u - s32)))
                          : 0;
        else
            s = static_cast<std::uint64_t>(static_cast<std::int64_t>(op == 168 ? s32i / r32i : s32i % r32i));
        break;
    case 169:
        if (r32 == 0)
            return status = KPD_ERR_VM_ZERO_DIV, false;
        s = s32 / r32;
        break;
    case 171:
        if (r32 == 0)
            return status = KPD_ERR_VM_ZERO_DIV, false;
        s = s % r32;
        break;
    default:
        status = KPD_ERR_VM_OPCODE;
        return false;
    }
    --depth;
    return true;
}

// Executes one instruction at pc. Cases that break are one byte long and share the increment at
// the end; the others set pc themselves and return. Failures are reported through status alone,
// and some of them come after an operand has already been popped.
void VmFrame::execute()
{
    const std::uint8_t op = code[pc];
    // Stack needs are checked by opcode range so that the unary and binary cases can use the top
    // slots directly. Opcodes below 49 are not covered and check for themselves where they take a
    // value.
    if ((op >= 129 && slots() < 2) || (op >= 49 && op <= 128 && slots() < 1))
    {
        status = KPD_ERR_VM_STACK_POP;
        return;
    }
    if (op == 128 && slots() < 2)
    {
        status = KPD_ERR_VM_STACK_POP;
        return;
    }
    std::uint64_t operand = 0;
    std::uint32_t length = 0;
    // Falls back to slot 0 on an empty stack only to keep the reference valid; runProgram
    // guarantees a stack of at least two slots. The cases that use it have passed the range check
    // above.
    std::uint64_t& t = stack[depth > 0 ? depth - 1 : 0];
    switch (op)
    {
    case 0:
        status = KPD_ERR_VM_FAIL;
        return;
    case 1:
        ++pc;
        return;
    case 2:
        returnType = ValueNone;
        status = KPD_ERR_VM_EXIT;
        return;
    case 3:
        if (fixed(pc + 1, 1, operand))
        {
            // The return type is recorded first; the value stays on the stack, where runProgram
            // picks it up.
            returnType = static_cast<std::uint8_t>(operand);
            status = KPD_ERR_VM_RET;
        }
        return;
    case 4:
        if (variable(pc + 1, false, operand, length))
        {
            // pc moves first, so the program resumes behind the call when it returns.
            pc += 1 + length;
            call(static_cast<std::uint32_t>(operand), true);
        }
        return;
    case 5:
    case 6:
    case 7:
        if (!variable(pc + 1, false, operand, length))
            return;
        if (op == 5)
        {
            jumpTo(operand);
            return;
        }
        if (slots() < 1)
        {
            status = KPD_ERR_VM_STACK_POP;
            return;
        }
        // One test serves both branches: op 6 jumps when the popped value is zero, op 7 when it is
        // not. The value is consumed either way.
        if ((pop() == 0) == (op == 6))
            jumpTo(operand);
        else
            pc += 1 + length;
        return;
    case 8:
    case 9:
    case 10:
    {
        if (!variable(pc + 1, true, operand, length))
            return;
        // The distance counts from the start of this instruction, not from its end. At pc 100 a
        // distance of -10 leads to 90; at pc 5 it wraps to a huge number, which jumpTo refuses.
        const std::uint64_t target = pc + operand;
        if (op == 8)
        {
            jumpTo(target);
            return;
        }
        if (slots() < 1)
        {
            status = KPD_ERR_VM_STACK_POP;
            return;
        }
        if ((pop() == 0) == (op == 9))
            jumpTo(target);
        else
            pc += 1 + length;
        return;
    }
    case 11:
        if (slots() < 1)
            status = KPD_ERR_VM_STACK_POP;
        else
            lookup();
        return;
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    {
        // Ops 16, 17, 18 are signed with 1, 2 and 4 bytes, and 19, 20, 21 the unsigned ones in the
        // same sizes. Op 17 with bytes 0xFF 0xFF pushes -1, op 20 pushes 65535.
        const std::uint32_t size = 1u << ((op - 16) % 3);
        if (!fixed(pc + 1, size, operand))
            return;
        if (op <= 18)
            operand = vmSignExtend(operand, 8 * size - 1);
        pc += 1 + size;
        push(operand);
        return;
    }
    case 22:
        if (fixed(pc + 1, 8, operand))
        {
            pc += 9;
            push(operand);
        }
        return;
    case 23:
    case 24:
    case 25:
    case 26:
        datastore(op);
        return;
    case 27:
    {
        if (!fixed(pc + 1, 2, operand))
            return;
        pc += 3;
        std::uint32_t entry = 0;
        // The entry is looked up by index in the program table, whereas op 4 carries the code
        // offset itself.
        status = logger.programEntry(static_cast<std::uint16_t>(operand), entry);
        if (status == KPD_OK)
            call(entry, false);
        return;
    }
    case 64:
        pc += 1;
        push(t);
        return;
    case 65:
    case 66:
        if (!fixed(pc + 1, 1, operand))
            return;
        // Slot numbers count from this program's base, and the top value is included. Op 65 aimed
        // at the top slot stores it onto itself and then drops it.
        if (operand >= slots())
        {
            status = KPD_ERR_VM_OPERAND;
            return;
        }
        pc += 2;
        if (op == 65)
            stack[base + operand] = pop();
        else
            push(stack[base + operand]);
        return;
    case 67:
        --depth;
        break;
    case 68:
        t = vmRealToUnsigned(vmReal(t));
        break;
    case 69:
        t = vmRealToSigned(vmReal(t));
        break;
    case 70:
        t = vmBits(static_cast<double>(static_cast<std::int64_t>(t)));
        break;
    case 71:
        t = vmBits(static_cast<double>(t));
        break;
    case 72:
        t = vmBits(static_cast<double>(vmFloat(static_cast<std::uint32_t>(t))));
        break;
    case 73:
        jumpTo(static_cast<std::uint32_t>(pop()));
        return;
    case 74:
    {
        // The low 32 bits are read as signed, so a distance can lead backward. pc still points at
        // this instruction, as with ops 8 to 10.
        const auto offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(pop()));
        jumpTo(static_cast<std::uint64_t>(static_cast<std::int64_t>(pc) + offset));
        return;
    }
    case 75:
    {
        if (!fixed(pc + 1, 1, operand))
            return;
        pc += 2;
        const std::uint64_t at = pop();
        std::uint64_t value = 0;
        // The popped number is a code offset and only the low nibble of the type byte counts. If
        // the read fails, the offset is already gone from the stack.
        if (constant(static_cast<std::uint8_t>(operand & 0xF), at, value))
            push(value);
        return;
    }
    case 80:
        t = 0 - t;
        break;
    case 81:
        t = vmBits(-vmReal(t));
        break;
    case 82:
        // Negation in unsigned arithmetic avoids overflow: the most negative value stays as it is.
        t = static_cast<std::int64_t>(t) < 0 ? 0 - t : t;
        break;
    case 83:
        t = vmReal(t) >= 0.0 ? t : vmBits(-vmReal(t));
        break;
    case 84:
    {
        if (!fixed(pc + 1, 4, operand))
            return;
        pc += 5;
        std::uint64_t result = 0;
        // Nibble i of the operand names the source byte for result byte i, of which three bits
        // count. 0x76543210 leaves the word as it is, and 0x01234567 reverses it. The result is
        // built apart because source bytes may be used again.
        for (unsigned i = 0; i < 8; ++i)
        {
            const unsigned from = (operand >> (4 * i)) & 7;
            result |= ((t >> (8 * from)) & 0xFF) << (8 * i);
        }
        t = result;
        return;
    }
    case 85:
    {
        if (!fixed(pc + 1, 1, operand))
            return;
        if (operand > 8)
        {
            status = KPD_ERR_VM_OPERAND;
            return;
        }
        pc += 2;
        // Reverses the low n bytes and clears the rest; an operand of 0 stands for 8. For n = 2,
        // 0x1234 becomes 0x3412: the full swap puts those bytes at the top and the shift by 48
        // brings them down.
        const unsigned n = operand == 0 ? 8 : static_cast<unsigned>(operand);
        const std::uint64_t reversed = __builtin_bswap64(t);
        t = n == 8 ? reversed : reversed >> (8 * (8 - n));
        return;
    }
    case 86:
        t = ~t;
        break;
    case 87:
    case 88:
    case 89:
    case 93:
    {
        if (!fixed(pc + 1, 1, operand))
            return;
        pc += 2;
        const unsigned count = operand & 63;
        if (op == 87)
            t = t << count;
        else if (op == 88)
            t = static_cast<std::uint64_t>(static_cast<std::int64_t>(t) >> count);
        else if (op == 89)
            t = t >> count;
        else
            t = vmSignExtend(t, count);
        return;
    }
    case 90:
        t = vmBits(std::floor(vmReal(t)));
        break;
    case 91:
        t = vmBits(std::ceil(vmReal(t)));
        break;
    case 92:
        // The fraction keeps the sign of the number: -2.75 gives -0.75.
        t = vmBits(vmReal(t) - std::trunc(vmReal(t)));
        break;
    case 96:
        t = t == 0;
        break;
    case 97:
        t = t != 0;
        break;
    case 98:
        // True is a word of all ones here, so the result can serve as a mask for the bitwise
        // instructions. Ops 96 and 97 give 0 or 1.
        t = t != 0 ? ~std::uint64_t{0} : 0;
        break;
    case 99:
        t = vmReal(t) != 0.0 && !std::isnan(vmReal(t)) ? ~std::uint64_t{0} : 0;
        break;
    case 100:
        // Only the low 16 bits are tested, as a signed number. That is enough for the -1, 0 and 1
        // of the comparisons, but 65536 counts as zero and 40000 as negative.
        t = static_cast<std::int16_t>(t) < 0;
        break;
    case 101:
        t = static_cast<std::int16_t>(t) <= 0;
        break;
    case 102:
        t = static_cast<std::int16_t>(t) > 0;
        break;
    case 103:
        t = static_cast<std::int16_t>(t) >= 0;
        break;
    case 128:
    case 129:
    case 130:
    case 131:
    case 132:
    case 133:
    case 134:
    case 135:
    case 136:
    case 137:
    case 138:
    case 139:
    case 140:
    case 141:
    case 142:
    case 143:
    case 144:
    case 145:
    case 146:
    case 147:
    case 148:
    case 149:
    case 150:
    case 151:
    case 152:
    case 153:
    case 154:
    case 160:
    case 161:
    case 162:
    case 163:
    case 164:
    case 165:
    case 166:
    case 167:
    case 168:
    case 169:
    case 170:
    case 171:
        // binary changes only the stack and the status, so pc is advanced here and stays on the
        // instruction that failed.
        if (binary(op))
            ++pc;
        return;
    default:
        status = KPD_ERR_VM_OPCODE;
        return;
    }
    ++pc;
}

// The counter is the logger's own, passed by reference, so instructions of nested programs show up
// in it between two steps. The entry offset must lie inside the code, which runProgram checks.
void vmRunBytes(VmFrame& frame, std::uint32_t& instructionsRun)
{
    while (frame.status == KPD_OK)
    {
        frame.execute();
        ++instructionsRun;
        // An ending set by the instruction itself comes first: a return in the last bytes of the
        // code, or one that exceeds the budget, still counts as a return.
        if (frame.status != KPD_OK)
            break;
        if (frame.pc >= frame.codeLength)
            frame.status = KPD_ERR_VM_BAD_PROGRAM;
        else if (instructionsRun > kVmInstructionBudget)
            frame.status = KPD_ERR_VM_MAX_EXECUTION;
    }
}

// What a decoded instruction does. Push-immediate followed by an arithmetic instruction is one
// entry; anything unusual runs in the byte interpreter, which also gives every failure.
enum VmKind : std::uint8_t
{
    // Must stay the zero value: setDecodeTable clears the table with zeros, which marks its
    // entries as not yet decoded.
    VmUndecoded,
    VmBytes,
    VmNop,
    VmPush,
    VmAdd,
    VmSub,
    VmMul,
    VmAnd,
    VmOr,
    VmXor,
    // The fused kinds must keep the order of the plain ones from VmAdd to VmXor, since vmDecode
    // finds one by its distance from the other. The jump table in vmRunDecoded follows the order
    // of this enum as well.
    VmPushAdd,
    VmPushSub,
    VmPushMul,
    VmPushAnd,
    VmPushOr,
    VmPushXor,
    VmJump,
    VmBranchZero,
    VmBranchNonZero,
    VmDup,
    VmDrop,
    VmPut,
    VmPick
};

// Only operations that cannot fail once their operands exist have a kind of their own. Division,
// for one, can stop the run and stays with the byte interpreter.
VmKind vmBinaryKind(std::uint8_t op)
{
    switch (op)
    {
    case 132:
    case 133:
        return VmAdd;
    case 135:
    case 136:
        return VmSub;
    case 138:
    case 139:
        return VmMul;
    case 147:
        return VmAnd;
    case 148:
        return VmOr;
    case 149:
        return VmXor;
    default:
        return VmBytes;
    }
}

// Decoded forms exist only where every operand and the next instruction lie inside the code,
// so that the decoded loop needs none of the byte loop's offset checks.
DecodedInstruction vmDecode(const std::uint8_t* code, std::uint32_t length, std::uint32_t pc)
{
    // Starts as VmBytes, so each early return leaves an entry that hands the instruction over to
    // execute.
    DecodedInstruction d{VmBytes, {}, 0, 0};
    const std::uint8_t op = code[pc];
    // Reads without a bounds check; it may be called only once the operand is known to lie inside
    // the code. A size of 0 gives 0.
    const auto little = [&](std::uint32_t at, std::uint32_t size)
    {
        std::uint64_t value = 0;
        for (std::uint32_t i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(code[at + i]) << (8 * i);
        return value;
    };
    const auto single = [&](VmKind kind, std::uint32_t size)
    {
        // The comparison is strict because the following instruction must start inside the code.
        // An instruction ending on the last byte stays VmBytes, and the byte path then reports the
        // end of the code.
        if (static_cast<std::uint64_t>(pc) + size < length)
        {
            d.kind = kind;
            d.next = pc + size;
        }
    };
    if (op == 1 || op == 64 || op == 67)
        single(op == 1 ? VmNop : op == 64 ? VmDup : VmDrop, 1);
    else if (op == 65 || op == 66)
    {
        single(op == 65 ? VmPut : VmPick, 2);
        if (d.kind != VmBytes)
            d.operand = code[pc + 1];
    }
    else if (op >= 16 && op <= 22)
    {
        const std::uint32_t size = op == 22 ? 8 : 1u << ((op - 16) % 3);
        single(VmPush, 1 + size);
        if (d.kind == VmBytes)
            return d;
        d.operand = little(pc + 1, size);
        if (op <= 18)
            d.operand = vmSignExtend(d.operand, 8 * size - 1);
        // Fusing changes only the entry at the push. The arithmetic instruction keeps its own
        // table entry, so a jump straight to it still works.
        const VmKind fused = vmBinaryKind(code[d.next]);
        if (fused != VmBytes && d.next + 1 < length)
        {
            d.kind = static_cast<std::uint8_t>(fused - VmAdd + VmPushAdd);
            d.next += 1;
        }
    }
    else if (op >= 129)
        single(vmBinaryKind(op), 1);
    else if (op >= 5 && op <= 10)
    {
        const std::uint32_t at = pc + 1;
        if (at >= length)
            return d;
        // The same encoding and the same limits as in VmFrame::variable, so both loops accept the
        // same jumps.
        const std::uint32_t size = (code[at] & 3u) + 1;
        if (static_cast<std::uint64_t>(at) + size >= length)
            return d;
        std::uint64_t value = (code[at] >> 2) | (little(at + 1, size - 1) << 6);
        // A jump to before the start wraps to a huge number and fails the range test below, which
        // leaves the error to the byte path.
        if (op >= 8)
            value = pc + vmSignExtend(value, 8 * size - 3);
        if (value >= length)
            return d;
        const bool always = op == 5 || op == 8;
        d.kind = always ? VmJump : op == 6 || op == 9 ? VmBranchZero : VmBranchNonZero;
        // An unconditional jump stores its target as the next instruction and needs no handler of
        // its own. A branch keeps the fall-through there and its target in operand.
        d.next = always ? static_cast<std::uint32_t>(value) : at + size;
        d.operand = value;
    }
    // next becomes a byte offset into the table, while the branch target in operand stays an
    // instruction index. The loop treats the two differently. The length limit in setDecodeTable
    // keeps this product within 32 bits.
    d.next *= sizeof(DecodedInstruction);
    return d;
}

// The decoded loop over the frame's state; it ends through the byte interpreter's step, which
// sets the status. The last two instructions of the budget run there too. Each form jumps to the
// next one itself, and the top of the stack is kept in a register as well as in the stack.
// Kept from merging the forms' jumps into one, which would make them hard to predict.
#if defined(__GNUC__) && !defined(__clang__)
#define RYN_VM_SEPARATE_JUMPS __attribute__((optimize("no-crossjumping", "no-gcse")))
#else
#define RYN_VM_SEPARATE_JUMPS
#endif
// The table has one entry per code byte, and the index of an entry is the pc of its instruction.
// Entries are filled when first reached. A form whose stack check fails changes nothing and goes
// to the bytes label, so the error comes from the same code as in the byte loop.
RYN_VM_SEPARATE_JUMPS void vmRunDecoded(VmFrame& f, DecodedInstruction* table, std::uint32_t& instructionsRun)
{
    // Indexed by VmKind. The position of VmJump holds the nop label, since following next is all a
    // jump does. The assertion checks the number of labels only, not their order.
    static void* const kForms[] = {&&undecoded,     &&bytes,   &&nop,    &&push,    &&add,     &&sub,
                                   &&mul,           &&and_,    &&or_,    &&xor_,    &&pushAdd, &&pushSub,
                                   &&pushMul,       &&pushAnd, &&pushOr, &&pushXor, &&nop,     &&branchZero,
                                   &&branchNonZero, &&dup,     &&drop,   &&put,     &&pick};
    static_assert(sizeof kForms / sizeof kForms[0] == VmPick + 1);
    std::uint64_t* const stack = f.stack;
    const std::uint32_t length = f.codeLength, base = f.base, capacity = f.capacity;
    // Depth, top and count live in locals here. The frame and the logger's counter are stale until
    // the bytes label writes them back.
    std::uint32_t depth = f.depth, run = instructionsRun;
    std::uint64_t top = depth > 0 ? stack[depth - 1] : 0;
    // One unsigned test for "at least one slot of this frame, room for one more": the slot
    // count less one below this.
    const std::uint32_t room = capacity > base ? capacity - base - 1 : 0;
    DecodedInstruction* d = table + f.pc;
// A fused form counts as two instructions. From a count of 1048574 it ends at the budget of
// 1048576 exactly; from 1048575 on, each step goes through the byte path, which counts singly and
// checks the limit.
#define RYN_VM_DISPATCH() goto* kForms[run + 1 >= kVmInstructionBudget ? std::uint8_t{VmBytes} : d->kind]
// Expands to several statements ending in a jump, so it cannot be the body of an if without
// braces, and nothing after it in a handler is reached.
#define RYN_VM_NEXT(count)                                                                                   \
    run += count;                                                                                            \
    d = reinterpret_cast<DecodedInstruction*>(reinterpret_cast<char*>(table) + d->next);                     \
    RYN_VM_DISPATCH()
// Defines the plain and the fused handler of one operation. The fused one also writes the
// immediate to the slot a separate push would have used, so the stack memory ends up as in the
// byte loop. This is why it needs a free slot although the depth does not change.
#define RYN_VM_BINARY(name, pushName, expression)                                                            \
    name:                                                                                                    \
    if (depth - base < 2)                                                                                    \
        goto bytes;                                                                                          \
    {                                                                                                        \
        const std::uint64_t s = stack[depth - 2], r = top;                                                   \
        top = expression;                                                                                    \
    }                                                                                                        \
    stack[--depth - 1] = top;                                                                                \
    RYN_VM_NEXT(1);                                                                                          \
    pushName:                                                                                                \
    if (depth - base - 1 >= room)                                                                            \
        goto bytes;                                                                                          \
    {                                                                                                        \
        const std::uint64_t s = top, r = d->operand;                                                         \
        stack[depth] = r;                                                                                    \
        top = expression;                                                                                    \
    }                                                                                                        \
    stack[depth - 1] = top;                                                                                  \
    RYN_VM_NEXT(2);

    RYN_VM_DISPATCH();
// The entry is decoded in place and dispatched again without counting. vmDecode yields at least
// VmBytes, so this cannot repeat for the same entry.
undecoded:
    *d = vmDecode(f.code, length, static_cast<std::uint32_t>(d - table));
    RYN_VM_DISPATCH();
nop:
    RYN_VM_NEXT(1);
push:
    if (depth >= capacity)
        goto bytes;
    top = d->operand;
    stack[depth++] = top;
    RYN_VM_NEXT(1);
    RYN_VM_BINARY(add, pushAdd, s + r)
    RYN_VM_BINARY(sub, pushSub, s - r)
    RYN_VM_BINARY(mul, pushMul, s * r)
    RYN_VM_BINARY(and_, pushAnd, s & r)
    RYN_VM_BINARY(or_, pushOr, s | r)
    RYN_VM_BINARY(xor_, pushXor, s ^ r)
branchZero:
branchNonZero:
    if (depth - base < 1)
        goto bytes;
    {
        // Both branch kinds share this handler, so the kind is compared again: a branch is taken
        // if the top being zero agrees with the kind wanting zero.
        const bool taken = (top == 0) == (d->kind == VmBranchZero);
        --depth;
        // The reload keeps top equal to the topmost slot. With an empty frame it may hold a
        // caller's value, which the slot checks keep from being used.
        top = depth > 0 ? stack[depth - 1] : 0;
        if (taken)
        {
            ++run;
            // The target is an instruction index, so it is added to the table pointer directly and
            // not as a byte offset.
            d = table + d->operand;
            RYN_VM_DISPATCH();
        }
    }
    RYN_VM_NEXT(1);
dup:
    // With base 4 and capacity 8, room is 3. Depths 5 to 7 give 0 to 2 and pass; depth 4 wraps to
    // a huge number and depth 8 gives 3, so both an empty frame and a full stack take the byte
    // path.
    if (depth - base - 1 >= room)
        goto bytes;
    stack[depth++] = top;
    RYN_VM_NEXT(1);
drop:
    if (depth - base < 1)
        goto bytes;
    --depth;
    top = depth > 0 ? stack[depth - 1] : 0;
    RYN_VM_NEXT(1);
put:
    if (depth - base < 1 || d->operand >= depth - base)
        goto bytes;
    stack[base + d->operand] = top;
    --depth;
    // The reload must follow the store, because the target may be the slot just below the old top.
    // With 5 and 7 on the stack, storing to slot 0 leaves a single 7, and top must show it.
    top = depth > 0 ? stack[depth - 1] : 0;
    RYN_VM_NEXT(1);
pick:
    if (depth - base - 1 >= room || d->operand >= depth - base)
        goto bytes;
    top = stack[base + d->operand];
    stack[depth++] = top;
    RYN_VM_NEXT(1);
bytes:
    // The state must be written back before execute runs: it reads pc and depth from the frame,
    // and a call inside it starts a nested run that takes its base from this depth and goes on
    // counting in the shared counter.
    f.pc = static_cast<std::uint32_t>(d - table);
    f.depth = static_cast<std::uint16_t>(depth);
    instructionsRun = run;
    f.execute();
    // Read back from the shared counter, since a nested program may have raised it during the
    // step.
    run = ++instructionsRun;
    // This also covers the normal endings. The return value is found in the stack memory, which
    // the handlers keep up to date along with the register.
    if (f.status != KPD_OK)
        return;
    if (f.pc >= length)
    {
        f.status = KPD_ERR_VM_BAD_PROGRAM;
        return;
    }
    if (run > kVmInstructionBudget)
    {
        f.status = KPD_ERR_VM_MAX_EXECUTION;
        return;
    }
    d = table + f.pc;
    // The step may have pushed, popped or changed the top in memory, so both cached values are
    // taken anew.
    depth = f.depth;
    top = depth > 0 ? stack[depth - 1] : 0;
    RYN_VM_DISPATCH();
#undef RYN_VM_BINARY
#undef RYN_VM_NEXT
#undef RYN_VM_DISPATCH
}

} // namespace

// Translates a program index into a code offset. The table kind sets the entry width: with kind
// 8206, index 3 starts at byte 6 of the table. The offset is checked against the code length, so
// on success a run may start there.
std::uint8_t FakeLoggerBase::programEntry(std::uint16_t index, std::uint32_t& entry) const
{
    if (index >= m_core.programCount || !m_core.programTable)
        return KPD_ERR_VM_CHANNEL_INDEX;
    const std::uint32_t size = m_core.programTableKind == 8206 ? 2 : m_core.programTableKind == 10043 ? 4 : 0;
    if (size == 0)
        return KPD_ERR_VM_INVALID_ADDRESS;
    const std::uint8_t* at = m_core.programTable + static_cast<std::size_t>(index) * size;
    entry = static_cast<std::uint32_t>(at[0] | (at[1] << 8));
    return entry >= m_core.codeLength ? KPD_ERR_VM_INVALID_ADDRESS : KPD_OK;
}

// Takes a table with at least one entry per code byte. A null or short table, or code too long for
// 32-bit byte offsets, switches to the byte interpreter. The table is kept by pointer and filled
// during runs, so it must outlive them. After code is changed at the same address this must be
// called again, since runProgram compares only the pointer and the lengths.
void FakeLoggerBase::setDecodeTable(DecodedInstruction* table, std::uint32_t count)
{
    // Decoded instructions name the next one by its byte offset in the table.
    constexpr std::uint32_t kLongestDecoded = (std::uint32_t{1} << 31) / sizeof(DecodedInstruction);
    m_decoded = table && count >= m_core.codeLength && m_core.codeLength < kLongestDecoded ? table : nullptr;
    m_decodedCode = m_core.code;
    m_decodedLength = count;
    if (m_decoded)
        std::memset(table, 0, static_cast<std::size_t>(count) * sizeof *table);
}

// The outermost entry for one program. It clears the instruction count and the nesting depth and
// starts at the bottom of the stack, so it must not be used from within a run; nested calls go to
// runProgram.
std::uint8_t FakeLoggerBase::evaluateProgram(std::uint16_t index, std::uint64_t& value, std::uint8_t& type)
{
    value = 0;
    type = ValueNone;
    std::uint32_t entry = 0;
    const std::uint8_t result = programEntry(index, entry);
    if (result != KPD_OK)
        return result;
    m_instructionsRun = 0;
    m_callDepth = 0;
    return runProgram(entry, 0, value, type);
}

// Runs one program on the shared stack from the given base upward and is entered again for each
// nested call. On failure value stays 0 and type stays ValueNone. A normal exit gives KPD_OK with
// ValueNone, and a return gives KPD_OK with the top value and the type named by the instruction.
std::uint8_t FakeLoggerBase::runProgram(std::uint32_t entry, std::uint16_t base, std::uint64_t& value,
                                        std::uint8_t& type)
{
    value = 0;
    type = ValueNone;
    if (m_core.stackCapacity < 2 || !m_core.stack)
        return KPD_ERR_VM_STACK_OVERFLOW;
    if (entry >= m_core.codeLength)
        return KPD_ERR_VM_BAD_PROGRAM;
    if (m_callDepth >= kVmMaxNesting)
        return KPD_ERR_VM_STACK_OVERFLOW;
    // There is no return between this and the decrement, so the depth is balanced whether the
    // program succeeds or fails.
    ++m_callDepth;
    // Base and depth start equal, giving the program an empty frame above the caller's values.
    VmFrame frame{*this, m_core, m_core.code, m_core.codeLength, m_core.stack, m_core.stackCapacity,
                  entry, base,   base};
    // The table is used only for the code it was set up for. If the core has since been given
    // another code pointer or longer code, the byte interpreter takes over with the same results.
    if (m_decoded && m_decodedCode == m_core.code && m_decodedLength >= m_core.codeLength)
        vmRunDecoded(frame, m_decoded, m_instructionsRun);
    else
        vmRunBytes(frame, m_instructionsRun);
    --m_callDepth;
    if (frame.status == KPD_ERR_VM_EXIT)
        return KPD_OK;
    if (frame.status == KPD_ERR_VM_RET)
    {
        // A return needs a value of this program's own. Without this check the top would be a
        // caller's slot, or lie before the stack when the base is 0.
        if (frame.slots() == 0)
            return KPD_ERR_VM_STACK_POP;
        value = frame.top();
        type = frame.returnType;
        return KPD_OK;
    }
    return frame.status;
}

} // namespace ryn::kps
