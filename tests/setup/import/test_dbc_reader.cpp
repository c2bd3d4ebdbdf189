/*
 * Feeds small DBC texts to the reader and checks the database it builds: frames, signals,
 * comments, attributes, value types and value descriptions. Most tests parse from memory through
 * parseDbcText() and look at the first frame through onlyDbcFrame(); those on files, streams and
 * failures call load() and parseStream() themselves. Three outcomes are told apart: a filled
 * database, false or null for a text that cannot be read, and an exception for a number over 16
 * bits. Some tests parse a second text into the same database, which adds a network only if that
 * text has frames.
 */
#include "dbc_reader.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace
{

// Parses into a new database and checks the reader's answer. The database is returned even when
// the parse was expected to fail. An overflow exception is not caught here, so tests of it call
// parse() directly.
std::unique_ptr<sdb::Database> parseDbcText(const std::string& text, bool expected = true)
{
    auto database = sdb::Database::create();
    EXPECT_EQ(sdb::dbc::parse(*database, text.data(), text.size(), "test.dbc"), expected) << text;
    return database;
}

// Asks for exactly one network but only at least one frame, and returns the first. The reference
// points into the database, so the caller has to keep that in a variable.
const sdb::Frame& onlyDbcFrame(const sdb::Database& database)
{
    EXPECT_EQ(database.networkCount(), 1u);
    EXPECT_GE(database.network(0)->frameCount(), 1u);
    return *database.network(0)->frame(0);
}

} // namespace

TEST(DbcReader, ReadsFramesAndSignals)
{
    // The entries under "NS_" are keywords as well, but here they are only list items and must not
    // be read as statements.
    const auto database =
        parseDbcText("VERSION \"\"\n"
                     "NS_ :\n    BA_\n    SG_MUL_VAL_\n"
                     "BS_:\n"
                     "BU_: Engine,Gateway\n"
                     "BO_ 2147483940 EngineData: 8 Engine\n"
                     " SG_ EngineSpeed : 24|16@1+ (0.125,0) [0|8031.875] \"rpm\" Vector__XXX\n"
                     "  SG_ Mode M : 0|4@1+ (1,0) [0|15] \"\" Gateway,Dash\n"
                     "\tSG_ Torque m3 : 8|12@0- (0.5,-40) [-40|1000] \"Nm\" Gateway\n"
                     " SG_ Short : 4|2\n"
                     "BO_ 100 Max: 65535 Vector__XXX\n");
    const sdb::Frame& frame = onlyDbcFrame(*database);
    // Bit 31 stays in the identifier: 2147483940 is 0x80000000 plus 292.
    EXPECT_EQ(frame.id(), 0x80000000u | 292u);
    EXPECT_EQ(frame.name(), "EngineData");
    EXPECT_EQ(frame.dlc(), 8);
    EXPECT_EQ(frame.transmitter(), "Engine");
    const sdb::Network& network = *database->network(0);
    EXPECT_EQ(network.findNode("Engine")->frame(0), &frame);
    // Vector__XXX is missing from "BU_" but can be found as a node because the second frame names
    // it as transmitter. nodeNames() gives only the two listed ones. 65535 is the largest DLC that
    // still fits.
    EXPECT_EQ(network.findNode("Vector__XXX")->frame(0)->dlc(), 65535);
    EXPECT_EQ(network.nodeNames(), (std::vector<std::string>{"Engine", "Gateway"}));

    ASSERT_EQ(frame.signalCount(), 4u);
    const sdb::SignalSpec& speed = frame.signal(0)->spec();
    EXPECT_EQ(speed.name, "EngineSpeed");
    EXPECT_EQ(speed.startBit, 24);
    EXPECT_EQ(speed.bitLength, 16);
    // "@1+" is little-endian and unsigned, which is the state with no flag set.
    EXPECT_EQ(speed.flags, 0);
    EXPECT_EQ(speed.factor, 0.125);
    EXPECT_EQ(speed.maximum, 8031.875);
    EXPECT_EQ(speed.unit, "rpm");
    EXPECT_EQ(speed.receivers, std::vector<std::string>{"Vector__XXX"});

    const sdb::SignalSpec& mode = frame.signal(1)->spec();
    EXPECT_EQ(mode.flags, sdb::SignalSpec::Multiplexor);
    EXPECT_EQ(mode.receivers, (std::vector<std::string>{"Gateway", "Dash"}));
    EXPECT_EQ(frame.multiplexor(), frame.signal(1));

    const sdb::SignalSpec& torque = frame.signal(2)->spec();
    // Each flag comes from one part of the line: "m3" makes the signal multiplexed with value 3,
    // "@0" big-endian and "-" signed.
    EXPECT_EQ(torque.flags,
              sdb::SignalSpec::Multiplexed | sdb::SignalSpec::BigEndian | sdb::SignalSpec::IsSigned);
    EXPECT_EQ(torque.multiplexerValue, 3u);
    EXPECT_EQ(torque.offset, -40);
    EXPECT_EQ(torque.minimum, -40);

    // The line ends after "4|2". What is missing takes defaults: factor 1, no unit, and no flags,
    // so little-endian and unsigned.
    const sdb::SignalSpec& shortSpec = frame.signal(3)->spec();
    EXPECT_EQ(shortSpec.bitLength, 2);
    EXPECT_EQ(shortSpec.factor, 1.0);
    EXPECT_EQ(shortSpec.flags, 0);
    EXPECT_TRUE(shortSpec.unit.empty());
}

