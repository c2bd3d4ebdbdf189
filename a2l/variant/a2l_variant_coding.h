/*
 * Models the VARIANT_CODING section of an A2L file as a tree of typed nodes, with VARIANT_CODING
 * at the root holding the lists and single children below it. The node classes share one pattern:
 * a type code, a static layout() and members that receive the node as their parent.
 * Characteristics, criteria and forbidden combinations refer to each other through name text
 * alone, so a criterion that is renamed in one of them has to be renamed in the others as well.
 */
#pragma once
// Variant coding of a module: the criteria an ECU's variants are chosen by, the characteristics
// that differ between variants with their addresses, forbidden combinations and how variant names
// are formed. Names stay as written; nothing resolves them.
#include "a2l_enum.h"
#include "a2l_layout.h"
#include "a2l_table_records.h"

namespace A2L
{

class VAR_ADDRESS : public LaidOut<VAR_ADDRESS, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::VAR_ADDRESS;

    explicit VAR_ADDRESS(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    // Bare numbers without a variant name beside them: which variant an address belongs to follows
    // from its position alone, so the order must be kept.
    List<Integer<unsigned int>> addresses{this};
};

class VAR_CHARACTERISTIC : public LaidOut<VAR_CHARACTERISTIC, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::VAR_CHARACTERISTIC;

    explicit VAR_CHARACTERISTIC(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    // The criteria this characteristic varies with, matched by text against VAR_CRITERION::name.
    List<Identifier> criterionNames{this};
    Ptr<VAR_ADDRESS> address{this};
};

class VAR_MEASUREMENT : public LaidOut<VAR_MEASUREMENT, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::VAR_MEASUREMENT;

    explicit VAR_MEASUREMENT(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
};

class VAR_SELECTION_CHARACTERISTIC : public LaidOut<VAR_SELECTION_CHARACTERISTIC, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::VAR_SELECTION_CHARACTERISTIC;

    explicit VAR_SELECTION_CHARACTERISTIC(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
};

class VAR_CRITERION : public LaidOut<VAR_CRITERION, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::VAR_CRITERION;

    explicit VAR_CRITERION(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier name{this};
    String longIdentifier{this};
    // The values the criterion can take; CRITERION::value in a forbidden combination names one of
    // them.
    List<Identifier> valueNames{this};
    Ptr<VAR_MEASUREMENT> measurement{this};
    Ptr<VAR_SELECTION_CHARACTERISTIC> selectionCharacteristic{this};
};

class VAR_FORBIDDEN_COMB : public LaidOut<VAR_FORBIDDEN_COMB, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::VAR_FORBIDDEN_COMB;

    // One criterion and its value; both names have the combination block as parent.
    class CRITERION : public TableRecord<CRITERION>
    {
    public:
        static constexpr std::uint16_t kTypeCode = Code::VAR_FORBIDDEN_COMB_CRITERION;

        explicit CRITERION(Object* parent) : TableRecord(parent) {}
        static const Layout& layout();

        // A default member initialiser does not see constructor parameters, so `parent` here is
        // the member inherited from the base, which is set before these fields are built. Writing
        // `this`, as the other classes do, would make the record itself the parent.
        Identifier name{parent};
        Identifier value{parent};
    };

    explicit VAR_FORBIDDEN_COMB(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    // The pairs count together: with (Gear, Manual) and (Body, Sedan) listed, only variants where
    // both hold are forbidden, not every variant with a manual gear.
    List<CRITERION> combination{this};
};

class VAR_NAMING : public LaidOut<VAR_NAMING, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::VAR_NAMING;

    explicit VAR_NAMING(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    VAR_NAMING_Tag scheme{this};
};

class VAR_SEPARATOR : public LaidOut<VAR_SEPARATOR, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::VAR_SEPARATOR;

    explicit VAR_SEPARATOR(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String separator{this};
};

class VARIANT_CODING : public LaidOut<VARIANT_CODING, Block>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::VARIANT_CODING;

    explicit VARIANT_CODING(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    List<VAR_CHARACTERISTIC> characteristics{this};
    List<VAR_CRITERION> criteria{this};
    List<VAR_FORBIDDEN_COMB> forbiddenCombinations{this};
    Ptr<VAR_NAMING> naming{this};
    Ptr<VAR_SEPARATOR> separator{this};
};

} // namespace A2L
