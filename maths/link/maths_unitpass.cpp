// The unit pass of linking: follows the unit each stack value carries and turns every unit suffix
// into a scaling from the unit of the value before it.
#include "maths_linker_internal.h"

#include "log_channelinfo.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

using UnitEntry = std::vector<const ulvo::units::UnitDefinition*>;

// Operators with two operands whose result may still carry a unit, as mergeUnitEntries decides;
// multiplying metres by metres keeps metres here.
bool isUnitMergingOp(MathOp kind)
{
    switch (kind)
    {
    case MathOp::Add:
    case MathOp::Subtract:
    case MathOp::Multiply:
    case MathOp::Divide:
    case MathOp::ShiftLeft:
    case MathOp::ShiftRight:
    case MathOp::Power:
    case MathOp::BitAnd:
    case MathOp::BitOr:
    case MathOp::BitXor:
        return true;
    default:
        return false;
    }
}

// Operators that take two values and leave one without a unit. The number ranges follow the values
// of MathOp, so renumbering that enum means changing them here and in isUnitKeepingOp.
bool isUnitDroppingOp(MathOp kind)
{
    const auto code = static_cast<std::int32_t>(kind);
    return kind == MathOp::Modulo || kind == MathOp::And || kind == MathOp::Or ||
           (code >= 19 && code <= 24) || (code >= 38 && code <= 48);
}

// Operators that leave the depth of the unit stack and its top entry as they are.
bool isUnitKeepingOp(MathOp kind)
{
    const auto code = static_cast<std::int32_t>(kind);
    return (code >= 3 && code <= 5) || (code >= 34 && code <= 37) || kind == MathOp::ScaleUnits ||
           kind == MathOp::ScaleUnitsByLayer || kind == MathOp::EndLayer || kind == MathOp::EndOfProgram;
}

// The same unit stays, a unit and none give the unit, any other difference gives none throughout.
UnitEntry mergeUnitEntries(const UnitEntry& a, const UnitEntry& b)
{
    UnitEntry merged(a.size(), nullptr);
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        // Units are compared by address, so both entries must come from the same unit system. With
        // two layers, {m, none} and {m, s} merge to {m, s}, while {m, m} and {m, s} lose the unit
        // on both layers.
        if (a[i] && b[i] && a[i] != b[i])
            return UnitEntry(a.size(), nullptr);
        merged[i] = a[i] ? a[i] : b[i];
    }
    return merged;
}

// Mirrors the machine's value stack with units in place of values. An entry has one slot per
// layer, or a single slot in a program without layers, and null means no unit. Taking from an
// empty stack raises an error instead of reading past it.
class UnitStack
{
public:
    explicit UnitStack(std::size_t width) : m_width(width) {}

    void push(UnitEntry entry) { m_entries.push_back(std::move(entry)); }
    void pushNone() { m_entries.emplace_back(m_width, nullptr); }
    UnitEntry pop()
    {
        if (m_entries.empty())
            throw MathVMException(ulvo::translate("Unhandled Instruction."));
        UnitEntry entry = std::move(m_entries.back());
        m_entries.pop_back();
        return entry;
    }
    void drop(std::size_t count)
    {
        // Goes through pop, so dropping more than is there raises the same error.
        for (std::size_t i = 0; i < count; ++i)
            pop();
    }
    UnitEntry& top()
    {
        if (m_entries.empty())
            throw MathVMException(ulvo::translate("Unhandled Instruction."));
        return m_entries.back();
    }

private:
    std::size_t m_width;
    std::vector<UnitEntry> m_entries;
};

} // namespace

// Loads the unit system on first use and keeps it: the program's own model if it has one, else a
// default. m_units also keeps alive the definitions that the stack points to.
const ulvo::units::UnitSystem& MathProgramLinker::units() const
{
    if (!m_units)
        m_units = m_program.unitsModel();
    if (!m_units)
        m_units = ulvo::units::makeUnitSystem();
    return *m_units;
}

const ulvo::units::UnitDefinition* MathProgramLinker::unitOfReader(ChannelSampleReader& reader) const
{
    const LogChannelInfoPtr info = reader.channel() ? reader.channel()->getInfo() : nullptr;
    if (!info || !info->effectiveUnits().isSet())
        return nullptr;
    return units().findUnit(info->effectiveUnits());
}

std::array<double, 2> MathProgramLinker::conversion(const ulvo::units::UnitDefinition* source,
                                                    const ulvo::units::UnitDefinition& target) const
{
    if (!source)
        return {1.0, 0.0};
    // Tested ahead of the conversion, so that a unit without a scaling gets its own message and
    // not the one about quantities.
    if (source->m == 0.0)
        throw MathVMException(
            ulvo::translate(
                "Cannot convert from [%0] to [%1].  Source unit scaling is not defined in this project.")
                .arg(source->id.unit)
                .arg(target.id.unit));
    ulvo::units::LinearMap map;
    if (source->id.quantity != target.id.quantity || !units().convert(source->id, target.id, map))
        throw MathVMException(ulvo::translate("Cannot convert between quantities: [%0] and [%1]")
                                  .arg(source->id.quantity)
                                  .arg(target.id.quantity));
    return {map.m, map.c};
}