// The frame and bit length cases use 65536, one more than 16 bits hold. The last text has a
// comment after the bad line, and the empty database comment shows that nothing after the overflow
// was taken over.
TEST(DbcReader, SixteenBitOverflowStopsTheParse)
{
    for (const char* text : {"BO_ 1 A: 65536 X\n", "BO_ 1 A: 8 X\n SG_ S : 70000|8@1+ (1,0) [0|1] \"\" X\n",
                             "BO_ 1 A: 8 X\n SG_ S : 0|65536@1+\nCM_ \"never\";\n"})
    {
        auto database = sdb::Database::create();
        EXPECT_THROW(sdb::dbc::parse(*database, text, std::strlen(text), ""), sdb::narrow_cast_error) << text;
        EXPECT_TRUE(database->comment().empty());
    }
}

// What the user is told: the first line of the statement at fault and what it lacked.
TEST(DbcReader, AFailedReadNamesItsLineAndWhatWasExpected)
{
    using Kind = sdb::ReadFailure::Kind;
    const struct
    {
        const char* text;
        Kind kind;
        std::size_t line;
        const char* field;
        std::uint32_t number;
    } cases[] = {
        {"VERSION \"\"\n\nBO_ 1 A: 8 X\nCM_ BO_ 1 \"never closed;\nBO_ 2 B: 8 X\n", Kind::CommentQuoteOpen, 4,
         "", 0},
        {"CM_ \"two\nlines\";\nBO_ 1 A: 8 X\nCM_ BO_ 1 \"no end\"\n\n", Kind::CommentNotEnded, 4, "", 0},
        {"CM_ \"one\"; \nCM_ \"a\nb\nc\";\n\nBO_ 1 A: 65536 X\n", Kind::NumberTooLarge, 6, "DLC", 65536},
        {"BO_ 1 A: 8 X\n SG_ S : 70000|8@1+ (1,0) [0|1] \"\" X\n", Kind::NumberTooLarge, 2, "start bit",
         70000},
        {"BO_ 1 A: 8 X\r\n\r\n SG_ S : 0|65537@1+\r\n", Kind::NumberTooLarge, 3, "bit length", 65537},
    };
    const ulvo::testing::ScratchFolder scratch;
    for (const auto& c : cases)
    {
        sdb::ReadFailure failure;
        const std::string path = scratch.write("case.dbc", c.text);
        // A failure leaves load() in one of two ways: null for an open comment, an exception for a
        // number that is too large. The checks below hold for both, so the failure record has to
        // be filled before the exception is thrown.
        try
        {
            EXPECT_EQ(sdb::dbc::load(path, &failure), nullptr) << c.text;
        }
        catch (const sdb::narrow_cast_error& error)
        {
            EXPECT_EQ(error.number(), c.number) << c.text;
        }
        EXPECT_EQ(failure.kind, c.kind) << c.text;
        EXPECT_EQ(failure.line, c.line) << c.text;
        EXPECT_STREQ(failure.field, c.field) << c.text;
        EXPECT_EQ(failure.number, c.number) << c.text;
    }
    sdb::ReadFailure missing;
    EXPECT_EQ(sdb::dbc::load(scratch / "missing.dbc", &missing), nullptr);
    EXPECT_EQ(missing.kind, Kind::Unreadable);
    // For a file that cannot be read, the record carries the system's errno value.
    EXPECT_EQ(missing.error, ENOENT);
    // A folder fails as well, but with its own error, so the user can be told the difference.
    EXPECT_EQ(sdb::dbc::load(scratch.path(), &missing), nullptr);
    EXPECT_EQ(missing.error, EISDIR);
}

