/*
 * Holds the parsed content of groups, functions and frames as typed fields, which the matching
 * layout() functions tie to their keywords. Every field receives its owner as parent through
 * {this}. Links to other objects are kept as names, so following a group to its subgroups takes a
 * lookup by name elsewhere.
 */
#pragma once
// The structuring blocks of a module: groups of objects, functional units and measurement frames,
// with the keywords that only stand inside them.
#include "a2l_annotation.h"
#include "a2l_if_data.h"
#include "a2l_layout.h"
#include "a2l_name_lists.h"

namespace A2L
{

// Has no values and so no layout: the keyword's presence is all it says.
class ROOT : public Flag
{
public:
    static constexpr std::uint16_t kTypeCode = Code::ROOT;

    explicit ROOT(Object* parent) : Flag(parent, typeField(kTypeCode)) {}
};

class FUNCTION_VERSION : public LaidOut<FUNCTION_VERSION, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::FUNCTION_VERSION;

    explicit FUNCTION_VERSION(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String version{this};
};

// Names a function by identifier only; the FUNCTION object itself is not linked.
class AR_PROTOTYPE_OF : public LaidOut<AR_PROTOTYPE_OF, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::AR_PROTOTYPE_OF;

    explicit AR_PROTOTYPE_OF(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier functionName{this};
};

// Stands inside FUNCTION and carries the component type as a string, with the prototype reference
// as a keyword of its own.
class AR_COMPONENT : public LaidOut<AR_COMPONENT, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::AR_COMPONENT;

    explicit AR_COMPONENT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String componentType{this};
    Ptr<AR_PROTOTYPE_OF> prototypeOf{this};
};

// The hierarchy is spread over the groups: each one lists the names of its children in subGroup
// and has no link to its own parent group.
class GROUP : public LaidOut<GROUP, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::GROUP;

    explicit GROUP(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    // A list, as the block can carry several annotations; the Ptr fields below hold a single
    // object each.
    List<ANNOTATION> annotation{this};
    Ptr<FUNCTION_LIST> functionList{this};
    List<IF_DATA> ifData{this};
    Ptr<REF_CHARACTERISTIC> refCharacteristic{this};
    Ptr<REF_MEASUREMENT> refMeasurement{this};
    Ptr<ROOT> root{this};
    Ptr<SUB_GROUP> subGroup{this};
};

// Keeps defined and referenced characteristics apart, and splits measurements into input, local
// and output lists. Nested functions are names in subFunction, not FUNCTION objects.
class FUNCTION : public LaidOut<FUNCTION, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::FUNCTION;

    explicit FUNCTION(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    List<ANNOTATION> annotation{this};
    Ptr<AR_COMPONENT> arComponent{this};
    Ptr<DEF_CHARACTERISTIC> defCharacteristic{this};
    Ptr<FUNCTION_VERSION> functionVersion{this};
    List<IF_DATA> ifData{this};
    Ptr<IN_MEASUREMENT> inMeasurement{this};
    Ptr<LOC_MEASUREMENT> locMeasurement{this};
    Ptr<OUT_MEASUREMENT> outMeasurement{this};
    // The same class that GROUP uses, so a change to it affects both blocks.
    Ptr<REF_CHARACTERISTIC> refCharacteristic{this};
    Ptr<SUB_FUNCTION> subFunction{this};
};

class FRAME : public LaidOut<FRAME, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::FRAME;

    explicit FRAME(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    // An unsigned short, so 65535 is the largest value where that type has 16 bits; the rate below
    // uses the wider unsigned int.
    Integer<unsigned short> scalingUnit{this};
    Integer<unsigned int> rate{this};
    Ptr<FRAME_MEASUREMENT> frameMeasurement{this};
    List<IF_DATA> ifData{this};
};

} // namespace A2L
