#pragma once
// The maths machine's operation codes; 25 to 32 double as value type tags. The numbers are stored
// in programs and syntax trees, so they never change.
#include <cstdint>

namespace ryn
{

enum class MathOp : std::int32_t
{
    None = 0,
    CompileError = 1,
    Stop = 2,
    Negate = 3,
    Not = 4,
    BitNot = 5,
    Add = 6,
    Subtract = 7,
    Multiply = 8,
    Divide = 9,
    ShiftLeft = 10,
    ShiftRight = 11,
    Modulo = 12,
    Power = 13,
    BitAnd = 14,
    BitOr = 15,
    BitXor = 16,
    And = 17,
    Or = 18,
    Equal = 19,
    NotEqual = 20,
    Greater = 21,
    Less = 22,
    GreaterEqual = 23,
    LessEqual = 24,
    Int = 25,
    UInt = 26,
    Real = 27,
    ChannelRef = 28,
    Channel = 29,
    Units = 30,
    Variable = 31,
    Argument = 32,
    Call = 33,
    MultiplyConst = 34,
    AddConst = 35,
    SubtractFromConst = 36,
    DivideConst = 37,
    Assign = 38,
    AssignAdd = 39,
    AssignSubtract = 40,
    AssignMultiply = 41,
    AssignDivide = 42,
    AssignShiftLeft = 43,
    AssignShiftRight = 44,
    AssignModulo = 45,
    AssignBitAnd = 46,
    AssignBitOr = 47,
    AssignBitXor = 48,
    ScaleUnits = 49,
    ScaleUnitsByLayer = 50,
    BeginLayer = 51,
    EndLayer = 52,
    EndOfProgram = 53,
    // Syntax trees only: the root made by the setup compiler, and a channel read raw.
    Root = 54,
    RawChannel = 55,
};

} // namespace ryn