TEST(DbcReader, CommentsSpanLinesAndMustEnd)
{
    // The semicolon after "second" is inside the quotes and does not end the comment. Comments on
    // a node or an unknown frame are passed over without failing the parse.
    const auto database = parseDbcText("BO_ 5 F: 8 N\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" N\n"
                                       "CM_ SG_ 5 S \"first\nsecond; \\\"quoted\\\"\";\n"
                                       "CM_ BO_ 5 \"frame\" ;\n"
                                       "CM_ \"general\";\n"
                                       "CM_ BO_ 6 \"no such frame\";\n"
                                       "CM_ BU_ N \"node\";\n");
    const sdb::Frame& frame = onlyDbcFrame(*database);
    EXPECT_EQ(frame.signal(0)->spec().comment, "first\nsecond; \"quoted\"");
    EXPECT_EQ(frame.comment(), "frame");
    EXPECT_EQ(database->comment(), "general");

    // Without a closing quote everything up to the end belongs to the comment, also the second
    // frame, so the whole read fails.
    parseDbcText("BO_ 5 F: 8 N\nCM_ \"open;\nBO_ 6 G: 8 N\n", false);
    // A closed quote is not enough: the semicolon is required too.
    parseDbcText("CM_ BO_ 5 \"text\"\n", false);
}

// One escaped quote decides how the whole text is read. "C:\temp\n" has none and keeps its
// backslashes. The second unit has one, so there "\\" becomes a backslash, "\t" a tab, and the
// unknown "\q" is dropped with its letter.
TEST(DbcReader, QuotedTextsKeepBackslashesUnlessAQuoteIsEscaped)
{
    const auto database = parseDbcText("BO_ 1 F: 8 N\n"
                                       " SG_ A : 0|8@1+ (1,0) [0|1] \"C:\\temp\\n\" N\n"
                                       " SG_ B : 0|8@1+ (1,0) [0|1] \"a\\\"b\\\\c\\td\\qe\" N\n");
    const sdb::Frame& frame = onlyDbcFrame(*database);
    EXPECT_EQ(frame.signal(0)->spec().unit, "C:\\temp\\n");
    EXPECT_EQ(frame.signal(1)->spec().unit, "a\"b\\c\tde");
}

