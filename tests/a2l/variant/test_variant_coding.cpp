/*
 * Runs VARIANT_CODING and TRANSFORMER blocks through parsing and writing and compares them as
 * one-line summaries. The example tables go through variantTestExpectParses, which checks the
 * diagnostic codes along with the summary, also for text that is cut off or holds repeated
 * members. Blocks left unchanged must be written back exactly in whatever order their members
 * stood. Objects built in code must be written in the fixed order of their member indexes and
 * parse back to the same summary.
 */
#include "a2l_model_text.h"
#include "a2l_transformer.h"
#include "a2l_variant_coding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace
{

// Puts a space before each name rather than between them, so the result can follow a colon
// directly and an empty list adds nothing, as in "C Lone:;".
std::string variantTestNames(const A2L::List<A2L::Identifier>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += " " + std::string(names[i].text());
    return text;
}

// Groups the entries by kind, marked C, V, F, N and SEP, whatever their order in the text; within
// a kind the list order is kept. Each entry ends with a semicolon, so an empty coding gives an
// empty string.
std::string variantTestSummary(const A2L::VARIANT_CODING& coding)
{
    std::string text;
    for (std::size_t i = 0; i < coding.characteristics.size(); ++i)
    {
        const auto& c = coding.characteristics[i];
        text += "C " + std::string(c.name.text()) + ":" + variantTestNames(c.criterionNames);
        // Addresses are printed in decimal, so 0x100 in the text shows as "@256". A characteristic
        // without VAR_ADDRESS shows no "@" at all.
        if (c.address)
            for (std::size_t a = 0; a < c.address->addresses.size(); ++a)
                text += " @" + std::to_string(c.address->addresses[a].value);
        text += ";";
    }
    for (std::size_t i = 0; i < coding.criteria.size(); ++i)
    {
        const auto& c = coding.criteria[i];
        text += "V " + std::string(c.name.text()) + " \"" + std::string(c.longIdentifier.text()) +
                "\":" + variantTestNames(c.valueNames);
        // Measurement and selection characteristic are tested separately, so a criterion that held
        // both would show both.
        if (c.measurement)
            text += " M " + std::string(c.measurement->name.text());
        if (c.selectionCharacteristic)
            text += " S " + std::string(c.selectionCharacteristic->name.text());
        text += ";";
    }
    for (std::size_t i = 0; i < coding.forbiddenCombinations.size(); ++i)
    {
        text += "F";
        // A combination is a flat run of name and value in the text, and the list holds it as
        // pairs: "Car Limo Gear Manual" prints as "Car=Limo Gear=Manual".
        const auto& combination = coding.forbiddenCombinations[i].combination;
        for (std::size_t k = 0; k < combination.size(); ++k)
            text += " " + std::string(combination[k].name.text()) + "=" +
                    std::string(combination[k].value.text());
        text += ";";
    }
    // Tests for presence and not for a valid scheme, so an unknown scheme still shows as "N ;".
    if (coding.naming)
        text += "N " + std::string(coding.naming->scheme.text()) + ";";
    if (coding.separator)
        text += "SEP \"" + std::string(coding.separator->separator.text()) + "\";";
    return text;
}

// Prints the seven mandatory fields first and then the two object lists, inputs before outputs. A
// trigger that was not recognised prints as nothing and leaves two spaces in a row, and an input
// list that is present but empty still shows " IN:".
std::string variantTestSummary(const A2L::TRANSFORMER& t)
{
    std::string text = std::string(t.name.text()) + " \"" + std::string(t.version.text()) + "\" \"" +
                       std::string(t.executable32.text()) + "\" \"" + std::string(t.executable64.text()) +
                       "\" " + std::to_string(t.timeout.value) + " " + std::string(t.trigger.text()) + " " +
                       std::string(t.inverseTransformer.text());
    if (t.inObjects)
        text += " IN:" + variantTestNames(t.inObjects->names);
    if (t.outObjects)
        text += " OUT:" + variantTestNames(t.outObjects->names);
    return text;
}

// Both summary overloads have to stand above this template, because lookup at instantiation
// searches the A2L namespace of the arguments and not this one.
template<class T>
void variantTestExpectParses(const ulvo::testing::A2lParseCase& c)
{
    ulvo::testing::expectA2lParses<T>(c, [](const T& object) { return variantTestSummary(object); });
}

} // namespace

