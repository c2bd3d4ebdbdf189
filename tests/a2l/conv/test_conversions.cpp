/*
 * Checks the conversion rules of A2L: computation methods and their numeric, verbal and range
 * tables. Overloads of convTestSummary turn an object into one line, and convTestExpectParses
 * compares that line and the diagnostic codes for a text. The write tests cover unchanged text,
 * changed objects, new objects and the place where an added member goes. An A2lModelText holds the
 * source that an object was parsed from, so changes are written through the same model that did
 * the parse. Two summaries are compared when the layout of the text is not the point.
 */
#include "a2l_compu_method.h"
#include "a2l_compu_tabs.h"
#include "a2l_errors.h"
#include "a2l_model_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

std::string convTestReal(const A2L::Float<double>& value)
{
    // Numbers are printed from their value and not from their source text, so 0x10 appears as 16
    // in a summary.
    return A2L::shortestRealText(value.value);
}

// Everything a method holds, as one line, for comparing two parses.
std::string convTestSummary(const A2L::COMPU_METHOD& method)
{
    std::string text = std::string(method.name.text()) + " \"" + std::string(method.longIdentifier.text()) +
                       "\" " + std::string(method.conversionType.text()) + " \"" +
                       std::string(method.format.text()) + "\" \"" + std::string(method.unit.text()) + "\"";
    // Absent members are skipped entirely. A COEFFS with six zeros therefore still differs from a
    // method without coefficients.
    if (method.coeffs)
    {
        const auto& c = *method.coeffs;
        text += " COEFFS";
        // Pointers are used because a braced list of the values themselves would copy them.
        for (const auto* value : {&c.a, &c.b, &c.c, &c.d, &c.e, &c.f})
            text += " " + convTestReal(*value);
    }
    if (method.coeffsLinear)
        text +=
            " LINEAR " + convTestReal(method.coeffsLinear->a) + " " + convTestReal(method.coeffsLinear->b);
    if (method.compuTabRef)
        text += " TAB " + std::string(method.compuTabRef->tableName.text());
    if (method.formula)
    {
        text += " FORMULA \"" + std::string(method.formula->formula.text()) + "\"";
        // The inverse lives inside the formula object, so it can be reached only after the formula
        // holder has been tested.
        if (method.formula->inverse)
            text += " INV \"" + std::string(method.formula->inverse->formula.text()) + "\"";
    }
    if (method.refUnit)
        text += " UNIT " + std::string(method.refUnit->unitName.text());
    if (method.statusStringRef)
        text += " STATUS " + std::string(method.statusStringRef->tableName.text());
    return text;
}

std::string convTestDefaults(const A2L::Ptr<A2L::DEFAULT_VALUE>& text)
{
    // The leading space lets the result be appended directly, and an absent default leaves the
    // line unchanged. An empty default text would still show as DEFAULT with two quotes.
    return text ? " DEFAULT \"" + std::string(text->text.text()) + "\"" : "";
}

std::string convTestSummary(const A2L::COMPU_TAB& table)
{
    // The declared count is printed beside the records that were really read, because the parser
    // does not make them agree. A declared 1 with four pairs gives "1: 1/10 2/20 3/30 4/40".
    std::string text = std::string(table.name.text()) + " " + std::string(table.conversionType.text()) + " " +
                       std::to_string(table.count.value) + ":";
    for (std::size_t i = 0; i < table.values.size(); ++i)
        text += " " + convTestReal(table.values[i].in) + "/" + convTestReal(table.values[i].out);
    text += convTestDefaults(table.defaultValue);
    // This table can carry a text default and a numeric one, so they need different labels.
    if (table.defaultValueNumeric)
        text += " NUMERIC " + convTestReal(table.defaultValueNumeric->value);
    return text;
}

std::string convTestSummary(const A2L::COMPU_VTAB& table)
{
    std::string text = std::string(table.name.text()) + " " + std::string(table.conversionType.text()) + " " +
                       std::to_string(table.count.value) + ":";
    // The quotes around the text make an output that is empty visible, as in 0/"".
    for (std::size_t i = 0; i < table.values.size(); ++i)
        text +=
            " " + convTestReal(table.values[i].in) + "/\"" + std::string(table.values[i].out.text()) + "\"";
    return text + convTestDefaults(table.defaultValue);
}