TEST(DbcReader, AttributesResolveAfterTheLastLine)
{
    // Builds the sixteen enum texts "T0" to "T15", so that an index of two digits can be looked up
    // below.
    std::string enumTexts;
    for (int i = 0; i < 16; ++i)
        enumTexts += (i ? "," : "") + std::string("\"T") + std::to_string(i) + "\"";
    // The first line sets a value before both its definition and its frame exist. It can take
    // effect only if values are held back until the whole text is read.
    const auto database = parseDbcText("BA_ \"GenMsgCycleTime\" BO_ 1 100;\n"
                                       "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 65535;\n"
                                       "BA_DEF_ BO_  \"VFrameFormat\" ENUM " +
                                       enumTexts +
                                       ";\n"
                                       "BA_DEF_ BO_ \"Quoted\" ENUM \"A\",\"B\";\n"
                                       "BA_DEF_ \"BusType\" STRING ;\n"
                                       "BA_DEF_ SG_ \"Scale\" FLOAT -1.5 1e3;\n"
                                       "BA_DEF_ BU_ \"Address\" HEX 0 255;\n"
                                       "BA_DEF_ EV_ \"EnvOnly\" INT 0 1;\n"
                                       "BA_DEF_DEF_ \"VFrameFormat\" \"T0\";\n"
                                       "BA_DEF_DEF_ \"Quoted\" A;\n"
                                       "BA_DEF_DEF_ \"GenMsgCycleTime\" 10;\n"
                                       "BO_ 1 F: 8 N\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" N\n"
                                       "BO_ 2 G: 8 N\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" N\n"
                                       "BA_ \"VFrameFormat\" BO_ 1 14;\n"
                                       "BA_ \"Quoted\" BO_ 1 1;\n"
                                       "BA_ \"BusType\" \"CAN FD\";\n"
                                       "BA_ \"Scale\" SG_ 2 S 2.5;\n"
                                       "BA_ \"Missing\" BO_ 1 3;\n"
                                       "BA_ \"GenMsgCycleTime\" BO_ 7 50;\n"
                                       "BA_ \"GenMsgCycleTime\" BO_ 2 20 ;\n"
                                       "BA_ \"DBName\" \"Powertrain\";\n");
    const sdb::Network& network = *database->network(0);
    EXPECT_EQ(network.name(), "Powertrain");
    // Nine lines define or preset attributes by type, but five definitions remain: those for
    // frames, signals and the database. The ones for nodes (BU_) and environment variables (EV_)
    // are not kept.
    EXPECT_EQ(database->attributeDefinitionCount(), 5u);
    EXPECT_EQ(database->findAttributeDefinition("GenMsgCycleTime")->defaultValue().integer, 10);
    EXPECT_EQ(database->findAttributeDefinition("Scale")->range().realMaximum, 1000.0);
    // The quoted default "T0" keeps this an enum, which is kind 3. The unquoted default of
    // "Quoted" has another effect, checked below.
    EXPECT_EQ(database->findAttributeDefinition("VFrameFormat")->defaultValue().kind, 3);

    const sdb::Frame& f = *network.frame(0);
    EXPECT_EQ(f.cycleTime(), 100);
    const sdb::AttributeValue* format = f.attributes().find("VFrameFormat");
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->kind, 3);
    // An enum value in the file is an index: 14 selects "T14", and the value keeps both the text
    // and the number.
    EXPECT_EQ(format->text, "T14");
    EXPECT_EQ(format->integer, 14);
    const sdb::AttributeValue* quoted = f.attributes().find("Quoted");
    ASSERT_NE(quoted, nullptr);
    EXPECT_EQ(quoted->kind, 2); // the unquoted default made it a string definition
    // As a string the 1 is kept as written and is not looked up as the index of "B".
    EXPECT_EQ(quoted->text, "1");
    // The value 50 for frame 7 has no frame to go to and is dropped; frame 2 gets its own 20.
    EXPECT_EQ(network.frame(1)->cycleTime(), 20);
    EXPECT_EQ(network.frame(1)->signal(0)->attributes().find("Scale")->real, 2.5);
    // Both frames have a signal "S". The value names frame 2, so this one must stay without it.
    EXPECT_EQ(f.signal(0)->attributes().count(), 0u);
    EXPECT_EQ(database->attributes().find("BusType")->text, "CAN FD");
    // The cycle time, the format and "Quoted". "Missing" has no definition, so its value is
    // dropped.
    EXPECT_EQ(f.attributes().count(), 3u);
}

// The target of one value must not carry over to the next: the 4 goes to the database although the
// line before it named frame 1. "Db" is defined without an object type and still takes a value for
// a frame, while "Fr", defined for frames, takes none for the database.
TEST(DbcReader, DatabaseLevelValueAfterAFrameValue)
{
    const auto database = parseDbcText("BA_DEF_ \"Db\" INT 0 10;\n"
                                       "BA_DEF_ BO_ \"Fr\" INT 0 10;\n"
                                       "BO_ 1 F: 8 N\n"
                                       "BA_ \"Db\" BO_ 1 3;\n"
                                       "BA_ \"Db\" 4;\n"
                                       "BA_ \"Fr\" 5;\n"
                                       "BA_ \"Fr\" BO_ 1 6;\n");
    const sdb::Frame& frame = onlyDbcFrame(*database);
    EXPECT_EQ(database->attributes().find("Db")->integer, 4);
    EXPECT_EQ(frame.attributes().find("Db")->integer, 3);
    EXPECT_EQ(frame.attributes().find("Fr")->integer, 6);
    EXPECT_EQ(database->attributes().find("Fr"), nullptr);
}

