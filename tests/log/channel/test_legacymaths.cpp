/*
 * Builds small legacy maths documents in memory through the storage library and checks what they
 * turn into as maths channels. The fixture's add() writes one maths item with its inputs and, if
 * wanted, a separate equation item that a reference ties to it. From there a test either saves the
 * document and opens it as a LegacyMathsFile to fill a MathLibrary, or reads an item straight from
 * the live session. The fixture holds the session for the whole test, so item handles must not be
 * used after it is gone.
 */
#include "log_legacymaths.h"

#include "scratch_folder.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using ryn::LegacyMathsFile;
using ryn::LogChannelInfo;

// A ".mth" document built with our storage library: maths items under the root, each naming an
// equation item through reference 65.
class LegacyMathsDocument : public ::testing::Test
{
protected:
    // An empty token takes the next unused entry of `codes`, so `codes` needs as many entries as
    // there are empty tokens. With tokens {empty, empty, 2.5} and codes {0, 1}, the items written
    // are code 0, code 1 and the number 2.5.
    struct Formula
    {
        const wchar_t* name;
        std::vector<std::optional<double>> tokens; // a value is a number, else the code below
        std::vector<std::int16_t> codes;
        std::vector<std::pair<std::uint16_t, const wchar_t*>> inputs;
        std::optional<double> fixedLow{}, fixedHigh{};
        bool withEquation = true;
    };

    // The reference added here is the one that the destructor gives back.
    LegacyMathsDocument() : m_session(BL5_newSession())
    {
        BL5_addRefCount(m_session);
        // Equations live apart from the maths items, where the references find them by name.
        m_equations = Brindle5::Item::appendItem(BL5_getRoot(m_session), 60);
    }
    ~LegacyMathsDocument() override { BL5_remRefCount(m_session); }

    template<class T>
    static void putLegacy(BL5_Item item, std::uint16_t vid, T value)
    {
        // The stored width is that of T, so the argument's type is part of the format: positions
        // go in as 16-bit unsigned, codes as 16-bit signed and numbers as double. Passing a plain
        // int literal would write four bytes instead.
        BL5_setValue(item, vid, &value, sizeof value);
    }

    void add(const Formula& formula)
    {
        const BL5_Item item = Brindle5::Item::appendItem(BL5_getRoot(m_session), 107);
        BL5_setUtf16(item, 1002, Brindle5::toUtf16(formula.name).c_str());
        for (const auto& [position, name] : formula.inputs)
        {
            const BL5_Item input = Brindle5::Item::appendItem(item, 112);
            putLegacy(input, 1052, position);
            BL5_setUtf16(input, 1002, Brindle5::toUtf16(name).c_str());
        }
        // Stops before any equation or reference exists, which leaves an item with just its name
        // and inputs.
        if (!formula.withEquation)
            return;
        const BL5_Item equation = Brindle5::Item::appendItem(m_equations, 108);
        // The key is derived from the formula's name, for example "eqBoost" for "Boost". Names
        // must therefore be unique within one document, or two equations would carry the same key.
        const std::u16string key = u"eq" + Brindle5::toUtf16(formula.name);
        BL5_setUtf16(equation, 1002, key.c_str());
        std::size_t nextCode = 0;
        for (const auto& token : formula.tokens)
        {
            const BL5_Item tokenItem = Brindle5::Item::appendItem(equation, 110);
            // Value 1056 holds a number and value 1055 a code; a token item gets exactly one of
            // them.
            if (token)
                putLegacy(tokenItem, 1056, *token);
            else
                putLegacy(tokenItem, 1055, formula.codes[nextCode++]);
        }
        if (formula.fixedLow)
            putLegacy(equation, 1005, *formula.fixedLow);
        if (formula.fixedHigh)
            putLegacy(equation, 1006, *formula.fixedHigh);
        // Made once the equation has its name in value 1002, since that is the value the reference
        // goes by.
        ASSERT_NE(BL5_createReference(item, 65, 1002, equation), nullptr);
    }

    std::string saved()
    {
        const std::string path = m_folder / "legacy.mth";
        const std::u16string wide = Brindle5::toUtf16(ulvo::String(path));
        // The location merely points at the characters of `wide`, so that string has to stay alive
        // until BL5_save returns.
        BL5_Location location{};
        location.kind = BL5_LOCATION_SAVE_PATH;
        location.data = const_cast<char16_t*>(wide.c_str());
        EXPECT_EQ(BL5_save(m_session, &location), BL5_OK);
        return path;
    }

    ulvo::testing::ScratchFolder m_folder;
    BL5_Session m_session;
    BL5_Item m_equations;
};