std::string convTestSummary(const A2L::COMPU_VTAB_RANGE& table)
{
    // Range tables have no conversion type, so the count follows the name directly.
    std::string text = std::string(table.name.text()) + " " + std::to_string(table.count.value) + ":";
    for (std::size_t i = 0; i < table.values.size(); ++i)
    {
        const auto& record = table.values[i];
        text += " " + convTestReal(record.inMin) + ".." + convTestReal(record.inMax) + "/\"" +
                std::string(record.out.text()) + "\"";
    }
    return text + convTestDefaults(table.defaultValue);
}

using ConvTestCase = ulvo::testing::A2lParseCase;

// The lambda resolves convTestSummary by the type of the object, so one template serves the method
// and the three tables.
template<class T>
void convTestExpectParses(const ConvTestCase& c)
{
    ulvo::testing::expectA2lParses<T>(c, [](const T& object) { return convTestSummary(object); });
}

} // namespace

TEST(A2lConversions, MembersAndTypeFields)
{
    A2L::COMPU_METHOD method(nullptr);
    // Compared in full here: an object made on its own has 0xFFFF in the upper half and its own
    // number in the lower half.
    EXPECT_EQ(method.type, 0xFFFF500Cu);
    EXPECT_EQ(method.member(0), &method.name);
    EXPECT_EQ(method.member(4), &method.unit);
    EXPECT_EQ(method.member(5), nullptr);
    EXPECT_EQ(method.member(A2L::kOptionalMember), &method.coeffs);
    EXPECT_EQ(method.member(A2L::kOptionalMember + 4), &method.refUnit);
    EXPECT_EQ(method.member(A2L::kOptionalMember + 5), &method.statusStringRef);
    EXPECT_EQ(method.member(A2L::kOptionalMember + 6), nullptr);
    // A holder combines two numbers. The upper half names what it holds and the lower half is
    // 0x6003, which the formula holder in the next line shares.
    EXPECT_EQ(method.coeffs.type, 0x401B6003u);
    EXPECT_EQ(method.formula.type, 0x50136003u);
    auto& coeffs = method.coeffs.create();
    EXPECT_EQ(coeffs.member(5), &coeffs.f);
    EXPECT_EQ(coeffs.member(6), nullptr);
    // An object made through a holder gets the block around it as its parent, although the method
    // itself has none.
    EXPECT_EQ(coeffs.parent, &method);
    auto& formula = method.formula.create();
    // 0x5013 was in the upper half of the holder's type and is in the lower half of the created
    // object's type.
    EXPECT_EQ(formula.type, 0xFFFF5013u);
    EXPECT_EQ(formula.member(A2L::kOptionalMember), &formula.inverse);
    EXPECT_EQ(formula.member(1), nullptr);

    A2L::COMPU_TAB table(nullptr);
    EXPECT_EQ(table.member(4), &table.values);
    EXPECT_EQ(table.member(A2L::kOptionalMember + 1), &table.defaultValueNumeric);
    // Lists follow the same pattern with 0x6002 in the lower half. Here the upper half is 0x3002,
    // the number that the appended record reports below.
    EXPECT_EQ(table.values.type, 0x30026002u);
    auto& record = table.values.append();
    EXPECT_EQ(record.type, 0xFFFF3002u);
    EXPECT_EQ(record.parent, &table);
    // Not only the record but also the value inside it has the table as parent; the record does
    // not appear in the parent chain.
    EXPECT_EQ(record.out.parent, &table);
    EXPECT_EQ(record.member(1), &record.out);
    // A record has no keyword, so in the text it is nothing more than its bare values in sequence.
    EXPECT_EQ(A2L::keywordText(record.type), "");

    A2L::COMPU_VTAB_RANGE range(nullptr);
    EXPECT_EQ(range.member(3), &range.values);
    EXPECT_EQ(range.member(A2L::kOptionalMember + 1), nullptr);
    EXPECT_EQ(range.values.type, 0x30036002u);
    auto& rangeRecord = range.values.append();
    // A range record has three values, minimum, maximum and text, so the text is member 2 and not
    // 1 as in the other tables.
    EXPECT_EQ(rangeRecord.member(2), &rangeRecord.out);
    A2L::COMPU_VTAB verbal(nullptr);
    EXPECT_EQ(verbal.values.type, 0x30046002u);
}

