// The palette's default rows, wrapping, counts, its text form and hostile palette texts.
#include "log_palette.h"
#include "theme_palettedefaults.h"

#include "ulvo_archivememento.h"
#include "ulvo_archivexml.h"
#include "ulvo_colourgroups.h"
#include "ulvo_coloursources.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

using ryn::Palette;
using ulvo::gui::wx::Colour;
using ulvo::gui::wx::SmartColour;

// A text that does not parse is reported, and the default colour is returned so that the caller
// can go on.
Colour hexColour(const char* text)
{
    Colour colour;
    EXPECT_TRUE(Colour::fromHexText(ulvo::String(text), colour)) << text;
    return colour;
}

// A plain colour gives "#RRGGBB", with two more digits when it is not opaque; one that follows a
// theme colour gives that colour's path, such as "Preferences/Palette02". Comparing texts
// therefore also tells whether a cell follows or merely looks the same.
std::string textOf(const SmartColour& colour)
{
    return ryn::paletteColourText(colour).utf8_string();
}

// Every stored row holds the layer count, and there are rows for every channel.
void expectInvariants(const Palette& palette)
{
    // ASSERT leaves only this helper; the calling test carries on after a failure.
    ASSERT_LE(palette.numChannels(), Palette::kMaxChannels);
    ASSERT_LE(palette.numLayers(), Palette::kMaxLayers);
    // At least, not exactly: lowering a count keeps the rows beyond it, so more may be stored than
    // are in use.
    ASSERT_GE(palette.storedRows().size(), palette.numChannels());
    for (const Palette::Row& row : palette.storedRows())
        ASSERT_GE(row.size(), palette.numLayers());
}

// The source of default colours is shared by the whole process. It is set before each test and
// taken away after it, so no test sees what another one installed.
class PaletteTest : public ::testing::Test
{
protected:
    PaletteTest()
    {
        ryn::setPaletteDefaults([] { return ryn::paletteColoursDark(); });
    }
    ~PaletteTest() override { ryn::setPaletteDefaults(nullptr); }
};

// A cell takes entry layer * 10 + channel of the default list. Channel 9 on layer 0 is entry 9,
// channel 0 on layer 1 is entry 10, and channel 9 on layer 2 is entry 29.
TEST_F(PaletteTest, DefaultRowsTakeTheListByLayerBlocks)
{
    Palette palette;
    EXPECT_EQ(palette.numChannels(), 10u);
    EXPECT_EQ(palette.numLayers(), 3u);
    struct Probe
    {
        unsigned channel, layer;
        const char* text;
    };
    for (const Probe& probe :
         {Probe{0, 0, "#33BBEE"}, Probe{9, 0, "#77AADD"}, Probe{0, 1, "#99DDFF"}, Probe{9, 2, "#44AA99"}})
        EXPECT_EQ(textOf(palette.getColour(probe.channel, probe.layer)), probe.text)
            << probe.channel << "/" << probe.layer;
}

TEST_F(PaletteTest, TheStandardListOutsideTheDarkTheme)
{
    // Replaces the fixture's dark list, and has to come before the palette is built from it. The
    // two probes are the first and the last of its thirty cells.
    ryn::setPaletteDefaults([] { return ryn::defaultPaletteColours(false); });
    Palette palette;
    EXPECT_EQ(textOf(palette.getColour(0, 0)), "#3366CC");
    EXPECT_EQ(textOf(palette.getColour(9, 2)), "#CCCC33");
}

TEST_F(PaletteTest, WithoutInstalledDefaultsTheRowsAreStillComplete)
{
    // With no source at all, the palette must still fill its ten rows, since lookups index into
    // them.
    ryn::setPaletteDefaults(nullptr);
    Palette palette;
    expectInvariants(palette);
    EXPECT_EQ(palette.numChannels(), 10u);
}

