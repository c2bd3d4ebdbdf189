#pragma once
// The steps of linking a program to channels, shared by the files that implement them.
#include "maths_linker.h"

#include "ulvo_unitdefinition.h"

#include <array>

namespace ryn
{

class MathProgramLinker
{
public:
    MathProgramLinker(MathProgram& program, MathChannelLink& link) : m_program(program), m_link(link) {}

    bool bindChannels();
    void alignLayers();
    void resampleIfAsked();
    void chooseTimeBaseIfNeeded();
    void convertUnits();
    void readConstantChannels();

private:
    bool bindChannelReference(MathInstruction& instruction);
    void considerTimeBase(ChannelSampleReader& reader);
    void noteFunctionFlags(std::int32_t functionFlags);
    const ulvo::units::UnitDefinition* unitOfReader(ChannelSampleReader& reader) const;
    std::vector<const ulvo::units::UnitDefinition*> unitsOfReference(const MathInstruction& instruction);
    // Factor and offset from `source` to `target`; 1 and 0 without a source unit.
    std::array<double, 2> conversion(const ulvo::units::UnitDefinition* source,
                                     const ulvo::units::UnitDefinition& target) const;
    void convertUnitSuffix(MathInstruction& instruction, std::vector<const ulvo::units::UnitDefinition*>& top,
                           bool layered);
    const ulvo::units::UnitSystem& units() const;

    MathProgram& m_program;
    MathChannelLink& m_link;
    ChannelSampleReader* m_candidate = nullptr;
    mutable std::shared_ptr<const ulvo::units::UnitSystem> m_units;
};

} // namespace ryn