TEST(A2lConversions, MethodExamples)
{
    // The conversion type is not checked against the members: RAT_FUNC without COEFFS and
    // IDENTICAL with COEFFS both parse without a code. With five coefficients the sixth stays 0
    // and 1001 is raised. FORMULA without /begin raises 1000 and further codes but keeps its text.
    // An unknown keyword such as UNIT_X gives 1001 and 3005, and what was read before it remains.
    const ConvTestCase cases[] = {
        {"/begin COMPU_METHOD CM \"\" RAT_FUNC \"%6.2\" \"km/h\" COEFFS 0 1 0 0 0 1 /end COMPU_METHOD",
         {},
         "CM \"\" RAT_FUNC \"%6.2\" \"km/h\" COEFFS 0 1 0 0 0 1"},
        {"/begin COMPU_METHOD CM \"\" FORM \"\" \"\" STATUS_STRING_REF S /begin FORMULA \"X1*2\" /end "
         "FORMULA "
         "COEFFS 1 2 3 4 5 6 /end COMPU_METHOD",
         {},
         "CM \"\" FORM \"\" \"\" COEFFS 1 2 3 4 5 6 FORMULA \"X1*2\" STATUS S"},
        {"/begin COMPU_METHOD CM \"\" FORM \"\" \"\" /begin FORMULA \"a\" /end FORMULA /begin FORMULA \"b\" "
         "FORMULA_INV \"c\" /end FORMULA /end COMPU_METHOD",
         {3009},
         "CM \"\" FORM \"\" \"\" FORMULA \"a\""},
        {"/begin COMPU_METHOD CM \"\" RAT_FUNC \"\" \"\" /end COMPU_METHOD",
         {},
         "CM \"\" RAT_FUNC \"\" \"\""},
        {"/begin COMPU_METHOD CM \"\" IDENTICAL \"\" \"\" COEFFS 1 2 3 4 5 6 /end COMPU_METHOD",
         {},
         "CM \"\" IDENTICAL \"\" \"\" COEFFS 1 2 3 4 5 6"},
        {"/begin COMPU_METHOD CM \"\" RAT_FUNC \"\" \"\" COEFFS 1 2 3 4 5 /end COMPU_METHOD",
         {1001},
         "CM \"\" RAT_FUNC \"\" \"\" COEFFS 1 2 3 4 5 0"},
        {"/begin COMPU_METHOD CM \"\" LINEAR \"\" \"\" COEFFS_LINEAR 0x10 2",
         {},
         "CM \"\" LINEAR \"\" \"\" LINEAR 16 2"},
        {"/begin COMPU_METHOD CM \"\" LINEAR \"\" \"\" COEFFS_LINEAR 0x10 2\n",
         {1001},
         "CM \"\" LINEAR \"\" \"\" LINEAR 16 2"},
        {"/begin COMPU_METHOD CM \"\" TAB_VERB \"\" \"\" REF_UNIT kmh COMPU_TAB_REF T UNIT_X 1 /end "
         "COMPU_METHOD",
         {1001, 3005},
         "CM \"\" TAB_VERB \"\" \"\" TAB T UNIT kmh"},
        {"/begin COMPU_METHOD CM \"\" FORM \"\" \"\" FORMULA \"x\" /end FORMULA /end COMPU_METHOD",
         {1000, 1001, 1001},
         "CM \"\" FORM \"\" \"\" FORMULA \"x\""},
        {"/begin COMPU_METHOD CM \"\" FORM \"\" \"\" /begin FORMULA \"x\" FORMULA_INV \"y\" /end FORMULA "
         "/end "
         "COMPU_METHOD",
         {},
         "CM \"\" FORM \"\" \"\" FORMULA \"x\" INV \"y\""},
        {"/begin COMPU_METHOD CM \"\" NOPE \"\" \"\" /end COMPU_METHOD", {2003}, "CM \"\"  \"\" \"\""},
    };
    // With the unknown type NOPE the summary has two spaces in a row, because the type text
    // between them is empty.
    for (const auto& c : cases)
        convTestExpectParses<A2L::COMPU_METHOD>(c);
}

