// Turns one channel's syntax tree into a logger program, tracking the value type of every node.
#include "setup_mathgenerator.h"

#include "setup_mathcompiler.h"

#include "ulvo_narrowcast.h"
#include "ulvo_stringarg.h"

#include <cmath>
#include <string_view>

namespace ryn::kps
{

namespace
{

using BrindleMath::AstNode;

// Items of these two types are refused as an input by generateInput, even when they are attached.
constexpr std::uint16_t kMgTidChannel = 107;
constexpr std::uint16_t kMgTidMathsChannel = 269;

// Typed opcodes sit in runs of three, ordered Int, UInt, Real, and this gives the offset into a
// run. Anything that is neither Int nor UInt, None included, lands in the Real column.
int genTypeColumn(MathValueType type)
{
    return type == MathValueType::Int ? 0 : type == MathValueType::UInt ? 1 : 2;
}

ulvo::String genKindText(const AstNode* node)
{
    return ulvo::fromUtf8(std::to_string(static_cast<int>(node->kind)).c_str());
}

GenerationResult genFail(const char* text)
{
    return GenerationResult::failure(ulvo::translate(text));
}

// The text needs a %0, which receives the node's kind as a decimal number, not as a name.
GenerationResult genFailWithKind(const char* text, const AstNode* node)
{
    return GenerationResult::failure(ulvo::translate(text).arg(genKindText(node)));
}

bool genIsLiteral(const AstNode* node)
{
    return node->kind == MathOp::Int || node->kind == MathOp::UInt || node->kind == MathOp::Real;
}

// Reads the count of a literal shift for the single operand byte that generateShift writes. A
// count that doesn't fit in 0 to 255 leaves as an exception, not as a failed GenerationResult.
std::uint8_t genShiftCount(const AstNode* node)
{
    if (node->kind == MathOp::Real)
    {
        const double value = node->real();
        // The negated test also rejects NaN, for which every comparison is false. 8.0 passes as 8,
        // while 8.5 and 256.0 throw.
        if (!(value >= 0 && value <= 255 && std::floor(value) == value))
            throw ulvo::narrow_cast_error("uint8_t", "double");
        return static_cast<std::uint8_t>(value);
    }
    // The payload holds raw bits, so an Int must be read as signed first: -1 is then reported as
    // negative and not as a huge unsigned number.
    if (node->kind == MathOp::Int)
        return ulvo::narrow_cast<std::uint8_t>(static_cast<std::int64_t>(node->payload));
    return ulvo::narrow_cast<std::uint8_t>(node->payload);
}

// Adds the type column to the base of the operator's run: a Real multiply is 138 + 2 = 140. Modulo
// takes the default branch, so a new kind routed here without its own case would come out as
// modulo.
std::uint8_t genBinaryOpcode(MathOp kind, MathValueType type)
{
    const int column = genTypeColumn(type);
    switch (kind)
    {
    case MathOp::Add:
        return static_cast<std::uint8_t>(132 + column);
    case MathOp::Subtract:
        return static_cast<std::uint8_t>(135 + column);
    case MathOp::Multiply:
        return static_cast<std::uint8_t>(138 + column);
    case MathOp::Divide:
        return static_cast<std::uint8_t>(141 + column);
    default:
        return static_cast<std::uint8_t>(144 + column);
    }
}

// Gives the byte that follows the typed compare opcode and turns its outcome into a truth value.
// Equal shares 96 with Not in generateUnary. LessEqual is the default.
std::uint8_t genComparisonTest(MathOp kind)
{
    switch (kind)
    {
    case MathOp::Equal:
        return 96;
    case MathOp::NotEqual:
        return 97;
    case MathOp::Greater:
        return 102;
    case MathOp::Less:
        return 100;
    case MathOp::GreaterEqual:
        return 103;
    default:
        return 101;
    }
}

// The size of the signed offset field that holds the distance plus its own extension bytes.
std::int64_t genSettledOffset(std::int64_t distance)
{
    int extensions = 0;
    while (signedVarintExtensions(distance + extensions) > extensions)
        ++extensions;
    return distance + extensions;
}

} // namespace

// Channel names are nearly always ASCII, which reads as UTF-8 byte for byte.
std::string_view MathGenerator::utf8Name(const ulvo::String& name)
{
    const wchar_t* text = name.wx_str();
    const std::size_t length = name.length();
    m_nameScratch.resize(length);
    for (std::size_t i = 0; i < length; ++i)
    {
        // A zero or negative wide character also leaves the fast path. The whole name is then
        // converted again, replacing what was copied so far, and the loop must stop because the
        // buffer may now have another length.
        if (text[i] <= 0 || text[i] >= 0x80)
        {
            m_nameScratch = ulvo::toUtf8(name);
            break;
        }
        m_nameScratch[i] = static_cast<char>(text[i]);
    }
    return m_nameScratch;
}

// Converts the value on top of the stack. Real and None emit nothing. m_type is left as it was, so
// callers record the new type themselves.
void MathGenerator::toReal(MathValueType type)
{
    if (type == MathValueType::Int)
        m_code.push_back(op::IntToReal);
    else if (type == MathValueType::UInt)
        m_code.push_back(op::UIntToReal);
}

MathGenerator::MathGenerator(MathCompiler& compiler, CodeBytes& code, const MathUnitLookup& units)
    : m_compiler(compiler), m_code(code), m_units(units)
{
}

// Generates one unit and closes its program if that succeeded. After a failure the bytes emitted
// so far stay in the buffer without an end.
GenerationResult MathGenerator::generateProgram(const CompileUnit& unit)
{
    // generateInput takes the channel's item from here, so it must be set before the tree is
    // walked.
    m_current = &unit;
    m_type = MathValueType::None;
    AstNode* root = unit.script ? unit.script->root() : nullptr;
    GenerationResult result;
    if (!root)
        result = GenerationResult::failure(
            ulvo::translate("Could not generate code for '%0'").arg(ulvo::fromUtf8(unit.name.c_str())));
    else
        result = generate(root);
    if (result.ok)
        emitProgramEnd(m_code, m_type);
    m_current = nullptr;
    return result;
}

// Appends the code for one node and its subtree. On success m_type holds the type of the value the
// node leaves, and parents read it straight after the call, before generating a sibling overwrites
// it.
GenerationResult MathGenerator::generate(AstNode* node)
{
    switch (node->kind)
    {
    case MathOp::Int:
        m_type = MathValueType::Int;
        emitSignedLiteral(m_code, static_cast<std::int64_t>(node->payload));
        return {};
    case MathOp::UInt:
        m_type = MathValueType::UInt;
        emitUnsignedLiteral(m_code, node->payload);
        return {};
    case MathOp::Real:
        m_type = MathValueType::Real;
        emitRealLiteral(m_code, node->real());
        return {};
    case MathOp::Root:
        // The root lists the last statement first; the program runs them as written. Its type
        // is the last one's.
        m_type = MathValueType::None;
        // For the statements a then b the children are [b, a]. Walking backwards emits a first and
        // leaves m_type from b. A root without children succeeds with type None.
        for (auto at = node->children.rbegin(); at != node->children.rend(); ++at)
            if (GenerationResult result = generate(*at); !result.ok)
                return result;
        return {};
    case MathOp::ChannelRef:
    case MathOp::RawChannel:
    {
        const CompileUnit* unit = m_units.unitNamed(utf8Name(node->name));
        // A unit that exists but has no program index yet fails just like an unknown name, so a
        // referenced channel must have its index before this one is generated.
        if (!unit || !unit->programIndex)
            return GenerationResult::failure(ulvo::translate("Channel not found: %0").arg(node->name));
        m_code.push_back(op::CallProgram);
        // The index goes low byte first: program 300 is written as 44, then 1.
        m_code.push_back(static_cast<std::uint8_t>(*unit->programIndex));
        m_code.push_back(static_cast<std::uint8_t>(*unit->programIndex >> 8));
        m_type = m_units.typeOf(*unit);
        return {};
    }
    case MathOp::Argument:
        return generateInput(node);
    case MathOp::Negate:
    case MathOp::Not:
    case MathOp::BitNot:
        return generateUnary(node);
    case MathOp::Add:
    case MathOp::Subtract:
    case MathOp::Multiply:
    case MathOp::Divide:
    case MathOp::Modulo:
    case MathOp::Equal:
    case MathOp::NotEqual:
    case MathOp::Greater:
    case MathOp::Less:
    case MathOp::GreaterEqual:
    case MathOp::LessEqual:
        return generateBinary(node);
    case MathOp::BitAnd:
    case MathOp::BitOr:
    case MathOp::BitXor:
    case MathOp::And:
    case MathOp::Or:
        return generateBitwise(node);
    case MathOp::ShiftLeft:
    case MathOp::ShiftRight:
        return generateShift(node);
    case MathOp::Call:
        return generateCall(node);
    default:
        return genFailWithKind("Instruction not supported %0", node);
    }
}

// Negate keeps Real and turns any other type into Int, so negating a UInt gives a signed result.
// Not and BitNot work on integers: a Real operand is converted to UInt first, and an Int or UInt
// operand keeps its type.
GenerationResult MathGenerator::generateUnary(AstNode* node)
{
    AstNode* operand = node->children.at(0);
    if (GenerationResult result = generate(operand); !result.ok)
        return result;
    MathValueType type = m_type;
    if (node->kind == MathOp::Negate)
    {
        if (type == MathValueType::Real)
            m_code.push_back(81);
        else
            m_code.push_back(80), type = MathValueType::Int;
    }
    else
    {
        if (type == MathValueType::Real)
            m_code.push_back(op::RealToUInt), type = MathValueType::UInt;
        m_code.push_back(node->kind == MathOp::BitNot ? 86 : 96);
    }
    m_type = type;
    return {};
}

// Brings two values to a common type. On entry left is the type of the first value, m_type that of
// the second, and split the position where the first value's code ends. The common type comes back
// in left. m_type isn't reliably updated, so callers must set it from left afterwards.
GenerationResult MathGenerator::mergeTypes(MathValueType& left, AstNode* right, std::size_t split)
{
    const MathValueType rightType = m_type;
    if (left == rightType || left == MathValueType::None)
        return {};
    if (left == MathValueType::Real)
    {
        // The second value is on top of the stack, so its conversion can simply be appended.
        m_code.push_back(rightType == MathValueType::Int ? op::IntToReal : op::UIntToReal);
        return {};
    }
    if (rightType == MathValueType::Real)
    {
        // Here the first value needs converting, but the second already lies above it, so the
        // conversion has to run earlier, at split.
        const std::uint8_t conversion = left == MathValueType::Int ? op::IntToReal : op::UIntToReal;
        left = MathValueType::Real;
        // generateIf reserves a Nop at split. Overwriting it keeps every later position valid,
        // including that of the jump right behind it.
        if (split < m_code.size() && m_code[split] == op::Nop)
        {
            m_code[split] = conversion;
            return {};
        }
        // Otherwise the second operand's code is dropped and generated again behind the
        // conversion. For 1 + 2.5 the buffer is cut after the 1, IntToReal is added and 2.5
        // follows again. Generating a node twice must therefore give equivalent code.
        m_code.resize(split);
        m_code.push_back(conversion);
        return generate(right);
    }
    // Int mixed with UInt becomes UInt without any conversion code; just the recorded type
    // changes.
    left = MathValueType::UInt;
    return {};
}

GenerationResult MathGenerator::generateBinary(AstNode* node)
{
    AstNode* left = node->children.at(0);
    AstNode* right = node->children.at(1);
    if (GenerationResult result = generate(left); !result.ok)
        return result;
    MathValueType type = m_type;
    // Must be taken before the right operand is generated, since mergeTypes may cut the buffer
    // back to here.
    const std::size_t split = m_code.size();
    if (GenerationResult result = generate(right); !result.ok)
        return result;
    if (GenerationResult result = mergeTypes(type, right, split); !result.ok)
        return result;
    switch (node->kind)
    {
    case MathOp::Add:
    case MathOp::Subtract:
    case MathOp::Multiply:
    case MathOp::Divide:
    case MathOp::Modulo:
        m_code.push_back(genBinaryOpcode(node->kind, type));
        break;
    default:
        // The merged type picks the compare opcode, then a second byte picks the test. For two
        // Ints, 2 < 3 ends in 150, 100. The result is UInt whatever the operands were.
        m_code.push_back(type == MathValueType::Int ? 150 : type == MathValueType::UInt ? 151 : 154);
        m_code.push_back(genComparisonTest(node->kind));
        type = MathValueType::UInt;
        break;
    }
    m_type = type;
    return {};
}

GenerationResult MathGenerator::generateBitwise(AstNode* node)
{
    AstNode* left = node->children.at(0);
    AstNode* right = node->children.at(1);
    if (GenerationResult result = generate(left); !result.ok)
        return result;
    const MathValueType type = m_type;
    if (GenerationResult result = generate(right); !result.ok)
        return result;
    // Operands are not merged here. Int and UInt may mix without conversion, and the result takes
    // the left operand's type.
    if (type == MathValueType::Real || m_type == MathValueType::Real)
        return genFailWithKind("Bitwise operations on floating point values is not supported %0", node);
    switch (node->kind)
    {
    case MathOp::BitAnd:
        m_code.push_back(147);
        break;
    case MathOp::BitOr:
        m_code.push_back(148);
        break;
    case MathOp::BitXor:
        m_code.push_back(149);
        break;
    case MathOp::And:
        m_code.insert(m_code.end(), {147, 97});
        break;
    default:
        m_code.insert(m_code.end(), {148, 97});
        break;
    }
    m_type = type;
    return {};
}

// The result has the left operand's type, which also selects the kind of right shift: arithmetic
// for Int, logical otherwise. Left shifts use one opcode for both.
GenerationResult MathGenerator::generateShift(AstNode* node)
{
    AstNode* left = node->children.at(0);
    AstNode* right = node->children.at(1);
    if (GenerationResult result = generate(left); !result.ok)
        return result;
    const MathValueType type = m_type;
    if (type == MathValueType::Real)
        return genFailWithKind("Shift of floating point values is not supported %0", node);
    const bool leftShift = node->kind == MathOp::ShiftLeft;
    if (genIsLiteral(right))
    {
        // A literal count is stored inside the instruction, so the right node is not generated and
        // nothing is pushed for it.
        const std::uint8_t count = genShiftCount(right);
        m_code.push_back(leftShift                    ? op::ShiftLeftBy
                         : type == MathValueType::Int ? op::ShiftRightArithBy
                                                      : op::ShiftRightBy);
        m_code.push_back(count);
    }
    else
    {
        if (GenerationResult result = generate(right); !result.ok)
            return result;
        // A computed Real count is converted at run time, whereas a literal Real must already be a
        // whole number.
        if (m_type == MathValueType::Real)
            m_code.push_back(op::RealToUInt);
        m_code.push_back(leftShift ? 129 : type == MathValueType::Int ? 130 : 131);
    }
    m_type = type;
    return {};
}

// Emits the datastore read for the channel's own item, followed by its scaling if that isn't the
// identity. Input 0 is the one accepted index.
GenerationResult MathGenerator::generateInput(AstNode* node)
{
    const Item item = m_current ? m_current->item : Item();
    const auto failure = [node]
    {
        return GenerationResult::failure(ulvo::translate("Input variable %0 not handled.")
                                             .arg(ulvo::fromUtf8(std::to_string(node->payload).c_str())));
    };
    if (node->payload != 0 || !item.isAttached() || item.type() == kMgTidChannel ||
        item.type() == kMgTidMathsChannel)
        return failure();
    const MathCompilerDataStoreRead* read = m_compiler.readNamed(m_compiler.dataStoreReadFor(item));
    if (!read)
        return failure();
    read->emit(m_code);
    MathValueType type = read->valueType();
    if (const RationalScaling scaling = rationalScaling(item); !scaling.isIdentity())
    {
        // Scaling works in Real, so the raw value is converted first. m_type isn't set yet, hence
        // the local type.
        toReal(type);
        const Coefficient c[4] = {{nullptr, scaling.p, true},
                                  {nullptr, scaling.q, true},
                                  {nullptr, scaling.r, true},
                                  {nullptr, scaling.s, true}};
        // Passing true matters: the value is already on the stack, and generating this node again
        // would come straight back into this method.
        if (GenerationResult result = generateRational(node, true, c); !result.ok)
            return result;
        type = MathValueType::Real;
    }
    m_type = type;
    return {};
}

// A coefficient without a node is a constant taken from value. Otherwise its expression is
// generated. Both ways leave a Real, as the Real opcodes in generateRational require.
GenerationResult MathGenerator::generateCoefficient(const Coefficient& c)
{
    if (!c.node)
    {
        emitRealLiteral(m_code, c.value);
        return {};
    }
    if (GenerationResult result = generate(c.node); !result.ok)
        return result;
    toReal(m_type);
    return {};
}

// Computes (a*x + b) / (c*x + d) with c[0] to c[3] as a to d, leaving out work for coefficients
// known to be 0 or 1. With 2, 3, 0, 1 and x = 5 it emits 5 * 2 + 3 and stops at 13. m_type is not
// set to the result's type; callers do that.
GenerationResult MathGenerator::generateRational(AstNode* x, bool xEmitted, const Coefficient (&c)[4])
{
    const auto isZero = [](const Coefficient& k) { return k.known && k.value == 0; };
    const auto isOne = [](const Coefficient& k) { return k.known && k.value == 1; };
    if (isZero(c[0]) && isZero(c[1]))
        return genFail("rational1: Can't have zero for both 'a' and 'b' terms");
    if (isZero(c[2]) && isZero(c[3]))
        return genFail("rational1: Can't have zero for both 'c' and 'd' terms");
    if (!xEmitted)
    {
        if (GenerationResult result = generate(x); !result.ok)
            return result;
        toReal(m_type);
    }
    if (!isZero(c[0]))
    {
        // The numerator consumes x, so a copy is kept when the denominator needs it too. If a is
        // known to be zero, x is not consumed and no copy is needed.
        if (!isZero(c[2]))
            m_code.push_back(op::Dup);
        if (!isOne(c[0]))
        {
            if (GenerationResult result = generateCoefficient(c[0]); !result.ok)
                return result;
            // The fixed opcodes are the Real column of genBinaryOpcode: 140 multiplies, 134 adds
            // and 143 divides.
            m_code.push_back(140);
        }
    }
    if (!isZero(c[1]))
    {
        if (GenerationResult result = generateCoefficient(c[1]); !result.ok)
            return result;
        if (!isZero(c[0]))
            m_code.push_back(134);
    }
    // The denominator is known to be 1, so the numerator is already the result.
    if (isZero(c[2]) && isOne(c[3]))
        return {};
    if (!isZero(c[2]))
    {
        // The numerator lies above the saved x at this point. 128 puts x back on top, so that c
        // and d apply to it and the numerator ends up as the dividend.
        m_code.push_back(128);
        if (!isOne(c[2]))
        {
            if (GenerationResult result = generateCoefficient(c[2]); !result.ok)
                return result;
            m_code.push_back(140);
        }
    }
    if (!isZero(c[3]))
    {
        if (GenerationResult result = generateCoefficient(c[3]); !result.ok)
            return result;
        if (!isZero(c[2]))
            m_code.push_back(134);
    }
    m_code.push_back(143);
    return {};
}

// Lays out condition, JumpIfZero, then branch, Nop, Jump, else branch. Both jumps start with a
// one-byte zero offset that is patched once the lengths are known.
GenerationResult MathGenerator::generateIf(AstNode* node)
{
    if (node->children.size() != 3)
        return genFail("if: expected 3 arguments");
    AstNode* thenBranch = node->children[1];
    AstNode* elseBranch = node->children[2];
    if (GenerationResult result = generate(node->children[0]); !result.ok)
        return result;
    const std::size_t testJump = m_code.size();
    m_code.insert(m_code.end(), {op::JumpIfZero, 0});
    if (GenerationResult result = generate(thenBranch); !result.ok)
        return result;
    MathValueType type = m_type;
    const std::size_t placeholder = m_code.size();
    // Reserves room to convert the then value in case the else branch turns out to be Real. It
    // must stay before the Jump, so that it runs on the then path.
    m_code.push_back(op::Nop);
    const std::size_t skipJump = m_code.size();
    m_code.insert(m_code.end(), {op::Jump, 0});
    GenerationResult result = generate(elseBranch);
    // Types are merged before any distance is measured, because this may append a conversion to
    // the else branch.
    if (result.ok)
        result = mergeTypes(type, elseBranch, placeholder);
    if (!result.ok)
        return result;
    // Offsets count from the jump's own opcode. With a 5-byte else branch the skip is 2 + 5 = 7.
    const std::int64_t skip = genSettledOffset(static_cast<std::int64_t>(m_code.size() - skipJump));
    const int skipExtensions = patchSignedVarint(m_code, skipJump + 1, skip);
    // The skip jump is patched first because its extension bytes lie inside the span of the test
    // jump. With testJump 10, skipJump 17 and no extensions the distance is 17 + 2 - 10 = 9, which
    // lands on 19, the first byte of the else branch.
    const std::int64_t test = genSettledOffset(
        static_cast<std::int64_t>(skipJump + 2 + static_cast<std::size_t>(skipExtensions) - testJump));
    patchSignedVarint(m_code, testJump + 1, test);
    m_type = type;
    return {};
}

GenerationResult MathGenerator::generateMinMax(AstNode* node, bool isMin)
{
    if (node->children.size() != 2)
        return genFail(isMin ? "min: expected 2 arguments" : "max: expected 2 arguments");
    AstNode* left = node->children[0];
    AstNode* right = node->children[1];
    if (GenerationResult result = generate(left); !result.ok)
        return result;
    MathValueType type = m_type;
    const std::size_t split = m_code.size();
    if (GenerationResult result = generate(right); !result.ok)
        return result;
    if (GenerationResult result = mergeTypes(type, right, split); !result.ok)
        return result;
    // After merging, the type column is added to 160 for min or 163 for max, so max of an Int and
    // a UInt gives 164.
    m_code.push_back(static_cast<std::uint8_t>((isMin ? 160 : 163) + genTypeColumn(type)));
    m_type = type;
    return {};
}

// Picks the built-in by name and checks argument counts and types before emitting its opcode.
// Names that match nothing reach the failure at the end.
GenerationResult MathGenerator::generateCall(AstNode* node)
{
    using namespace std::literals;
    const ulvo::String& name = node->name;
    // Compared as plain wide text, length first.
    const std::wstring_view called(name.wx_str(), name.length());
    const std::size_t arguments = node->children.size();
    // Checks for exactly one argument and generates it, leaving its type in m_type for the checks
    // that follow.
    const auto single = [&](const char* countError) -> GenerationResult
    {
        if (arguments != 1)
            return genFail(countError);
        return generate(node->children[0]);
    };
    // Function tables and datastore reads are named "__ft_N" and "__dsr_N".
    const bool registered = name.length() > 2 && name[0] == L'_' && name[1] == L'_';
    if (const MathCompilerFunctionTable* table = registered ? m_compiler.tableNamed(name) : nullptr)
    {
        if (GenerationResult result = single("function table: expected an input"); !result.ok)
            return result;
        // The lookup receives the input's type and returns the type of its own result, which
        // replaces it.
        m_type = table->emitLookup(m_type, m_code);
        return {};
    }
    if (const MathCompilerDataStoreRead* read = registered ? m_compiler.readNamed(name) : nullptr)
    {
        read->emit(m_code);
        m_type = read->valueType();
        return {};
    }
    if (called == L"abs"sv)
    {
        if (GenerationResult result = single("abs: expected 1 argument"); !result.ok)
            return result;
        if (m_type == MathValueType::UInt)
            return genFail("abs() called on unsigned value");
        m_code.push_back(m_type == MathValueType::Real ? 83 : 82);
        return {};
    }
    if (called == L"min"sv || called == L"max"sv)
        return generateMinMax(node, called == L"min"sv);
    if (called == L"floor"sv || called == L"ceil"sv || called == L"frac"sv)
    {
        const std::string which = ulvo::toUtf8(name);
        if (GenerationResult result = single((which + ": expected 1 argument").c_str()); !result.ok)
            return result;
        // These three accept Real only and also stay Real: floor of 2.5 does not become an Int.
        // Use int() for that.
        if (m_type != MathValueType::Real)
            return genFail((which + "() called on integer value").c_str());
        m_code.push_back(which == "floor" ? 90 : which == "ceil" ? 91 : 92);
        return {};
    }
    if (called == L"raw"sv)
    {
        if (arguments != 1)
            return genFail("raw: expected 1 argument");
        AstNode* argument = node->children[0];
        if (argument->kind != MathOp::ChannelRef && argument->kind != MathOp::RawChannel)
            return genFail("raw() can only be called on channel reference");
        // Both kinds emit the same call in generate(), so this marks the tree without changing the
        // bytes. The check above accepts RawChannel as well, so a second pass from mergeTypes
        // still succeeds.
        argument->kind = MathOp::RawChannel;
        return generate(argument);
    }
    if (called == L"int"sv || called == L"uint"sv || called == L"real"sv)
    {
        const std::string which = ulvo::toUtf8(name);
        if (GenerationResult result = single((which + ": expected 1 argument").c_str()); !result.ok)
            return result;
        if (which == "int")
        {
            // Int and UInt convert into each other by relabelling alone; just a Real needs an
            // instruction.
            if (m_type == MathValueType::Real)
                m_code.push_back(op::RealToInt);
            m_type = MathValueType::Int;
        }
        else if (which == "uint")
        {
            if (m_type == MathValueType::Real)
                m_code.push_back(op::RealToUInt);
            m_type = MathValueType::UInt;
        }
        else
        {
            toReal(m_type);
            m_type = MathValueType::Real;
        }
        return {};
    }
    if (called == L"sgn"sv)
    {
        if (arguments != 1)
            return genFailWithKind("Call not supported: %0", node);
        if (GenerationResult result = generate(node->children[0]); !result.ok)
            return result;
        if (m_type == MathValueType::UInt)
            return genFailWithKind("sgn() on unsigned value: %0", node);
        m_code.push_back(m_type == MathValueType::Real ? 99 : 98);
        // The sign is an Int even for a Real argument, so later arithmetic picks integer opcodes.
        m_type = MathValueType::Int;
        return {};
    }
    if (called == L"if"sv)
        return generateIf(node);
    if (called == L"rational1"sv)
    {
        if (arguments != 5)
            return genFail("rational1: expected 5 arguments");
        // The first argument is x, the other four are a to d. They carry nodes to generate, not
        // constant values.
        const Coefficient c[4] = {
            {node->children[1]}, {node->children[2]}, {node->children[3]}, {node->children[4]}};
        GenerationResult result = generateRational(node->children[0], false, c);
        // Needed because m_type still holds the type of whichever argument was generated last,
        // before its conversion: an Int literal for d would leave Int here.
        m_type = MathValueType::Real;
        return result;
    }
    return genFailWithKind("Call not supported: %0", node);
}

} // namespace ryn::kps
