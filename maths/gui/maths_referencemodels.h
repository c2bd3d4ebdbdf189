#pragma once
// The rows the maths editor lists and completes from: names, constants with their value texts,
// and units flattened from the units model. Each model answers its display text in the text role
// and its secondary text in the tool-tip role, and sorts by the display text ignoring case.
#include "maths_constant.h"

#include "ulvo_elementmodel.h"
#include "ulvo_unitdefinition.h"

namespace ryn
{

class MathNameTraits : public ulvo::ModelTraits<ulvo::String>
{
public:
    MathNameTraits();
    ulvo::String getDisplayText(const ulvo::String& name, int) const override { return name; }
};

using MathNameModel = ulvo::DequeModel<ulvo::String, MathNameTraits>;

class MathConstantModelTraits : public ulvo::ModelTraits<MathConstant>
{
public:
    MathConstantModelTraits();
    ulvo::String getDisplayText(const MathConstant& constant, int) const override { return constant.name; }
};

using MathConstantModel = ulvo::DequeModel<MathConstant, MathConstantModelTraits>;

// One unit of the units model: its identifier's text form and a copy of its definition.
struct UnitFlatNode
{
    ulvo::String text;
    ulvo::units::UnitDefinition unit;
};

class UnitFlatNodeTraits : public ulvo::ModelTraits<UnitFlatNode>
{
public:
    UnitFlatNodeTraits();
    ulvo::String getDisplayText(const UnitFlatNode& node, int) const override { return node.text; }
};

using UnitFlatNodeModel = ulvo::DequeModel<UnitFlatNode, UnitFlatNodeTraits>;

} // namespace ryn