TEST(A2lConversions, TableExamples)
{
    // The count does not limit the records: 1 accepts four pairs, and 70000 raises 4003 and
    // becomes 0 while the pair after it is still read. An odd number of values leaves a last
    // record with output 0, as in 2/0. Records must come before the optional members, so numbers
    // after DEFAULT_VALUE raise 1001.
    const ConvTestCase tables[] = {
        {"/begin COMPU_TAB T \"\" TAB_INTP 1 1 10 2 20 3 30 4 40 /end COMPU_TAB",
         {},
         "T TAB_INTP 1: 1/10 2/20 3/30 4/40"},
        {"/begin COMPU_TAB T \"\" TAB_NOINTP 0 DEFAULT_VALUE_NUMERIC 0 /end COMPU_TAB",
         {},
         "T TAB_NOINTP 0: NUMERIC 0"},
        {"/begin COMPU_TAB T \"\" TAB_INTP 2 0x1F 1 2 /end COMPU_TAB", {1001}, "T TAB_INTP 2: 31/1 2/0"},
        {"/begin COMPU_TAB T \"\" TAB_INTP 70000 1 2 /end COMPU_TAB", {4003}, "T TAB_INTP 0: 1/2"},
        {"/begin COMPU_TAB T \"\" TAB_INTP 1 DEFAULT_VALUE \"x\" 1 2 /end COMPU_TAB",
         {1001, 1001},
         "T TAB_INTP 1: DEFAULT \"x\""},
        {"/begin COMPU_TAB T \"\" TAB_INTP 1 DEFAULT_VALUE \"x\" DEFAULT_VALUE \"y\" /end COMPU_TAB",
         {3009},
         "T TAB_INTP 1: DEFAULT \"x\""},
    };
    for (const auto& c : tables)
        convTestExpectParses<A2L::COMPU_TAB>(c);

    // A lone 0 before DEFAULT_VALUE makes a record with an empty text, and the default is still
    // read. An unquoted off is not taken as a string: the record stays 0/"" and the pair behind it
    // is lost.
    const ConvTestCase verbal[] = {
        {"/begin COMPU_VTAB V \"\" TAB_VERB 3 0 \"off\" 1 \"on\" /end COMPU_VTAB",
         {},
         "V TAB_VERB 3: 0/\"off\" 1/\"on\""},
        {"/begin COMPU_VTAB V \"\" TAB_VERB 2 0 DEFAULT_VALUE \"d\" /end COMPU_VTAB",
         {1001},
         "V TAB_VERB 2: 0/\"\" DEFAULT \"d\""},
        {"/begin COMPU_VTAB V \"\" TAB_VERB 2 0 off 1 \"on\" /end COMPU_VTAB",
         {1001, 1001, 3005},
         "V TAB_VERB 2: 0/\"\""},
    };
    for (const auto& c : verbal)
        convTestExpectParses<A2L::COMPU_VTAB>(c);

    // Ranges keep their text order and may overlap. 5..9 stands before 0..6 here and raises no
    // code.
    const ConvTestCase ranges[] = {
        {"/begin COMPU_VTAB_RANGE R \"\" 2 5 9 \"b\" 0 6 \"a\" DEFAULT_VALUE \"?\" /end COMPU_VTAB_RANGE",
         {},
         "R 2: 5..9/\"b\" 0..6/\"a\" DEFAULT \"?\""},
        {"/begin COMPU_VTAB_RANGE R \"\" 1 0 1 /end COMPU_VTAB_RANGE", {1001}, "R 1: 0..1/\"\""},
    };
    for (const auto& c : ranges)
        convTestExpectParses<A2L::COMPU_VTAB_RANGE>(c);
}

