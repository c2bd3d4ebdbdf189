/*
 * Checks function records as plain values and as archived XML, then the list model that resolves a
 * name and an argument count to one record. Two helpers carry a record to XML text and back under
 * the same element name, so the round trip needs no file. The model tests query the built-in table
 * directly, or append records to a copy of it or to an empty model. They compare pointers or
 * signatures to tell which of several records of one name won the lookup.
 */
#include "maths_builtinfunctions.h"
#include "maths_functionmodel.h"

#include "ulvo_archivexml.h"

#include <gtest/gtest.h>

namespace
{

using ryn::ConstMathFunctionModel;
using ryn::MathFunction;
using ryn::MathFunctionLookupReport;

// The signature ends in a literal "(...)", so a record made here can be told from a built-in of
// the same name: "sqrt(...)" against "sqrt(x)". The result is const; a test that has to change a
// record builds its own.
ulvo::RCPtrConst<MathFunction> sharedMathFunction(const ulvo::String& name, std::int32_t arity)
{
    return ulvo::RCPtrConst<MathFunction>(new MathFunction(name, name + "(...)", nullptr, arity, "help"));
}

TEST(MathFunction, ConstructionMakesANewUuidWhileCopiesKeepItAndShareTheTable)
{
    const MathFunction plain;
    const MathFunction other;
    EXPECT_FALSE(plain.uuid.isNil());
    EXPECT_NE(plain.uuid, other.uuid);
    EXPECT_TRUE(plain.enabled);
    EXPECT_EQ(plain.implementation, nullptr);

    MathFunction tabled("boost", "boost(x,y)", nullptr, 2, MathFunction::NeedsHistory, "User Lookup Table");
    tabled.lookupTable = new ryn::MathLookupTable;
    const MathFunction copy(tabled);
    EXPECT_EQ(copy.uuid, tabled.uuid);
    EXPECT_EQ(copy.lookupTable, tabled.lookupTable);
    // Two references to one table: the original's and the copy's. A deep copy would leave the
    // count at 1.
    EXPECT_EQ(tabled.lookupTable->refCount(), 2);
    EXPECT_EQ(copy.flags, MathFunction::NeedsHistory);
    EXPECT_FALSE(copy.isPure());
    // Equal arguments don't make an equal identity. The constructor draws a new uuid, and only
    // copying carries one over.
    EXPECT_NE(MathFunction(tabled.name, tabled.spec, nullptr, 2, tabled.description).uuid, tabled.uuid);
}

// The child element entered here has to have the same name as in loadMathFunction, which reads
// this text back.
ulvo::String archivedMathFunction(MathFunction& function)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"function");
    function.serialize(out);
    out.leaveChild();
    ulvo::String xml;
    out.toString(xml, false);
    return xml;
}

void loadMathFunction(const ulvo::String& xml, MathFunction& function)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    in.enterChild(L"function");
    function.serialize(in);
    in.leaveChild();
}

// The record is a copy of a built-in, so disabling it leaves the shared table alone. False is the
// telling value for the flag: a new record starts enabled, so a flag lost on the way would read
// back as true.
TEST(MathFunction, ArchiveRoundTripKeepsEveryFieldButTheImplementation)
{
    MathFunction saved = ryn::builtinMathFunctionAt(1);
    saved.enabled = false;
    const ulvo::String xml = archivedMathFunction(saved);
    EXPECT_NE(xml.find(ulvo::uuidToString(saved.uuid)), ulvo::String::npos);
    EXPECT_EQ(xml.find(L"lut"), ulvo::String::npos);

    MathFunction read;
    loadMathFunction(xml, read);
    EXPECT_EQ(read.name, L"sin");
    EXPECT_EQ(read.uuid, saved.uuid);
    EXPECT_EQ(read.arity, 1);
    EXPECT_EQ(read.spec, L"sin(x)");
    EXPECT_EQ(read.description, saved.description);
    EXPECT_FALSE(read.enabled);
    EXPECT_EQ(read.implementation, nullptr);
    EXPECT_EQ(read.lookupTable, nullptr);
}

// Both loads go into one record. The second text has no arity, so the 3 from the first load has to
// survive while the name changes to "g": a missing attribute leaves the field as it was.
TEST(MathFunction, LoadingABadOrMissingUuidKeepsTheRecordsOwn)
{
    MathFunction read;
    const ulvo::Uuid own = read.uuid;
    loadMathFunction(L"<function name=\"f\" uuid=\"not-a-uuid\" arity=\"3\"/>", read);
    EXPECT_EQ(read.uuid, own);
    EXPECT_EQ(read.arity, 3);
    loadMathFunction(L"<function name=\"g\"/>", read);
    EXPECT_EQ(read.uuid, own);
    EXPECT_EQ(read.name, L"g");
    EXPECT_EQ(read.arity, 3);
}