// Pins the member indexes and the keyword code in the low 16 bits of type, which the mask
// separates from the upper half.
TEST(A2lVariantCoding, MembersAndTypeFields)
{
    A2L::VARIANT_CODING coding(nullptr);
    EXPECT_EQ(coding.type & 0xFFFF, 0x5038u);
    // VARIANT_CODING has no mandatory members, so index 0 is already null and everything it holds
    // starts at kOptionalMember.
    EXPECT_EQ(coding.member(0), nullptr);
    EXPECT_EQ(coding.member(A2L::kOptionalMember), &coding.characteristics);
    EXPECT_EQ(coding.member(A2L::kOptionalMember + 4), &coding.separator);
    A2L::VAR_CRITERION criterion(nullptr);
    EXPECT_EQ(criterion.type & 0xFFFF, 0x503Bu);
    EXPECT_EQ(criterion.member(2), &criterion.valueNames);
    EXPECT_EQ(criterion.member(A2L::kOptionalMember + 1), &criterion.selectionCharacteristic);
    A2L::VAR_FORBIDDEN_COMB forbidden(nullptr);
    EXPECT_EQ(forbidden.member(0), &forbidden.combination);
    // The pair is no block of its own: its name gets the surrounding VAR_FORBIDDEN_COMB as parent
    // and not the pair.
    A2L::VAR_FORBIDDEN_COMB::CRITERION pair(&forbidden);
    EXPECT_EQ(pair.type & 0xFFFF, 0x3005u);
    EXPECT_EQ(pair.name.parent, &forbidden);
    EXPECT_EQ(A2L::VAR_MEASUREMENT(nullptr).type & 0xFFFF, 0x4082u);
    EXPECT_EQ(A2L::VAR_ADDRESS(nullptr).type & 0xFFFF, 0x5039u);
    A2L::TRANSFORMER transformer(nullptr);
    EXPECT_EQ(transformer.type & 0xFFFF, 0x502Eu);
    EXPECT_EQ(transformer.member(6), &transformer.inverseTransformer);
    EXPECT_EQ(transformer.member(A2L::kOptionalMember + 1), &transformer.outObjects);
    EXPECT_EQ(A2L::TRANSFORMER_OUT_OBJECTS(nullptr).type & 0xFFFF, 0x5030u);
}