TEST(A2lConversions, UnchangedBlocksWriteBackInAnyMemberOrder)
{
    // Each entry has a detail that must survive: hexadecimal and exponent notation, a trailing
    // zero, double spaces, both comment styles, and a formula spread over two lines.
    const std::vector<std::string> members = {
        "COEFFS 0 1 0x0A 0 0 1.5e3",
        "COEFFS_LINEAR 2.50 -3",
        "COMPU_TAB_REF Tab /* t */",
        "/begin FORMULA \"X1 * 2\"\n    FORMULA_INV \"X/2\" /end FORMULA",
        "REF_UNIT  km",
        "STATUS_STRING_REF Status // s",
    };
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> order = members;
        std::shuffle(order.begin(), order.end(), random);
        // The size runs from 1 to 6, so here at least one optional member is present in each
        // round.
        order.resize(1 + random() % order.size());
        std::string text = "/begin COMPU_METHOD CM \"long\"\n  RAT_FUNC \"%8.3\" \"\"";
        for (const auto& member : order)
            text += "\n  " + member;
        ulvo::testing::expectA2lWritesBack<A2L::COMPU_METHOD>(text + "\n/end COMPU_METHOD\n");
    }
    // A dropped duplicate keeps its tokens.
    ulvo::testing::A2lModelText model("/begin COMPU_METHOD CM \"\" FORM \"\" \"\" /begin FORMULA \"a\" /end "
                                      "FORMULA /begin FORMULA \"b\" /end FORMULA /end COMPU_METHOD");
    A2L::COMPU_METHOD method(nullptr);
    // The second formula is dropped from the object with a 3009, but its tokens stay in the model,
    // which is why write can still bring it back.
    model.parse(method);
    EXPECT_EQ(model.write(method), "/begin COMPU_METHOD CM \"\" FORM \"\" \"\" /begin FORMULA \"a\" /end "
                                   "FORMULA /begin FORMULA \"b\" /end FORMULA /end COMPU_METHOD");

    // The declared 9 with two records must stay 9; a count worked out from the records would break
    // this. The defaults also stand in the reverse of table order.
    ulvo::testing::expectA2lWritesBack<A2L::COMPU_TAB>(
        "/begin COMPU_TAB T \"\" TAB_INTP 9\n  0x1F 1.0 2 3\n"
        "  DEFAULT_VALUE_NUMERIC 0.50 DEFAULT_VALUE \"d\"\n/end COMPU_TAB");
    ulvo::testing::expectA2lWritesBack<A2L::COMPU_VTAB>(
        "/begin COMPU_VTAB V \"\" TAB_VERB 1 0 \"a\" 1 \"b\"\n"
        "  DEFAULT_VALUE \"d\" /end COMPU_VTAB");
    // A count of 0 with no records and a comment where they would stand.
    ulvo::testing::expectA2lWritesBack<A2L::COMPU_VTAB_RANGE>(
        "/begin COMPU_VTAB_RANGE\n  R \"\"\n  0 /* none */\n"
        "/end COMPU_VTAB_RANGE");
}

TEST(A2lConversions, ChangedBlocksWriteTextThatReadsBackEqual)
{
    // The first text has coefficients but no formula and the second the reverse, so between them
    // both sides of the two tests below are run.
    const std::string methods[] = {
        "/begin COMPU_METHOD CM \"\" RAT_FUNC \"\" \"\"\n  COEFFS 0 1 0 0 0 1\n/end COMPU_METHOD\n",
        "/begin COMPU_METHOD CM \"\" FORM \"\" \"\" STATUS_STRING_REF S /begin FORMULA \"x\" /end FORMULA "
        "/end COMPU_METHOD",
    };
    for (const auto& text : methods)
    {
        ulvo::testing::A2lModelText model(text);
        A2L::COMPU_METHOD method(nullptr);
        model.parse(method);
        // A unit outside plain ASCII has to survive the write and the second parse too.
        method.unit.setText("°C");
        // create() must not be called on a filled holder, so the existing coefficients are changed
        // in place.
        if (!method.coeffs)
            method.coeffs.create();
        method.coeffs->b.value = 0.125;
        // No test of the holder is needed here or for the table reference, inverse and unit below,
        // because neither source text contains them.
        method.coeffsLinear.create().a.value = 1234567.891;
        method.compuTabRef.create().tableName.setText("NewTab");
        if (!method.formula)
            method.formula.create().formula.setText("X1-X2");
        method.formula->inverse.create().formula.setText("sqrt(X)");
        method.refUnit.create().unitName.setText("degC");

        // The layout is left open on purpose: what counts is that the written text parses without
        // a code and gives an equal summary.
        const std::string written = model.write(method);
        ulvo::testing::A2lModelText reread(written);
        A2L::COMPU_METHOD copy(nullptr);
        EXPECT_EQ(reread.parse(copy), 0) << written;
        EXPECT_EQ(convTestSummary(copy), convTestSummary(method)) << written;
        // A second write must give the same text, so writing must not leave behind changes that
        // affect the next one.
        EXPECT_EQ(model.write(method), written);
    }

    ulvo::testing::A2lModelText model("/begin COMPU_VTAB V \"\" TAB_VERB 2 0 \"a\" /end COMPU_VTAB");
    A2L::COMPU_VTAB table(nullptr);
    model.parse(table);
    table.values[0].out.setText("zero");
    // The table declares 2 but was read with one record, so the append brings the real number up
    // to the declared one. The count itself is not touched.
    auto& record = table.values.append();
    record.in.value = -1.5;
    record.out.setText("minus");
    table.defaultValue.create().text.setText("other");
    const std::string written = model.write(table);
    ulvo::testing::A2lModelText reread(written);
    A2L::COMPU_VTAB copy(nullptr);
    EXPECT_EQ(reread.parse(copy), 0) << written;
    // Compared with a fixed string and not with the summary of the source object, so a mistake
    // shared by both objects would show.
    EXPECT_EQ(convTestSummary(copy), "V TAB_VERB 2: 0/\"zero\" -1.5/\"minus\" DEFAULT \"other\"");
}