TEST_F(LegacyMathsDocument, MathsItemsBecomeMathsDefinitions)
{
    // Tokens: input, "+", 2.5 — "'Speed' + 2.5".
    add({L"Boost", {std::nullopt, std::nullopt, 2.5}, {0, 1}, {{1, L"Speed"}}, 100.0, -50.0});
    add({L"Plain", {}, {}, {}, std::nullopt, std::nullopt, false});
    // Two inputs and no operator: the first is written, the leftover reported.
    add({L"Broken", {std::nullopt, std::nullopt}, {0, 0}, {{1, L"A"}, {2, L"B"}}});

    LegacyMathsFile file;
    ASSERT_TRUE(file.open(ulvo::String(saved())));
    ASSERT_EQ(file.entries.size(), 3u);
    ryn::MathLibrary library;
    // This channel is there to be displaced: the count is 3 after filling, not 4, so fillLibrary
    // replaces the channels the library held.
    library.addChannel(LogChannelInfo::create());
    file.fillLibrary(library);
    ASSERT_EQ(library.channelCount(), 3u);

    const LogChannelInfo& boost = *library.getChannel(0);
    EXPECT_EQ(boost.name, L"Boost");
    EXPECT_TRUE(boost.flags.maths);
    EXPECT_EQ(boost.rawType(), 72);
    EXPECT_EQ(boost.rawSize(), 8u);
    EXPECT_EQ(boost.script, L"'Speed' + 2.5");
    EXPECT_TRUE(boost.sourceText.empty());
    EXPECT_FALSE(boost.flags.autoRange);
    // The fixed bounds were given as 100 and -50. The channel's range puts them in ascending
    // order, while the sensor keeps them as they were stored.
    EXPECT_EQ(std::make_pair(boost.rangeMin, boost.rangeMax), std::make_pair(-50.0, 100.0));
    ASSERT_TRUE(boost.sensor());
    EXPECT_EQ(std::make_pair(boost.sensor()->min, boost.sensor()->max), std::make_pair(100.0, -50.0));
    EXPECT_EQ(boost.sensor()->typeCode, 72u);
    EXPECT_EQ(boost.sensor()->size, 8);

    const LogChannelInfo& plain = *library.getChannel(1);
    EXPECT_EQ(plain.name, L"Plain");
    EXPECT_TRUE(plain.flags.autoRange);
    EXPECT_EQ(std::make_pair(plain.rangeMin, plain.rangeMax), std::make_pair(0.0, 65535.0));
    ulvo::String emptyScript;
    // The expected script is taken from a default entry, so the check states that an item without
    // an equation reads like an empty one, whatever text that gives.
    ryn::LegacyMathsEntry().scriptText(emptyScript);
    EXPECT_EQ(plain.script, emptyScript);

    const LogChannelInfo& broken = *library.getChannel(2);
    EXPECT_EQ(broken.name, L"Broken");
    EXPECT_EQ(broken.script, L"'A'");
    // The leftover input is reported in sourceText, which stays empty for a formula that converts
    // completely, as "Boost" does.
    EXPECT_FALSE(broken.sourceText.empty());
}

TEST_F(LegacyMathsDocument, AnEquationItemIsReadThroughTheMathsItem)
{
    add({L"Ratio", {std::nullopt, std::nullopt, 4.0}, {0, 1}, {{1, L"Gear"}, {3, L"Third"}, {0, L"x"}}, 1.0});
    // Index 0 is the first item of kind 107 below the root, the one just added. It is read from
    // the open session, so nothing has to be saved.
    const BL5_Item item = BL5_getItem(BL5_getRoot(m_session), 107, 0);
    ryn::LegacyMathsEntry entry;
    entry.read(item);
    EXPECT_EQ(entry.name, L"Ratio");
    EXPECT_EQ(entry.tokens.size(), 3u);
    // Positions count from 1: "Gear" at 1 goes to index 0 and "Third" at 3 to index 2, with an
    // empty name filling the gap at 2. Position 0 has no slot, so "x" is dropped.
    EXPECT_EQ(entry.inputNames, (std::vector<ulvo::String>{L"Gear", L"", L"Third"}));
    // Only the first fixed bound: the range stays automatic and keeps it.
    EXPECT_TRUE(entry.autoRange);
    EXPECT_EQ(entry.minimum, 1.0);

    LogChannelInfo info;
    ryn::convertLegacyMathsItem(item, info);
    EXPECT_EQ(info.script, L"'Gear' + 4");
    // The single fixed bound replaces the default minimum of 0, while the maximum stays at its
    // default of 65535.
    EXPECT_EQ(std::make_pair(info.rangeMin, info.rangeMax), std::make_pair(1.0, 65535.0));
}

TEST(LegacyMathsFileOpen, AFileTheStorageLibraryCannotOpenAnswersFalse)
{
    ulvo::testing::ScratchFolder folder;
    LegacyMathsFile file;
    EXPECT_FALSE(file.open(ulvo::String(folder / "missing.mth")));
    // Covers a file that exists but has the wrong content, next to the missing one above.
    EXPECT_FALSE(file.open(ulvo::String(folder.write("text.mth", "not a storage document"))));
    EXPECT_TRUE(file.entries.empty());
}

} // namespace