TEST(DbcReader, ValueTypesAndValueDescriptions)
{
    // This network is already there when the second text is parsed, and its frame has the same
    // identifier 9 and a signal of the same name.
    auto database = parseDbcText("BO_ 9 Old: 8 N\n SG_ S : 0|32@1+ (1,0) [0|1] \"\" N\n");
    const std::string text =
        "SIG_VALTYPE_ 9 S : 1;\n"
        "BO_ 9 F: 8 N\n SG_ S : 0|32@1+ (1,0) [0|1] \"\" N\n SG_ T : 0|8@1- (1,0) [0|1] \"\" N\n"
        "SIG_VALTYPE_ 9 T : 7;\n"
        "VAL_ 9 S 0 \"N\" 1 \"First\" ;\n"
        "VAL_ 9 T -1 \"Minus one\" 2 \"Two\";\n"
        "VAL_ 9 T 3 \"Three\"; 4 \"after\"\n";
    ASSERT_TRUE(sdb::dbc::parse(*database, text.data(), text.size(), ""));
    ASSERT_EQ(database->networkCount(), 2u);
    // A value type reaches the matching signal in each network, the older one too, although the
    // statement stands before the frame of its own text.
    EXPECT_EQ(database->network(0)->frame(0)->signal(0)->spec().valueType, 1);
    const sdb::Frame& frame = *database->network(1)->frame(0);
    EXPECT_EQ(frame.signal(0)->spec().valueType, 1);
    // 7 is not a known value type, so the signal keeps 0.
    EXPECT_EQ(frame.signal(1)->spec().valueType, 0);
    const auto& s = frame.signal(0)->spec().valueDescriptions;
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].value, 1);
    EXPECT_EQ(s[1].text, "First");
    const auto& t = frame.signal(1)->spec().valueDescriptions;
    // The list also ends at its first semicolon, so 4 "after" is not part of it.
    ASSERT_EQ(t.size(), 1u); // a later statement for the same signal wins
    EXPECT_EQ(t[0].text, "Three");
    // Value descriptions, unlike value types, go only to the network of the text they stand in.
    EXPECT_TRUE(database->network(0)->frame(0)->signal(0)->spec().valueDescriptions.empty());
}

// The minus sign belongs to the value, and the list goes on after it. The test above cannot show
// this, as its list with -1 is replaced by a later one.
TEST(DbcReader, NegativeValueDescriptionsAreRead)
{
    const auto database = parseDbcText("BO_ 1 F: 8 N\n SG_ T : 0|8@1- (1,0) [0|1] \"\" N\n"
                                       "VAL_ 1 T -1 \"Minus one\" 2 \"Two\";\n");
    const auto& list = onlyDbcFrame(*database).signal(0)->spec().valueDescriptions;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].value, -1);
    EXPECT_EQ(list[0].text, "Minus one");
}

