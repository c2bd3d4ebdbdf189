/*
 * Models the upper levels of the description as a tree in which a project owns its modules and a
 * module owns its lists. Lookups start here: conversionMethodOf climbs the parents from a
 * measurement to its MODULE, and findCompuMethod then searches that module's list. Loading a file
 * again destroys the whole tree, so references into it do not survive a second load.
 */
#pragma once
// The top of an A2L description: the project with its header and its modules, each module
// holding every description list of one ECU.
#include "a2l_a2ml.h"
#include "a2l_blob.h"
#include "a2l_compu_method.h"
#include "a2l_compu_tabs.h"
#include "a2l_groups.h"
#include "a2l_instance.h"
#include "a2l_mod_par.h"
#include "a2l_record_layout.h"
#include "a2l_transformer.h"
#include "a2l_typedefs.h"
#include "a2l_units.h"
#include "a2l_user_rights.h"
#include "a2l_variant_coding.h"

namespace A2L
{

// Has to come before HEADER, which holds a Ptr to it. The value is an Identifier, not an integer.
A2L_SINGLE_VALUE_KEYWORD(PROJECT_NO, Identifier)

class HEADER : public LaidOut<HEADER, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::HEADER;

    explicit HEADER(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String comment{this};
    Ptr<PROJECT_NO> projectNo{this};
    Ptr<VERSION> version{this};
};

class MODULE : public LaidOut<MODULE, Block>
{
public:
    // Compared with the low 16 bits of Object::type to recognise a module while climbing the
    // parents.
    static constexpr std::uint16_t kTypeCode = Code::MODULE;

    explicit MODULE(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    Ptr<A2ML> a2ml{this};
    List<AXIS_PTS> axisPts{this};
    List<BLOB> blobs{this};
    List<CHARACTERISTIC> characteristics{this};
    // Searched from the front by findCompuMethod, so of two methods with the same name the first
    // one wins.
    List<COMPU_METHOD> compuMethods{this};
    List<COMPU_TAB> compuTabs{this};
    List<COMPU_VTAB> compuVtabs{this};
    List<COMPU_VTAB_RANGE> compuVtabRanges{this};
    List<FRAME> frames{this};
    List<FUNCTION> functions{this};
    List<GROUP> groups{this};
    List<IF_DATA> ifData{this};
    List<INSTANCE> instances{this};
    List<MEASUREMENT> measurements{this};
    Ptr<MOD_COMMON> modCommon{this};
    Ptr<MOD_PAR> modPar{this};
    List<RECORD_LAYOUT> recordLayouts{this};
    List<TRANSFORMER> transformers{this};
    List<TYPEDEF_AXIS> typedefAxes{this};
    List<TYPEDEF_BLOB> typedefBlobs{this};
    List<TYPEDEF_CHARACTERISTIC> typedefCharacteristics{this};
    List<TYPEDEF_MEASUREMENT> typedefMeasurements{this};
    List<TYPEDEF_STRUCTURE> typedefStructures{this};
    List<UNIT> units{this};
    List<USER_RIGHTS> userRights{this};
    Ptr<VARIANT_CODING> variantCoding{this};
};

class PROJECT : public LaidOut<PROJECT, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::PROJECT;

    explicit PROJECT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    // A view and not a copy: take a string from it if the name must outlive the project.
    std::string_view projectName() const { return name.text(); }
    // Indexes for module() run from 0 to this count minus one.
    std::size_t moduleCount() const { return modules.size(); }
    // NullOptionalError for an empty entry.
    MODULE& module(std::size_t index) const { return modules[index]; }

    Identifier name{this};
    String longIdentifier{this};
    Ptr<HEADER> header{this};
    List<MODULE> modules{this};
};

} // namespace A2L