TEST(MathFunctionModel, LookupByNameAndCountReportsTheAritiesOfTheName)
{
    const auto model = ryn::builtinMathFunctionModel();
    struct Case
    {
        const wchar_t* name;
        std::int32_t count;
        // Where a signature is given, the loop skips the report, so the last three columns count
        // only for failed lookups.
        const wchar_t* found; // spec, or null
        bool nameNotFound;
        std::int32_t smallest;
        std::int32_t largest;
    };
    // With a known name but a wrong count, the report gives the range of arities the name has:
    // "filter_bp" with 2 arguments fails and reports 3 to 4. "max" takes 0 as well as 9 arguments,
    // and "Abs" is unknown because names are matched by case.
    const Case cases[] = {
        {L"sqrt", 1, L"sqrt(x)", false, 0, 0},
        {L"prev", 2, nullptr, false, 0, 1},
        {L"sqrt", 2, nullptr, false, 1, 1},
        {L"filter_bp", 2, nullptr, false, 3, 4},
        {L"max", 0, L"max(x1 [, x2...,xN])", false, 0, 0},
        {L"max", 9, L"max(x1 [, x2...,xN])", false, 0, 0},
        {L"mask", 2, L"mask(nbits,shl)", false, 0, 0},
        {L"Abs", 1, nullptr, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ulvo::String(c.name));
        MathFunctionLookupReport report;
        const MathFunction* function = model->findFunction(c.name, c.count, &report);
        if (c.found)
        {
            ASSERT_NE(function, nullptr);
            EXPECT_EQ(function->spec, c.found);
            continue;
        }
        EXPECT_EQ(function, nullptr);
        EXPECT_EQ(report.nameNotFound, c.nameNotFound);
        if (!c.nameNotFound)
        {
            EXPECT_EQ(report.smallestArity, c.smallest);
            EXPECT_EQ(report.largestArity, c.largest);
        }
    }
}

// The first appended record sits at index kBuiltinMathFunctionCount. The user's "sqrt" with 2
// arguments is found there, but the one with 1 argument loses to the built-in of the same arity.
TEST(MathFunctionModel, UserFunctionsFollowTheBuiltinsAndDisabledOnesAreInvisible)
{
    ConstMathFunctionModel model(*ryn::builtinMathFunctionModel());
    model.append(sharedMathFunction("sqrt", 2));
    model.append(sharedMathFunction("sqrt", 1));
    ulvo::RCPtr<MathFunction> hidden(new MathFunction("hidden", "hidden()", nullptr, 0, "help"));
    hidden->enabled = false;
    model.append(hidden);
    model.append(sharedMathFunction("spread", -1));
    model.append(sharedMathFunction("spread", -1));

    EXPECT_EQ(model.findFunction("sqrt", 2), model.element(ryn::kBuiltinMathFunctionCount).get());
    EXPECT_EQ(model.findFunction("sqrt", 1)->spec, L"sqrt(x)");
    MathFunctionLookupReport report;
    EXPECT_EQ(model.findFunction("hidden", 0, &report), nullptr);
    // A disabled record is reported like a name that doesn't exist, not like a wrong count.
    EXPECT_TRUE(report.nameNotFound);
    // A later variadic record of the same name replaces an earlier one.
    EXPECT_EQ(model.findFunction("spread", 3), model.element(model.count() - 1).get());
}

TEST(MathFunctionModel, TextsFindAndSortUseSignatureAndHelp)
{
    ConstMathFunctionModel model;
    model.append(sharedMathFunction("abs", 1));
    model.append(ulvo::RCPtrConst<MathFunction>(new ryn::MathFunction(ryn::builtinMathFunctionAt(1))));
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.text(ulvo::ModelIndex(1, 0), ulvo::RoleText), L"sin(x)");
    EXPECT_EQ(model.text(ulvo::ModelIndex(1, 0), ulvo::RoleToolTip),
              L"Returns the sine of the angle 'x' radians.");
    EXPECT_EQ(model.text(ulvo::ModelIndex(1, 0), 40), L"");
    // Row 2 is one past the end; it gives an empty text, as the unhandled role above does.
    EXPECT_EQ(model.text(ulvo::ModelIndex(2, 0), ulvo::RoleText), L"");
    EXPECT_EQ(model.find("ABS(...)", ulvo::RoleText, false).row(), 0);
    EXPECT_FALSE(model.find("ABS(...)", ulvo::RoleText, true).isValid());

    ulvo::ModelRowMap rows;
    rows.resize(2);
    rows[0] = 0;
    rows[1] = 1;
    // The sort reorders the row map and not the model: rows[0] becomes 1 because "sin(x)" comes
    // before "abs(...)" in descending order.
    model.sort(nullptr, rows, 0, ulvo::ModelSortMode::Descending);
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 0);
}

} // namespace