TEST(A2lVariantCoding, Examples)
{
    // The large case gives separator and naming first and finds them last in the summary. It also
    // has a criterion without values and a characteristic without criteria, both valid. A second
    // VAR_SEPARATOR or VAR_NAMING gives 3009 and the first one stays, even where both are the
    // same. An unknown naming gives 2003 and a keyword that does not belong here 1001 and then
    // 3005.
    const std::vector<ulvo::testing::A2lParseCase> codings = {
        {"/begin VARIANT_CODING /end VARIANT_CODING", {}, ""},
        {"/begin VARIANT_CODING VAR_SEPARATOR \".\" VAR_NAMING NUMERIC "
         "/begin VAR_CRITERION Car \"type\" Limo Estate VAR_MEASUREMENT CarType /end VAR_CRITERION "
         "/begin VAR_CRITERION Gear \"g\" VAR_SELECTION_CHARACTERISTIC GearSel /end VAR_CRITERION "
         "/begin VAR_CHARACTERISTIC Map Car Gear /begin VAR_ADDRESS 0x100 0x200 /end VAR_ADDRESS "
         "/end VAR_CHARACTERISTIC /begin VAR_CHARACTERISTIC Lone /end VAR_CHARACTERISTIC "
         "/begin VAR_FORBIDDEN_COMB Car Limo Gear Manual Car Estate /end VAR_FORBIDDEN_COMB "
         "/end VARIANT_CODING",
         {},
         "C Map: Car Gear @256 @512;C Lone:;V Car \"type\": Limo Estate M CarType;V Gear \"g\": S GearSel;"
         "F Car=Limo Gear=Manual Car=Estate;N NUMERIC;SEP \".\";"},
        {"/begin VARIANT_CODING VAR_SEPARATOR \".\" VAR_SEPARATOR \"-\" VAR_NAMING NUMERIC VAR_NAMING "
         "NUMERIC "
         "/end VARIANT_CODING",
         {3009, 3009},
         "N NUMERIC;SEP \".\";"},
        {"/begin VARIANT_CODING VAR_NAMING ALPHA /end VARIANT_CODING", {2003}, "N ;"},
        // Cut off by the end of the tokens: the outer blocks end quietly, the lists report.
        {"/begin VARIANT_CODING /begin VAR_CRITERION C \"\" a b", {}, "V C \"\": a b;"},
        {"/begin VARIANT_CODING /begin VAR_CHARACTERISTIC M /begin VAR_ADDRESS 1 2", {1001}, "C M: @1 @2;"},
        {"/begin VARIANT_CODING /begin VAR_FORBIDDEN_COMB C v", {1001}, "F C=v;"},
        {"/begin VARIANT_CODING /begin VAR_CRITERION C \"\" VAR_MEASUREMENT m VAR_MEASUREMENT n "
         "/end VAR_CRITERION /end VARIANT_CODING",
         {3009},
         "V C \"\": M m;"},
        {"/begin VARIANT_CODING ANNOTATION /end VARIANT_CODING", {1001, 3005}, ""},
    };
    for (const auto& c : codings)
        variantTestExpectParses<A2L::VARIANT_CODING>(c);

    // The outputs stand before the inputs in the first text but after them in the summary.
    // 4294967296 is one more than 32 unsigned bits can hold, so it gives 4003 and the timeout
    // stays 0. In the same case the second TRANSFORMER_IN_OBJECTS is dropped with 3009; the first
    // is kept though it is empty, so x does not appear. In the last case the third string is
    // missing, so executable64 stays empty and 1 still becomes the timeout.
    const std::vector<ulvo::testing::A2lParseCase> transformers = {
        {"/begin TRANSFORMER T \"1.0\" \"t32.dll\" \"t64.dll\" 2000 ON_CHANGE NO_INVERSE_TRANSFORMER "
         "/begin TRANSFORMER_OUT_OBJECTS o1 /end TRANSFORMER_OUT_OBJECTS "
         "/begin TRANSFORMER_IN_OBJECTS i1 i2 /end TRANSFORMER_IN_OBJECTS /end TRANSFORMER",
         {},
         "T \"1.0\" \"t32.dll\" \"t64.dll\" 2000 ON_CHANGE NO_INVERSE_TRANSFORMER IN: i1 i2 OUT: o1"},
        {"/begin TRANSFORMER T \"\" \"\" \"\" 4294967296 SOMETIMES Inv /begin TRANSFORMER_IN_OBJECTS "
         "/end TRANSFORMER_IN_OBJECTS /begin TRANSFORMER_IN_OBJECTS x /end TRANSFORMER_IN_OBJECTS /end "
         "TRANSFORMER",
         {4003, 2003, 3009},
         "T \"\" \"\" \"\" 0  Inv IN:"},
        {"/begin TRANSFORMER T \"\" \"\" \"\" 1 ON_USER_REQUEST Inv",
         {},
         "T \"\" \"\" \"\" 1 ON_USER_REQUEST Inv"},
        {"/begin TRANSFORMER T \"\" \"\" \"\" 1 ON_USER_REQUEST Inv /begin TRANSFORMER_IN_OBJECTS a",
         {1001},
         "T \"\" \"\" \"\" 1 ON_USER_REQUEST Inv IN: a"},
        // A missing string is reported and the number after it read in its own place.
        {"/begin TRANSFORMER T \"\" \"\" 1 ON_CHANGE Inv /end TRANSFORMER",
         {1001},
         "T \"\" \"\" \"\" 1 ON_CHANGE Inv"},
    };
    for (const auto& c : transformers)
        variantTestExpectParses<A2L::TRANSFORMER>(c);
}

TEST(A2lVariantCoding, UnchangedBlocksWriteBackInAnyMemberOrder)
{
    // Mixed number styles such as 0X2a, comments and line breaks inside members would be lost if
    // values were formatted anew. VAR_CHARACTERISTIC may stand twice because it is held in a list;
    // the plain keywords appear once each.
    const std::vector<std::string> members = {
        "/begin VAR_CHARACTERISTIC Map Car\n    /begin VAR_ADDRESS 0x100 0X2a /end VAR_ADDRESS\n  /end "
        "VAR_CHARACTERISTIC",
        "/begin VAR_CRITERION Car \"t\" Limo /* c */ Estate VAR_SELECTION_CHARACTERISTIC\n  Sel /end "
        "VAR_CRITERION",
        "/begin VAR_FORBIDDEN_COMB Car Limo\n Gear Manual /end VAR_FORBIDDEN_COMB",
        "VAR_NAMING NUMERIC",
        "VAR_SEPARATOR \"_\" // joins names",
        "/begin VAR_CHARACTERISTIC Lone /end VAR_CHARACTERISTIC",
    };
    // A fixed seed, so a failing order comes back in the next run with the same standard library.
    std::mt19937 random(41);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> order = members;
        std::shuffle(order.begin(), order.end(), random);
        // Keeps between one and six of the shuffled members, so blocks lacking some kinds are
        // covered too. The remainder is at most 5, and the 1 added to it rules out an empty block.
        order.resize(1 + random() % order.size());
        std::string text = "/begin VARIANT_CODING";
        // Each member starts on a new line, which also closes the "// joins names" comment before
        // the next member or the "/end".
        for (const auto& member : order)
            text += "\n  " + member;
        ulvo::testing::expectA2lWritesBack<A2L::VARIANT_CODING>(text + "\n/end VARIANT_CODING\n");
    }
    // The outputs come before the inputs here, against the order used for new objects, and must
    // stay there because nothing was changed.
    ulvo::testing::expectA2lWritesBack<A2L::TRANSFORMER>(
        "/begin TRANSFORMER T \"v\" \"a\" \"b\" 0x10 ON_CHANGE Inv\n"
        "  /begin TRANSFORMER_OUT_OBJECTS o /end TRANSFORMER_OUT_OBJECTS\n"
        "  /begin TRANSFORMER_IN_OBJECTS\n    i\n  /end TRANSFORMER_IN_OBJECTS\n/end TRANSFORMER");
}