UnitEntry MathProgramLinker::unitsOfReference(const MathInstruction& instruction)
{
    if (instruction.kind == MathOp::Channel)
        return UnitEntry(1, unitOfReader(*reinterpret_cast<ChannelSampleReader*>(instruction.payload)));
    // Each layer's own channel of that name, with its own unit.
    UnitEntry entry;
    // Selecting a layer changes the link's state, so layer 0 is selected again afterwards, as
    // bindChannels left it.
    for (std::int32_t layer = 0; layer < m_link.layerCount(); ++layer)
    {
        m_link.selectLayer(layer);
        entry.push_back(unitOfReader(m_link.channelInLayer(instruction.payload)));
    }
    m_link.selectLayer(0);
    return entry;
}

// Walks the instructions in order and does to the unit stack what each one does to the value
// stack. For a speed in km/h followed by the suffix m/s, the channel pushes km/h; the suffix then
// becomes a scaling by about 0.2778 and the top entry becomes m/s.
void MathProgramLinker::convertUnits()
{
    const bool layered = m_program.usesLayers();
    UnitStack stack(layered ? static_cast<std::size_t>(m_link.layerCount()) : 1);
    for (MathInstruction& instruction : m_program.instructions())
    {
        const MathOp kind = instruction.kind;
        if (kind == MathOp::ChannelRef || kind == MathOp::Channel)
            stack.push(unitsOfReference(instruction));
        else if (kind == MathOp::Int || kind == MathOp::UInt || kind == MathOp::Real ||
                 kind == MathOp::Variable || kind == MathOp::Argument)
            stack.pushNone();
        else if (kind == MathOp::Call)
        {
            // extra holds the number of arguments; they all go, and the result has no unit.
            stack.drop(static_cast<std::uint32_t>(instruction.extra));
            stack.pushNone();
        }
        else if (isUnitMergingOp(kind))
        {
            const UnitEntry b = stack.pop();
            // The left operand's entry is overwritten in place, so two entries become one.
            stack.top() = mergeUnitEntries(stack.top(), b);
        }
        else if (isUnitDroppingOp(kind))
        {
            stack.drop(2);
            stack.pushNone();
        }
        else if (kind == MathOp::BeginLayer)
            stack.drop(1);
        else if (kind == MathOp::Units)
            convertUnitSuffix(instruction, stack.top(), layered);
        else if (kind == MathOp::CompileError)
            throw MathVMException(m_program.compileError(instruction.payload).message);
        else if (!isUnitKeepingOp(kind))
            throw MathVMException(ulvo::translate("Unhandled Instruction."));
    }
}

void MathProgramLinker::convertUnitSuffix(MathInstruction& instruction, UnitEntry& top, bool layered)
{
    // The payload is an index into the unit texts until it is overwritten below with the address
    // of a conversion.
    const ulvo::String& text = m_program.unitTexts().at(instruction.payload);
    const ulvo::units::UnitDefinition* target = units().findUnit(ulvo::units::UnitID(text));
    if (!target)
        throw MathVMException(ulvo::translate("Invalid Unit Reference [%0]").arg(text));
    if (layered)
    {
        // Factor and offset alternate, layer by layer: two layers give four numbers, with those of
        // layer 1 at positions 2 and 3, counting from 0. A layer without a unit adds 1 and 0.
        std::vector<double> pairs;
        for (const ulvo::units::UnitDefinition* source : top)
        {
            const std::array<double, 2> pair = conversion(source, *target);
            pairs.insert(pairs.end(), pair.begin(), pair.end());
        }
        instruction.kind = MathOp::ScaleUnitsByLayer;
        instruction.payload = reinterpret_cast<std::uint64_t>(m_program.addLayerConversions(pairs));
    }
    else
    {
        // Without a source unit the suffix only labels the value.
        const ulvo::units::UnitDefinition* source = top.at(0);
        instruction.kind = MathOp::ScaleUnits;
        // A payload of 0 stands for no conversion.
        instruction.payload = 0;
        if (source)
        {
            const std::array<double, 2> pair = conversion(source, *target);
            instruction.payload =
                reinterpret_cast<std::uint64_t>(m_program.addUnitConversion(pair[0], pair[1]));
        }
    }
    // A second suffix on the same value thus converts from this unit, not from the channel's.
    top.assign(top.size(), target);
}

} // namespace ryn