TEST(A2lConversions, NewObjectsAreLaidOutByKind)
{
    A2L::COMPU_TAB table(nullptr);
    table.name.setText("T");
    table.conversionType.value = 1;
    table.count.value = 2;
    // Records are added in pairs of input and output, 0 to 10 and 1 to 20.
    for (const auto& [in, out] : {std::pair{0.0, 10.0}, std::pair{1.0, 20.0}})
    {
        // append() gives back a reference to the new record, which is filled in place before the
        // next one is added.
        auto& record = table.values.append();
        record.in.value = in;
        record.out.value = out;
    }
    table.defaultValueNumeric.create().value.value = 5;
    ulvo::testing::A2lModelText model;
    // In a record the input stays on the current line and the output starts a new one. That gives
    // "2 0", where 2 is the count and 0 the first input, then "10 1", and then 20.
    EXPECT_EQ(model.write(table), "/begin COMPU_TAB T\n  \"\"\n  TAB_INTP\n  2 0\n  10 1\n  20\n"
                                  "  DEFAULT_VALUE_NUMERIC\n    5\n/end COMPU_TAB");

    A2L::COMPU_VTAB_RANGE range(nullptr);
    range.name.setText("R");
    // The count is left at its default, so a table without records is written with 0.
    range.defaultValue.create().text.setText("d");
    ulvo::testing::A2lModelText rangeModel;
    EXPECT_EQ(rangeModel.write(range),
              "/begin COMPU_VTAB_RANGE\n  R\n  \"\"\n  0\n  DEFAULT_VALUE \"d\"\n/end COMPU_VTAB_RANGE");

    A2L::COMPU_METHOD method(nullptr);
    method.name.setText("CM");
    method.conversionType.value = 4;
    auto& coeffs = method.coeffs.create();
    // The other five coefficients are left at 0 and are still written, because the keyword takes
    // six values.
    coeffs.f.value = 1;
    // Status is created before the formula but comes after it in the table, and the written text
    // follows the table.
    method.statusStringRef.create().tableName.setText("S");
    method.formula.create().formula.setText("X");
    ulvo::testing::A2lModelText methodModel;
    EXPECT_EQ(methodModel.write(method), "/begin COMPU_METHOD CM\n  \"\"\n  RAT_FUNC\n  \"\"\n  \"\"\n"
                                         "  COEFFS 0 0 0 0 0 1\n  /begin FORMULA \"X\"\n  /end FORMULA\n"
                                         "  STATUS_STRING_REF S\n/end COMPU_METHOD");

    // The name is present but the conversion type was not chosen. An enumeration has no default
    // keyword, so write throws.
    A2L::COMPU_METHOD unset(nullptr);
    unset.name.setText("CM");
    ulvo::testing::A2lModelText unsetModel;
    EXPECT_THROW(unsetModel.write(unset), A2L::Error);
    A2L::COMPU_VTAB unnamed(nullptr);
    // The missing name has an error type of its own. The conversion type is unset here as well,
    // but the name comes first in the block and decides which error is raised.
    EXPECT_THROW(unsetModel.write(unnamed), A2L::IllegalIdentifierError);
}