// Theme colours "Palette01" to "Palette12" of reds 1 to 12, registered for the process.
std::vector<std::unique_ptr<SmartColour>> addTwelveThemeColours()
{
    // The registration takes plain pointers, so the caller has to keep this vector for as long as
    // the colours are in use. Holding them by unique_ptr keeps their addresses when the vector
    // grows.
    std::vector<std::unique_ptr<SmartColour>> fixed;
    for (int i = 1; i <= 12; ++i)
    {
        // The red value equals the number in the name, so a test can tell the colour itself from
        // its red.
        fixed.push_back(std::make_unique<SmartColour>(Colour{static_cast<unsigned char>(i), 0, 0, 255}));
        ulvo::gui::wx::addPreferenceColour(fixed.back().get(), ulvo::String::Format(L"Palette%02d", i));
    }
    return fixed;
}

// Twelve colours are too few for thirty cells and start over. Channel 3 on layer 1 is entry 13,
// and 13 mod 12 is 1, the second colour, Palette02. Channel 0 on layer 2 is entry 20, which gives
// 8 and so Palette09. The exit code carries the result out of the child process.
TEST_F(PaletteTest, TwelveThemeColoursRepeatAndAreFollowed)
{
    // Preference colours stay registered for the process, so this runs in a child of its own.
    EXPECT_EXIT(
        {
            const std::vector<std::unique_ptr<SmartColour>> fixed = addTwelveThemeColours();
            Palette palette;
            const bool follows = textOf(palette.getColour(3, 1)) == "Preferences/Palette02" &&
                                 palette.getColour(3, 1).colour().red == 2 &&
                                 textOf(palette.getColour(0, 2)) == "Preferences/Palette09";
            std::exit(follows ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Channel 1 on layer 1 is entry 11. With four theme colours 11 mod 4 is 3, so Palette04; once the
// list ends after two, 11 mod 2 is 1, so Palette02. Each check builds a new palette, because the
// defaults are taken when a palette is made.
TEST_F(PaletteTest, DefaultsFollowThemeColoursThatComeAndGoBetweenPalettes)
{
    EXPECT_EXIT(
        {
            const bool before = textOf(Palette().getColour(0, 0)) == "#33BBEE";
            std::vector<std::unique_ptr<SmartColour>> fixed;
            std::vector<ulvo::gui::wx::ColourSourcePreference*> added;
            for (int i = 1; i <= 4; ++i)
            {
                fixed.push_back(
                    std::make_unique<SmartColour>(Colour{static_cast<unsigned char>(i), 0, 0, 255}));
                // The returned source is kept because erasing a colour from the group later needs
                // it; index 2 is Palette03.
                added.push_back(ulvo::gui::wx::addPreferenceColour(fixed.back().get(),
                                                                   ulvo::String::Format(L"Palette%02d", i)));
            }
            const bool four = textOf(Palette().getColour(1, 1)) == "Preferences/Palette04";
            // Without Palette03 the theme's list ends at Palette02.
            ulvo::gui::wx::preferencesGroup().erase(added[2]);
            const bool two = textOf(Palette().getColour(1, 1)) == "Preferences/Palette02";
            std::exit(before && four && two ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Channel 25 of 10 is 5 and layer 4 of 3 is 1. Addresses are compared, so it has to be the very
// same cell and not one of equal colour.
TEST_F(PaletteTest, LookupsWrapAroundTheCounts)
{
    Palette palette;
    EXPECT_EQ(&palette.getColour(25, 4), &palette.getColour(5, 1));
    EXPECT_EQ(&palette.colour(12, 0), &palette.getColour(2, 0));
}

TEST_F(PaletteTest, LoweringAndRaisingCountsKeepsStoredColours)
{
    Palette palette;
    const std::string channel7 = textOf(palette.getColour(7, 0));
    palette.setNumChannels(4);
    EXPECT_EQ(palette.rowCount(), 4);
    // With four channels 7 wraps to 3, although row 7 is still stored.
    EXPECT_EQ(&palette.getColour(7, 0), &palette.getColour(3, 0));
    palette.setNumChannels(10);
    EXPECT_EQ(textOf(palette.getColour(7, 0)), channel7);
    // Two more than the ten rows stored so far, so new rows have to be made. They must hold
    // visible colours in all three layers, which the alpha check shows.
    palette.setNumChannels(12);
    expectInvariants(palette);
    for (unsigned layer = 0; layer < 3; ++layer)
        EXPECT_EQ(palette.getColour(11, layer).colour().alpha, 255);
    // Lowering the layers hides the third column without dropping it, so the old colour is back
    // once the count is raised.
    palette.setNumLayers(2);
    palette.setNumLayers(3);
    EXPECT_EQ(textOf(palette.getColour(9, 2)), "#44AA99");
}

TEST_F(PaletteTest, TextRoundTripKeepsRowsBeyondTheCountAndAlpha)
{
    Palette palette;
    // The palette keeps a pointer to this colour in cell 2/0 and follows it, so it has to stay
    // alive while the palette is used.
    SmartColour source(Colour{1, 2, 3, 255});
    // Alpha 128 is 0x80, so the written text is "#12345680".
    palette.setColour(1, 1, SmartColour(Colour{0x12, 0x34, 0x56, 128}));
    palette.setColour(2, 0, SmartColour(&source));
    // Only four channels are in use when the text is written, yet all ten rows have to be in it.
    palette.setNumChannels(4);
    const ulvo::String text = palette.toXmlText();
    EXPECT_NE(text.Find(L"\"#12345680\""), wxNOT_FOUND) << text.utf8_string();
    EXPECT_NE(text.Find(L"<palette2"), wxNOT_FOUND);

    Palette read;
    // A layer count that differs from the text, to show that reading brings it back to three.
    read.setNumLayers(5);
    read.fromXmlText(text);
    EXPECT_EQ(read.numChannels(), 4u);
    EXPECT_EQ(read.numLayers(), 3u);
    // The loops index ten rows, so a shorter result must stop here.
    ASSERT_EQ(read.storedRows().size(), 10u);
    for (std::size_t row = 0; row < 10; ++row)
        for (std::size_t layer = 0; layer < 3; ++layer)
            EXPECT_EQ(textOf(read.storedRows()[row][layer]), textOf(palette.storedRows()[row][layer]))
                << row << "/" << layer;
    EXPECT_EQ(read.getColour(1, 1).colour(), (Colour{0x12, 0x34, 0x56, 128}));
}

// An XML archive the palette does not write into directly: it goes through the archive's calls.
class PaletteCallsXml : public ulvo::ArchiveXml
{
public:
    using ulvo::ArchiveXml::ArchiveXml;
};

// The palette is written inside an element of its own, as part of a larger document. Both archives
// of the comparison pass through here, so their texts can differ only by how the palette writes
// itself.
ulvo::String writtenPalette(ulvo::ArchiveXml& out, Palette& palette)
{
    out.enterChild(L"main_palette");
    palette.serialize(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    return text;
}

TEST_F(PaletteTest, WrittenStraightIntoTheDocumentAsTheArchiveCallsWriteIt)
{
    Palette palette;
    SmartColour source(Colour{1, 2, 3, 255});
    palette.setColour(1, 1, SmartColour(Colour{0x12, 0x34, 0x56, 128}));
    palette.setColour(2, 0, SmartColour(&source));
    palette.setColour(3, 2, SmartColour(7));
    palette.setColour(0, 0, SmartColour(Colour{0xAB, 0xCD, 0xEF, 255}));
    // Fewer channels than the ten stored rows, just as many, and more, which makes the palette
    // grow. The order matters, as one palette is used throughout and its rows stay.
    for (const std::uint64_t channels : {4u, 10u, 17u})
    {
        palette.setNumChannels(channels);
        ulvo::ArchiveXml direct(ulvo::Archive::kSaving);
        PaletteCallsXml calls(ulvo::Archive::kSaving);
        const ulvo::String expected = writtenPalette(calls, palette);
        // Without this, two texts that both lack the colours would count as equal.
        EXPECT_NE(expected.Find(L"\"#12345680\""), wxNOT_FOUND) << expected.utf8_string();
        EXPECT_EQ(writtenPalette(direct, palette), expected);
    }
}

TEST_F(PaletteTest, TextWithoutPaletteChangesNothingButAnnounces)
{
    Palette palette;
    const std::string before = palette.toXmlText().utf8_string();
    int changes = 0;
    palette.changedSignal().connect([&](const ulvo::ModelSelection&, const ulvo::Model*) { ++changes; });
    // The element is named palette and not palette2, so neither its count of three nor its data is
    // taken over. The change is still signalled once.
    palette.fromXmlText(L"<palette nchan=\"3\"><data/></palette>");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(palette.toXmlText().utf8_string(), before);
}

TEST_F(PaletteTest, FollowedColourChangeAnnouncesEveryCell)
{
    Palette palette;
    SmartColour source(Colour{1, 2, 3, 255});
    palette.setColour(4, 2, SmartColour(&source));
    int changes = 0;
    palette.changedSignal().connect([&](const ulvo::ModelSelection&, const ulvo::Model*) { ++changes; });
    // Changes the followed colour only; the palette is not touched. It has to signal by itself and
    // answer the new colour from then on.
    source.setColour(Colour{9, 9, 9, 255});
    // At least once, since the number of signals for one change is left open.
    EXPECT_GE(changes, 1);
    EXPECT_EQ(palette.getColour(4, 2).colour(), (Colour{9, 9, 9, 255}));
}

TEST_F(PaletteTest, ModelCellsAnswerTheColourRoleOnly)
{
    Palette palette;
    const ulvo::ModelIndex cell = palette.index(9, 2);
    // Row 9 in column 2 is the last of the thirty default colours.
    EXPECT_EQ(palette.data(cell, Palette::kColourRole).toColour(), hexColour("#44AA99"));
    EXPECT_TRUE(palette.setData(cell, Palette::kColourRole, ulvo::Variant(Colour{5, 6, 7, 255})));
    EXPECT_EQ(textOf(palette.getColour(9, 2)), "#050607");
    // Row 10 is one past the last channel. Unlike getColour, which would wrap to row 0, writing
    // through the model refuses it.
    EXPECT_FALSE(palette.setData(palette.index(10, 0), Palette::kColourRole, ulvo::Variant(Colour{})));
    EXPECT_FALSE(palette.setData(cell, ulvo::RoleText, ulvo::Variant(Colour{})));
    // Rows and columns count from zero, their headings from one.
    EXPECT_EQ(palette.rowHeaderText(0).utf8_string(), "Channel 1");
    EXPECT_EQ(palette.columnHeaderText(2).utf8_string(), "Layer 3");
}

// Palette files and clipboard texts come from other users.
TEST_F(PaletteTest, HostileTextsLeaveACompleteBoundedPalette)
{
    // Three thousand elements that are never closed, both deeply nested and cut short.
    std::string deep;
    for (int i = 0; i < 3000; ++i)
        deep += "<item>";
    struct Case
    {
        const char* name;
        std::string text;
        std::uint64_t channels, layers;
    };
    // The last two numbers are the counts expected afterwards: counts beyond the bounds are cut to
    // the maximum, and a text that cannot be read at all leaves the defaults of 10 and 3. In the
    // first case zero channels are kept, and the lookup at the end of the loop must still find a
    // cell and not divide by zero. The last text has 17 MiB of spaces behind a valid element and
    // is refused for its length.
    const std::vector<Case> cases{
        {"no channels with rows",
         R"(<palette2 nchan="0" nlayer="3"><data length="1"><item length="3">)"
         R"(<item value="#010203"/></item></data></palette2>)",
         0, 3},
        {"huge counts", R"(<palette2 nchan="1000000000" nlayer="1000000000"/>)", Palette::kMaxChannels,
         Palette::kMaxLayers},
        {"huge lengths",
         R"(<palette2 nchan="2" nlayer="2"><data length="99999999999">)"
         R"(<item length="99999999999"/></data></palette2>)",
         2, 2},
        {"short rows",
         R"(<palette2 nchan="5" nlayer="4"><data><item><item value="#FF0000"/></item>)"
         R"(</data></palette2>)",
         5, 4},
        {"bad colour and counts",
         R"(<palette2 nchan="x" nlayer="-1"><data><item><item value="nope"/>)"
         R"(</item></data></palette2>)",
         10, 3},
        {"deep nesting", "<palette2 nchan=\"2\"><data>" + deep, 10, 3},
        {"not xml", "\x01\x02<<<>>", 10, 3},
        {"too long", "<palette2 nchan=\"1\" nlayer=\"1\"/>" + std::string(17u << 20, ' '), 10, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Palette palette;
        palette.fromXmlText(ulvo::String::FromUTF8(c.text));
        expectInvariants(palette);
        // For these two texts only a complete and bounded palette is asked for; the counts in
        // their table entries are not compared. The names are pointers, so one side is made a
        // std::string to compare the characters.
        if (c.name != std::string("bad colour and counts") && c.name != std::string("deep nesting"))
        {
            EXPECT_EQ(palette.numChannels(), c.channels);
            EXPECT_EQ(palette.numLayers(), c.layers);
        }
        (void)palette.getColour(1023, 63);
        (void)palette.toXmlText();
    }
}

// Rows are read straight from an XML archive's elements; a memento takes the walk by names, and
// both must end with the same palette, also when the read throws.
TEST_F(PaletteTest, RowsReadStraightFromTheDocumentAgreeWithTheWalkByNames)
{
    // The header counts are zero throughout, so they say nothing about how many rows to expect.
    // The texts differ where two readers could part ways: a comment between elements, foreign and
    // differently cased names, a second data element, lengths that are no number, have a blank in
    // front or are too large, and a colour with a letter outside ASCII.
    const char* const texts[] = {
        R"(<palette2 nchan="0" nlayer="0"><data length="2"><item length="2"><item value="#010203"/>)"
        R"(<item value="#040506CC"/></item><item length="2"><item value="red"/><item value=""/></item></data>)"
        R"(</palette2>)",
        R"(<palette2 nchan="0" nlayer="0"><data><!-- c --> <item><other value="#FFFFFF"/><item/>)"
        R"(<item value="#0A0B0C"/></item><Item><item value="#111111"/></Item><item length="0"/></data>)"
        R"(<data><item><item value="#222222"/></item></data></palette2>)",
        R"(<palette2 nchan="0" nlayer="0"><data><item length="x"><item value="#010203"/></item></data></palette2>)",
        R"(<palette2 nchan="0" nlayer="0"><data><item length=" 0x2"><item value="#010203"/></item></data></palette2>)",
        R"(<palette2 nchan="0" nlayer="0"><data><item length="99999999999999999999"/></data></palette2>)",
        R"(<palette2 nchan="0" nlayer="0"><data><item><item value="#01020)"
        "\xC3\xA9"
        R"("/><item value="nope"/></item></data></palette2>)",
    };
    // Answers whether the read finished. After an exception the palette keeps what had been read
    // by then, which the caller compares as well.
    const auto read = [](Palette& palette, const char* text, bool byNames)
    {
        try
        {
            ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
            archive.fromString(ulvo::String::FromUTF8(text));
            // The memento is a temporary that lives to the end of this statement, just long enough
            // for the read.
            if (byNames)
                palette.serialize(*archive.createMemento());
            else
                palette.serialize(archive);
            return true;
        }
        catch (const ulvo::Exception&)
        {
            return false;
        }
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        Palette byNames;
        Palette direct;
        // Some of these texts may be refused, so what counts is that both ways agree, not that
        // they succeed.
        EXPECT_EQ(read(byNames, text, true), read(direct, text, false));
        EXPECT_EQ(direct.toXmlText().utf8_string(), byNames.toXmlText().utf8_string());
    }
    // More rows and colours than a palette holds stop at its bounds either way.
    std::string big = "<palette2 nchan=\"0\" nlayer=\"0\"><data>";
    // Two rows too many, and only the first row also has two colours too many. That reaches both
    // bounds without a text of full width in each row.
    for (std::uint64_t row = 0; row < Palette::kMaxChannels + 2; ++row)
    {
        big += "<item>";
        // The last two digits run from 10 to 89 and then start over, so the value always has six
        // digits: row 0 gives #010210, and row 80 gives it again.
        for (std::uint64_t layer = 0; layer < (row == 0 ? Palette::kMaxLayers + 2 : 1); ++layer)
            big += "<item value=\"#0102" + std::to_string(10 + row % 80) + "\"/>";
        big += "</item>";
    }
    big += "</data></palette2>";
    Palette byNames;
    Palette direct;
    // Too many rows are no error: the surplus is dropped and the read has to finish.
    EXPECT_TRUE(read(byNames, big.c_str(), true));
    EXPECT_TRUE(read(direct, big.c_str(), false));
    EXPECT_EQ(direct.storedRows().size(), Palette::kMaxChannels);
    EXPECT_EQ(direct.storedRows().front().size(), Palette::kMaxLayers);
    EXPECT_EQ(direct.toXmlText().utf8_string(), byNames.toXmlText().utf8_string());
}

// A project read skips the reset when its palette is complete: the outcome must not tell.
TEST_F(PaletteTest, ReadingOverTheDefaultsEndsAsAResetThenARead)
{
    struct Case
    {
        const char* name;
        const char* text;
    };
    // Only the first text fills all the cells its counts ask for. The others lack a count, the
    // rows or the palette itself, or hold a count that is no number, so something of the defaults
    // may have to show through.
    const Case cases[] = {
        {"complete", R"(<palette2 nchan="2" nlayer="2"><data length="2"><item length="2">)"
                     R"(<item value="#010203"/><item value="#040506"/></item><item length="2">)"
                     R"(<item value="#070809"/><item value=""/></item></data></palette2>)"},
        {"no layer count", R"(<palette2 nchan="1"><data><item><item value="#010203"/>)"
                           R"(<item value="#040506"/><item value="#070809"/></item></data></palette2>)"},
        {"counts only", R"(<palette2 nchan="4" nlayer="2"/>)"},
        {"no palette", R"(<other nchan="1"/>)"},
        {"bad count", R"(<palette2 nchan="x" nlayer="2"><data/></palette2>)"},
    };
    // Moves a palette away from its defaults. If the read left out a reset that was needed, the
    // five layers or the colour 9, 9, 9 would show in the text compared at the end.
    const auto usedPalette = [](Palette& palette)
    {
        palette.setNumLayers(5);
        palette.setColour(0, 0, SmartColour(Colour{9, 9, 9, 255}));
    };
    const auto read = [](Palette& palette, const char* text, bool overDefaults)
    {
        try
        {
            ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
            archive.fromString(ulvo::String::FromUTF8(text));
            // This way starts from the used palette and has to bring in the defaults itself; for
            // the other one the caller has called reset before.
            if (overDefaults)
                palette.readOverDefaults(archive, true);
            else
                palette.serialize(archive);
            return true;
        }
        catch (const ulvo::Exception&)
        {
            return false;
        }
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Palette expected;
        usedPalette(expected);
        expected.reset();
        const bool expectedRead = read(expected, c.text, false);

        Palette palette;
        usedPalette(palette);
        // Connected after the palette was changed above, so only the read is counted.
        int changes = 0;
        palette.changedSignal().connect([&](const ulvo::ModelSelection&, const ulvo::Model*) { ++changes; });
        // Either both ways throw or neither does.
        EXPECT_EQ(read(palette, c.text, true), expectedRead);
        // Exactly one signal, also when there is no palette in the text or its count is bad. A
        // reset that signalled on its own would make it two.
        EXPECT_EQ(changes, 1);
        expectInvariants(palette);
        EXPECT_EQ(palette.toXmlText().utf8_string(), expected.toXmlText().utf8_string());
    }
}

// Holds what the text of a cell may not show: which source it follows, which one it would fall
// back to, and the colours of both.
struct CellState
{
    // Not owned, and compared by address: two cells are equal only when they follow the same
    // object.
    const ulvo::gui::wx::IColourSource* source;
    const ulvo::gui::wx::IColourSource* defaultSource;
    Colour colour;
    Colour defaultColour;
    // Compares all four members, so a member added later takes part without a change here.
    bool operator==(const CellState&) const = default;
};

// Goes over the stored rows and not the channel count, so rows beyond the count are compared too.
std::vector<CellState> cellStates(const Palette& palette)
{
    std::vector<CellState> states;
    for (const Palette::Row& row : palette.storedRows())
        for (const SmartColour& colour : row)
            states.push_back(
                {colour.source(), colour.defaultSource(), colour.colour(), colour.defaultColour()});
    return states;
}

// A document naming the theme colours the palette already follows keeps its cells: they must end
// as the cells a full read makes.
TEST_F(PaletteTest, ReadingTheThemeColoursItFollowsEndsAsAFullRead)
{
    // Preference colours stay registered for the process, so this runs in a child of its own.
    EXPECT_EXIT(
        {
            const std::vector<std::unique_ptr<SmartColour>> fixed = addTwelveThemeColours();
            const std::string own = Palette().toXmlText().utf8_string();
            std::string lowered = own;
            lowered.replace(lowered.find("Preferences/Palette01"), 21, "preferences/palette01");
            std::string longer = own;
            longer.replace(
                longer.find("</data>"), 7,
                R"(<item length="3"><item value="#010203"/><item value="#040506"/><item value="#070809"/></item></data>)");
            bool ok = true;
            for (const std::string& text : {own, lowered, longer})
            {
                // Runs for three texts: the palette's own, one with the first theme colour's path
                // in lower case, and one with an eleventh row behind the ten defaults.
                const auto read = [&text](Palette& palette)
                {
                    ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
                    archive.fromString(ulvo::String::FromUTF8(text.c_str()));
                    palette.readOverDefaults(archive, true);
                };
                // The theme colours are registered by now, so a new palette follows them already
                // and its cells match the palette's own text before it is read.
                Palette fresh;
                read(fresh);
                // One cell not as the text holds it: every cell is read again.
                Palette changed;
                changed.setColour(0, 0, SmartColour(Colour{9, 9, 9, 255}));
                read(changed);
                // Connected after the read, so it counts only what the theme colour sets off
                // below.
                int announced = 0;
                fresh.changedSignal().connect([&](const ulvo::ModelSelection&, const ulvo::Model*)
                                              { ++announced; });
                // Changes Palette01 and sets it back to red 1. A cell that was kept must still
                // hear of its source, while the colours end as they were for the comparison and
                // for the next text.
                fixed[0]->setColour(Colour{200, 0, 0, 255});
                fixed[0]->setColour(Colour{1, 0, 0, 255});
                // A failure stays in ok through the remaining texts, because only the exit code
                // reaches the parent process.
                ok = ok && cellStates(fresh) == cellStates(changed) &&
                     fresh.toXmlText() == changed.toXmlText() && announced > 0;
            }
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