TEST(DbcReader, ToleratedLayouts)
{
    // Blanks before the colon of a frame and before a semicolon, and blank-separated node names.
    const auto database = parseDbcText(" SG_ Orphan : 0|8@1+ (1,0) [0|1] \"\" N\n"
                                       "BU_: A B,C  D\n"
                                       "BO_ 1 Frame : 6 A\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" N\n"
                                       "BA_DEF_ BO_ \"Cycle\" INT 0 100;\n"
                                       "BA_ \"Cycle\" BO_ 1 40 ;\n"
                                       "CM_ BO_ 1 \"spaced\"   ;\n");
    const sdb::Frame& frame = onlyDbcFrame(*database);
    // Commas and blanks separate names alike, and the two blanks before "D" make no empty name.
    EXPECT_EQ(database->network(0)->nodeNames(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(frame.dlc(), 6);
    EXPECT_EQ(frame.transmitter(), "A");
    EXPECT_EQ(frame.attributes().find("Cycle")->integer, 40);
    EXPECT_EQ(frame.comment(), "spaced");
    ASSERT_EQ(frame.signalCount(), 1u);
    EXPECT_EQ(frame.signal(0)->spec().name, "S");
}

// Blanks before a keyword carry no meaning: an indented frame line starts its own frame, as in
// a public vehicle database, and the keywords of the "NS_" list stay no statements, also with
// blanks or a carriage return after them.
TEST(DbcReader, KeywordsAfterBlanksReadAsAtTheLineStart)
{
    // Kept without line ends, so that the loops below can join the same lines with each indent and
    // each line end, eight texts in all.
    const std::vector<std::string> lines = {
        "NS_ :",
        "\tNS_DESC_",
        "\tCM_ ",
        "\tBA_DEF_\t",
        "\tVAL_ ",
        "",
        "BS_:",
        "BU_: A B",
        "BO_ 1121 Track11: 8 A",
        " SG_ S1 : 0|8@1+ (1,0) [0|255] \"\" B",
        " BO_ 1094 Track12: 8 A",
        " SG_ S2 : 0|32@1+ (1,0) [0|255] \"\" B",
        "BO_ 850 Other: 8 A",
        " SG_ S3 : 8|8@1+ (1,0) [0|255] \"\" B",
        "BA_DEF_ BO_ \"Cycle\" INT 0 100;",
        "BA_DEF_DEF_ \"Cycle\" 5;",
        "BA_ \"Cycle\" BO_ 1094 40;",
        "CM_ BO_ 850 \"frame",
        "two\";",
        "CM_ SG_ 1094 S2 \"signal\";",
        "VAL_ 850 S3 0 \"off\" 1 \"on\" ;",
        "SIG_VALTYPE_ 1094 S2 : 1;",
        "BA_ \"DBName\" \"Bus\";",
    };
    // With the empty indent the frame 1094 still has its own blank and the list entries their
    // tabs, so even the first round reads indented keywords.
    for (const char* indent : {"", " ", "\t", "  \t "})
        for (const char* end : {"\n", "\r\n"})
        {
            SCOPED_TRACE(testing::Message()
                         << "indent '" << indent << "', " << (end[0] == '\r' ? "CR LF" : "LF"));
            std::string text;
            for (const std::string& line : lines)
                // The second line of the comment is its text, not a statement.
                text += (line == "two\";" ? "" : indent) + line + end;
            const auto database = parseDbcText(text);
            ASSERT_EQ(database->networkCount(), 1u);
            const sdb::Network& network = *database->network(0);
            EXPECT_EQ(network.name(), "Bus");
            EXPECT_EQ(network.nodeNames(), (std::vector<std::string>{"A", "B"}));
            // The "CM_ " entry of the "NS_" list must not start a comment that takes in the lines
            // after it.
            EXPECT_TRUE(database->comment().empty());
            ASSERT_EQ(network.frameCount(), 3u);
            const unsigned ids[] = {1121, 1094, 850};
            const char* signals[] = {"S1", "S2", "S3"};
            for (std::size_t f = 0; f < 3; ++f)
            {
                const sdb::Frame& frame = *network.frame(f);
                EXPECT_EQ(frame.id(), ids[f]);
                EXPECT_EQ(frame.transmitter(), "A");
                // One signal in each frame shows that the indented 1094 started a frame. Were it
                // passed over, S2 would end up as a second signal of 1121.
                ASSERT_EQ(frame.signalCount(), 1u) << ids[f];
                EXPECT_EQ(frame.signal(0)->spec().name, signals[f]);
            }
            const sdb::Frame& track12 = *network.frame(1);
            EXPECT_EQ(track12.attributes().find("Cycle")->integer, 40);
            EXPECT_EQ(track12.signal(0)->spec().comment, "signal");
            EXPECT_EQ(track12.signal(0)->spec().valueType, 1);
            const sdb::Frame& other = *network.frame(2);
            // Parsing from memory leaves the line end inside a comment as it was, so with CR LF
            // the text is "frame\r\ntwo". Reading such a file with load() gives a plain "\n"
            // instead.
            EXPECT_EQ(other.comment(), std::string("frame") + end + "two");
            EXPECT_EQ(other.signal(0)->spec().valueDescriptions.size(), 2u);
            // Only the real "BA_DEF_" statement counts, not the entry in the list.
            EXPECT_EQ(database->attributeDefinitionCount(), 1u);
        }
}

TEST(DbcReader, AFrameLineWithoutItsColonKeepsItsDlcAndTransmitter)
{
    // The fields are dropped from the end one after the other; a missing transmitter reads as
    // empty and a missing DLC as 0.
    const struct
    {
        const char* line;
        int dlc;
        const char* transmitter;
    } cases[] = {
        {"BO_ 256 EngineData 8 ECU", 8, "ECU"},
        {"BO_ 256 EngineData 6", 6, ""},
        {"BO_ 256 EngineData", 0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.line);
        // The signal line after it shows that the frame is really open: its signal has to land in
        // this frame.
        const auto database = parseDbcText(std::string(c.line) + "\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" N\n");
        const sdb::Frame& frame = onlyDbcFrame(*database);
        EXPECT_EQ(frame.id(), 256u);
        EXPECT_EQ(frame.name(), "EngineData");
        EXPECT_EQ(frame.dlc(), c.dlc);
        EXPECT_EQ(frame.transmitter(), c.transmitter);
        EXPECT_EQ(frame.signalCount(), 1u);
    }
}

// Statements that look like known ones but are not: "BA_DEF_REL_" must not count as "BA_DEF_", nor
// "BO_TX_BU_" as a frame. Broken ones are dropped singly, and the parse still returns true.
TEST(DbcReader, IgnoredAndDroppedStatements)
{
    const auto database = parseDbcText("BA_DEF_ BO_ \"Cycle\" INT 0 100;\n"
                                       "BA_DEF_REL_ BU_SG_REL_ \"X\" INT 0 1;\n"
                                       "BO_TX_BU_ 1 : A,B;\n"
                                       "SIG_GROUP_ 1 G 1 : S;\n"
                                       "BU_SG_REL_ \"x\";\n"
                                       "BO_ 1 F: 8 N\n"
                                       " SG_ S m2M : 0|8@1+ (1,0) [0|1] \"\" N\n"
                                       "BA_ \"Cycle\" BO_ 1 40\n"
                                       "BA_DEF_ BO_ \"Bad\" INT 0;\n"
                                       "BA_ \"DBName\" \"Name\";\n");
    const sdb::Frame& frame = onlyDbcFrame(*database);
    // Only "Cycle" is defined, as "Bad" lacks its maximum.
    EXPECT_EQ(database->attributeDefinitionCount(), 1u);
    // The value 40 has no semicolon after it and is dropped. The name on the last line is still
    // read, so neither broken line takes the following ones with it.
    EXPECT_EQ(frame.attributes().count(), 0u);
    EXPECT_EQ(database->network(0)->name(), "Name");
    const sdb::SignalSpec& spec = frame.signal(0)->spec();
    // Of "m2M" only the first half counts: the signal is multiplexed with value 2 and not a
    // multiplexor itself.
    EXPECT_TRUE(spec.multiplexed() && !spec.multiplexor());
    EXPECT_EQ(spec.multiplexerValue, 2u);
    EXPECT_EQ(spec.bitLength, 0); // combined multiplexing is not read further
    EXPECT_TRUE(spec.receivers.empty());
}

TEST(DbcReader, TextWithoutNetworkAddsOnlyDefinitionsAndValueTypes)
{
    auto database = parseDbcText("BO_ 3 F: 8 N\n SG_ S : 0|32@1+\n");
    // Without a frame this text adds no network. The value of "A" and the comment are dropped with
    // it, while the definition is kept and the value type still reaches frame 3 of the earlier
    // text.
    const std::string text = "BA_DEF_ \"A\" INT 0 1;\nBA_ \"A\" 1;\nCM_ \"c\";\nSIG_VALTYPE_ 3 S : 2;\n";
    ASSERT_TRUE(sdb::dbc::parse(*database, text.data(), text.size(), ""));
    EXPECT_EQ(database->networkCount(), 1u);
    EXPECT_EQ(database->attributeDefinitionCount(), 1u);
    EXPECT_EQ(database->attributes().count(), 0u);
    EXPECT_TRUE(database->comment().empty());
    EXPECT_EQ(database->network(0)->frame(0)->signal(0)->spec().valueType, 2);
}

TEST(DbcReader, Windows1252TextsBecomeUtf8)
{
    // The literals are split after the hex escapes because "e" and "C" are hex digits themselves
    // and would be read as part of the escape.
    const auto database = parseDbcText("BO_ 1 Gr\xfc\xdf"
                                       "e: 8 N\n"
                                       " SG_ T : 0|8@1+ (1,0) [0|1] \"\xb0"
                                       "C\" N\n"
                                       " SG_ U : 0|8@1+ (1,0) [0|1] \"\xc2\xb0"
                                       "C\" N\n"
                                       "CM_ BO_ 1 \"\x80 5\";\n");
    const sdb::Frame& frame = onlyDbcFrame(*database);
    EXPECT_EQ(frame.name(), "Gr\xc3\xbc\xc3\x9f"
                            "e");
    EXPECT_EQ(frame.signal(0)->spec().unit, "\xc2\xb0"
                                            "C");
    // This unit is valid UTF-8 already and must stay as it is; converting it again would turn its
    // two bytes into four.
    EXPECT_EQ(frame.signal(1)->spec().unit, "\xc2\xb0"
                                            "C");
    // 0x80 is the euro sign in Windows-1252, which takes three bytes in UTF-8.
    EXPECT_EQ(frame.comment(), "\xe2\x82\xac 5");
}

TEST(DbcReader, FilesAndStreams)
{
    const ulvo::testing::ScratchFolder scratch;
    const auto database = sdb::dbc::load(scratch.write(
        "crlf.dbc", "BO_ 1 F: 8 N\r\nCM_ BO_ 1 \"two\r\nlines\";\r\nBA_ \"DBName\" \"Bus\";\r\n"));
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->network(0)->frame(0)->comment(), "two\nlines");
    EXPECT_EQ(database->network(0)->name(), "Bus");

    // Without a carriage return the file is read in place; an empty one cannot be and is read.
    const auto mapped =
        sdb::dbc::load(scratch.write("lf.dbc", "BO_ 2 G: 8 N\n SG_ S : 0|8@1+ (1,0) [0|1] \"\" N"));
    // The last line of this file has no line end, and its signal is still read.
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->network(0)->frame(0)->signal(0)->spec().name, "S");
    const auto empty = sdb::dbc::load(scratch.write("empty.dbc", ""));
    // An empty file is a valid text with nothing in it: a database without networks, not null.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->networkCount(), 0u);
    EXPECT_EQ(sdb::dbc::load(scratch.write("open.dbc", "CM_ \"never closed\n")), nullptr);
    EXPECT_EQ(sdb::dbc::load(scratch / "missing.dbc"), nullptr);
    EXPECT_EQ(sdb::dbc::load(scratch.path()), nullptr);
    // The exception also passes through load() when the caller gives no failure record.
    EXPECT_THROW(sdb::dbc::load(scratch.write("big.dbc", "BO_ 1 F: 99999 N\n")), sdb::narrow_cast_error);

    auto streamed = sdb::Database::create();
    std::istringstream stream("BO_ 7 F: 8 N\n");
    EXPECT_TRUE(sdb::dbc::parseStream(*streamed, stream, "s"));
    EXPECT_EQ(streamed->network(0)->frame(0)->id(), 7u);
    // A stream that has already failed is refused, and the network count below shows that the
    // database from the first read stays unchanged.
    stream.setstate(std::ios::failbit);
    EXPECT_FALSE(sdb::dbc::parseStream(*streamed, stream, "s"));
    EXPECT_EQ(streamed->networkCount(), 1u);
}

// Records keep the names they refer to until the end of the text, also names repaired from
// Windows-1252 and texts read from a stream rather than from memory.
TEST(DbcReader, RecordsFindSignalsByRepairedNamesInStreamsToo)
{
    // Each statement names the signal in its raw Windows-1252 bytes, while the signal itself is
    // stored under its UTF-8 name. The records therefore have to be repaired in the same way, or
    // none of them would find it.
    const std::string text = "BA_DEF_ SG_ \"Scale\" FLOAT 0 10;\n"
                             "BA_DEF_DEF_ \"Scale\" 1;\n"
                             "BO_ 1 F: 8 N\n"
                             " SG_ Gr\xfc\xdf"
                             "e : 0|8@1+ (1,0) [0|1] \"\" N\n"
                             "CM_ SG_ 1 Gr\xfc\xdf"
                             "e \"commented\";\n"
                             "VAL_ 1 Gr\xfc\xdf"
                             "e 0 \"off\" 1 \"on\" ;\n"
                             "SIG_VALTYPE_ 1 Gr\xfc\xdf"
                             "e : 2;\n"
                             "BA_ \"Scale\" SG_ 1 Gr\xfc\xdf"
                             "e 2.5;\n";
    std::istringstream stream(text);
    auto streamed = sdb::Database::create();
    ASSERT_TRUE(sdb::dbc::parseStream(*streamed, stream, "s"));
    const auto inMemory = parseDbcText(text);
    // Both routes get the same text and have to give the same result. From a stream there is no
    // lasting buffer of the caller's that a record could point into.
    for (const sdb::Database* database : {streamed.get(), inMemory.get()})
    {
        const sdb::Signal& signal = *onlyDbcFrame(*database).signal(0);
        EXPECT_EQ(signal.spec().name, "Gr\xc3\xbc\xc3\x9f"
                                      "e");
        EXPECT_EQ(signal.spec().comment, "commented");
        ASSERT_EQ(signal.spec().valueDescriptions.size(), 2u);
        EXPECT_EQ(signal.spec().valueDescriptions[1].text, "on");
        EXPECT_EQ(signal.spec().valueType, 2);
        const sdb::AttributeValue* scale = signal.attributes().find("Scale");
        ASSERT_NE(scale, nullptr);
        EXPECT_DOUBLE_EQ(scale->real, 2.5);
    }
}