TEST(A2lVariantCoding, NewObjectsAreLaidOutByKindAndReadBackEqual)
{
    ulvo::testing::A2lModelText model;
    A2L::VARIANT_CODING coding(nullptr);
    // Created first but expected last in the text, which shows that the order of creation has no
    // influence on the layout.
    coding.separator.create().separator.setText(".");
    // The references returned by append are used only while their list holds this one element; no
    // list grows again while a reference into it is in use.
    auto& criterion = coding.criteria.append();
    criterion.name.setText("Car");
    criterion.valueNames.append().setText("Limo");
    criterion.selectionCharacteristic.create().name.setText("Sel");
    auto& characteristic = coding.characteristics.append();
    characteristic.name.setText("Map");
    characteristic.criterionNames.append().setText("Car");
    // Set as a plain number without any text behind it, so it is written in decimal as 16.
    characteristic.address.create().addresses.append().value = 16;
    auto& forbidden = coding.forbiddenCombinations.append();
    auto& pair = forbidden.combination.append();
    pair.name.setText("Car");
    pair.value.setText("Limo");
    const std::string written = model.write(coding);
    // Members are indented two spaces further than their block. A name may stay on the line of its
    // "/begin", as for VAR_CRITERION, or move to the next one, as for VAR_CHARACTERISTIC.
    // VAR_NAMING was not created and is missing from the text.
    EXPECT_EQ(written,
              "/begin VARIANT_CODING\n  /begin VAR_CHARACTERISTIC\n    Map\n    Car\n"
              "    /begin VAR_ADDRESS\n      16\n    /end VAR_ADDRESS\n  /end VAR_CHARACTERISTIC\n"
              "  /begin VAR_CRITERION Car\n    \"\"\n    Limo\n    VAR_SELECTION_CHARACTERISTIC\n      Sel\n"
              "  /end VAR_CRITERION\n  /begin VAR_FORBIDDEN_COMB Car\n    Limo\n  /end VAR_FORBIDDEN_COMB\n"
              "  VAR_SEPARATOR \".\"\n/end VARIANT_CODING");
    ulvo::testing::A2lModelText reread(written);
    A2L::VARIANT_CODING copy(nullptr);
    // The text must parse without error before the equal summaries below mean anything.
    EXPECT_EQ(reread.parse(copy), 0) << written;
    EXPECT_EQ(variantTestSummary(copy), variantTestSummary(coding));

    ulvo::testing::A2lModelText transformerModel;
    A2L::TRANSFORMER transformer(nullptr);
    transformer.name.setText("T");
    transformer.inverseTransformer.setText("NO_INVERSE_TRANSFORMER");
    transformer.trigger.value = 2;
    transformer.outObjects.create().names.append().setText("o");
    // Created without names: the empty block must still be written and read back as present, since
    // the summary shows " IN:" for it.
    transformer.inObjects.create();
    const std::string transformerText = transformerModel.write(transformer);
    // The outputs were created first, yet the inputs must be written first. If the input block
    // were missing, find would return npos, the largest value, and the comparison would fail.
    EXPECT_LT(transformerText.find("TRANSFORMER_IN_OBJECTS"),
              transformerText.find("TRANSFORMER_OUT_OBJECTS"));
    ulvo::testing::A2lModelText rereadTransformer(transformerText);
    A2L::TRANSFORMER transformerCopy(nullptr);
    EXPECT_EQ(rereadTransformer.parse(transformerCopy), 0) << transformerText;
    EXPECT_EQ(variantTestSummary(transformerCopy), variantTestSummary(transformer));

    ulvo::testing::A2lModelText emptyModel;
    A2L::VAR_FORBIDDEN_COMB withEmpty(nullptr);
    // Name and value of the appended pair are still empty. Both are written without quotes, so an
    // empty one would leave nothing in the text to read back, and write has to throw instead.
    withEmpty.combination.append();
    EXPECT_THROW(emptyModel.write(withEmpty), A2L::Error);
}