TEST(A2lConversions, NewMembersFollowTheirTablePredecessor)
{
    // COMPU_TAB_REF follows COEFFS in the table and precedes STATUS_STRING_REF. In the first text
    // it goes behind COEFFS, even though the status reference then stands ahead of it. In the
    // second text no earlier optional member exists, so it goes directly behind the unit.
    const struct
    {
        std::string text;
        std::string written;
    } cases[] = {
        {"/begin COMPU_METHOD CM \"\" RAT_FUNC \"\" \"\"\n  STATUS_STRING_REF S\n  COEFFS 1 2 3 4 5 6\n/end "
         "COMPU_METHOD",
         "/begin COMPU_METHOD CM \"\" RAT_FUNC \"\" \"\"\n  STATUS_STRING_REF S\n  COEFFS 1 2 3 4 5 6\n"
         "  COMPU_TAB_REF T\n/end COMPU_METHOD"},
        {"/begin COMPU_METHOD CM \"\" RAT_FUNC \"\" \"u\"\n  STATUS_STRING_REF S\n/end COMPU_METHOD",
         "/begin COMPU_METHOD CM \"\" RAT_FUNC \"\" \"u\"\n  COMPU_TAB_REF T\n  STATUS_STRING_REF S\n/end "
         "COMPU_METHOD"},
    };
    for (const auto& c : cases)
    {
        ulvo::testing::A2lModelText model(c.text);
        A2L::COMPU_METHOD method(nullptr);
        // The source is parsed first because the place of the new member depends on the members
        // already in the text.
        model.parse(method);
        method.compuTabRef.create().tableName.setText("T");
        EXPECT_EQ(model.write(method), c.written);
    }
}

TEST(A2lConversions, SimpleMembersWrittenAsBlocksEndTheParse)
{
    // These members are plain keywords, so /begin is wrong in front of them. The second text puts
    // the mistake one level deeper, inside a FORMULA block that is itself correct.
    const std::string texts[] = {
        "/begin COMPU_METHOD CM \"\" RAT_FUNC \"\" \"\" /begin COEFFS 1 2 3 4 5 6 /end COEFFS /end "
        "COMPU_METHOD",
        "/begin COMPU_METHOD CM \"\" FORM \"\" \"\" /begin FORMULA \"x\" /begin FORMULA_INV \"y\" /end "
        "FORMULA_INV /end FORMULA /end COMPU_METHOD",
        "/begin COMPU_TAB T \"\" TAB_INTP 0 /begin DEFAULT_VALUE_NUMERIC 1 /end DEFAULT_VALUE_NUMERIC /end "
        "COMPU_TAB",
        "/begin COMPU_VTAB V \"\" TAB_VERB 0 /begin DEFAULT_VALUE \"d\" /end DEFAULT_VALUE /end COMPU_VTAB",
        "/begin COMPU_VTAB_RANGE R \"\" 0 /begin DEFAULT_VALUE \"d\" /end DEFAULT_VALUE /end "
        "COMPU_VTAB_RANGE",
    };
    // The forwarding reference accepts the temporary objects passed below, and the generic
    // parameter lets one lambda serve the four block types.
    const auto parseEnds = [](auto&& object, const std::string& text)
    {
        ulvo::testing::A2lModelText model(text);
        EXPECT_EQ(model.parse(object), 1001) << text;
        const auto& reports = model.diagnostics();
        // The code 1001 covers other faults too, so the message is searched for to make sure that
        // the refused /begin was the reason.
        EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                                [](const A2L::Diagnostic& report)
                                { return report.message == "Expected end, got symbol: begin"; }))
            << text;
    };
    parseEnds(A2L::COMPU_METHOD(nullptr), texts[0]);
    parseEnds(A2L::COMPU_METHOD(nullptr), texts[1]);
    parseEnds(A2L::COMPU_TAB(nullptr), texts[2]);
    parseEnds(A2L::COMPU_VTAB(nullptr), texts[3]);
    parseEnds(A2L::COMPU_VTAB_RANGE(nullptr), texts[4]);
}
