/*
 * Tests the maths library's XML file form and the edits made to a loaded library. engineLibrary()
 * and kEngineLibraryText are two views of the same content, one as objects and one as saved bytes,
 * and must be changed together. saveFile and loadFile answer an empty text on success and a
 * message on failure, so most tests compare that result before they look at the contents. Loading
 * works on top of what the library already holds, which is why several tests start from a filled
 * library.
 */
#include "log_mathlibrary.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace
{

using ryn::LogChannelInfo;
using ryn::MathLibrary;

// Binary mode keeps line endings untranslated, which the byte-for-byte comparisons rely on. A file
// that cannot be opened reads as an empty string.
std::string readMathLibraryText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeMathLibraryText(const std::filesystem::path& path, const std::string& text)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the next line loads it.
    std::ofstream(path, std::ios::binary) << text;
}

// One axis with the points 0 and 10 and the cell values 0 and 2.5; the lower point and cell are
// left at their initial zero. The axis must exist and have its length before a point or cell on it
// can be set.
ulvo::RCPtr<ryn::MathLookupTable> rampTable()
{
    ulvo::RCPtr<ryn::MathLookupTable> table(new ryn::MathLookupTable);
    table->setAxisCount(1);
    table->setAxisLength(0, 2);
    table->setAxisValue(0, 1, 10);
    const std::size_t upper[] = {1};
    table->setCell(upper, 1, 2.5);
    return table;
}

MathLibrary engineLibrary()
{
    MathLibrary library;
    library.name = L"Engine";
    const LogChannelInfo::Ptr power = LogChannelInfo::create();
    power->name = L"Power";
    power->script = L"'Torque' * 'Rpm' / 9549";
    power->cacheTime = 133000000000000000ull;
    library.addChannel(power);
    ryn::MathFunction boost(L"boost", rampTable(), L"User Lookup Table");
    // The uuid is fixed because it appears in the saved document; a generated one would make the
    // expected text differ from run to run.
    boost.uuid = ulvo::uuidFromString("37ecacd7-23fb-493e-93aa-f0c76e39ab5d");
    library.addFunction(boost);
    return library;
}

// The adjacent literals join into one line without breaks, as the writer produces it. The "~"
// delimiter is needed because the text itself contains a parenthesis followed by a quote, in
// spec="boost(x)", which would end a plain raw string.
const char* const kEngineLibraryText =
    R"~(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?><math_library name="Engine">)~"
    R"~(<channels length="1"><item name="Power" unit="" unit_quantity="" enabled="1" auto_range="1" )~"
    R"~(minimum="0" maximum="0" resample="0" resample_ms="1" cache_time="133000000000000000" canspec="" )~"
    R"~(is_adjustment="0"><script>'Torque' * 'Rpm' / 9549</script><comment></comment></item></channels>)~"
    R"~(<lookup_tables length="1"><item name="boost" uuid="37ecacd7-23fb-493e-93aa-f0c76e39ab5d" arity="1" )~"
    R"~(spec="boost(x)" enabled="1"><description>User Lookup Table</description><lut><axes length="1">)~"
    R"~(<item><axis length="2"><item>0</item><item>10</item></axis></item></axes><values length="2">)~"
    R"~(<item>0</item><item>2.5</item></values></lut></item></lookup_tables></math_library>)~";

TEST(MathLibraryFile, SavesTheDocumentAndReadsItBack)
{
    ulvo::testing::ScratchFolder folder;
    const auto path = folder.path() / "engine.umlib";
    MathLibrary library = engineLibrary();
    ASSERT_EQ(library.saveFile(path.wstring()), L"");
    EXPECT_EQ(readMathLibraryText(path), kEngineLibraryText);

    MathLibrary read;
    ASSERT_EQ(read.loadFile(path.wstring()), L"");
    EXPECT_EQ(read.name, L"Engine");
    // The identifier is not part of the document, so the library that reads it keeps its own.
    EXPECT_NE(read.identifier(), library.identifier());
    ASSERT_EQ(read.channelCount(), 1u);
    EXPECT_TRUE(read.getChannel(0)->flags.maths);
    EXPECT_EQ(read.getChannel(0)->script, L"'Torque' * 'Rpm' / 9549");
    ASSERT_EQ(read.functions().size(), 1u);
    const ryn::MathFunction& boost = read.functions()[0];
    EXPECT_EQ(boost.uuid, library.functions()[0].uuid);
    ASSERT_TRUE(boost.lookupTable);
    ryn::MathLookupTable::Scratch scratch;
    const double input = 4;
    // The input 4 lies 0.4 of the way from 0 to 10, and 0.4 of the way from 0 to 2.5 is 1.0.
    EXPECT_DOUBLE_EQ(boost.lookupTable->lookup(&input, 1, scratch), 1.0);

    // Saved again, the same bytes.
    const auto again = folder.path() / "again.umlib";
    ASSERT_EQ(read.saveFile(again.wstring()), L"");
    std::string expected = kEngineLibraryText;
    EXPECT_EQ(readMathLibraryText(again), expected);
}

TEST(MathLibraryFile, EmptyListsAndWhatADocumentLacks)
{
    ulvo::testing::ScratchFolder folder;
    const auto path = folder.path() / "empty.umlib";
    MathLibrary empty;
    empty.name = L"Nothing";
    ASSERT_EQ(empty.saveFile(path.wstring()), L"");
    const std::string text = readMathLibraryText(path);
    EXPECT_NE(text.find("<channels/>"), std::string::npos);
    EXPECT_NE(text.find("<lookup_tables/>"), std::string::npos);
    // An empty list is written as a bare element without its length attribute.
    EXPECT_EQ(text.find("length"), std::string::npos);

    // Each row is loaded over a fresh engine library with one channel and one function, and the
    // numbers are the counts afterwards. In the first row three items replace the single channel
    // although the length says 5, while the function survives because its list is absent. A list
    // that is present but empty clears, and so does an empty name.
    const struct
    {
        const char* document;
        std::size_t channels;
        std::size_t functions;
        const char* name;
    } rows[] = {
        // "length" is a hint; the items decide.
        {R"(<math_library name="A"><channels length="5"><item name="a"/><item name="b"/><item name="c"/>)"
         R"(</channels></math_library>)",
         3, 1, "A"},
        // A missing list or name keeps what the library had.
        {R"(<math_library/>)", 1, 1, "Engine"},
        {R"(<math_library name=""><lookup_tables/></math_library>)", 1, 0, ""},
        // A function without "lut" reads with no table; a bad uuid leaves a new one.
        {R"(<math_library><lookup_tables><item name="f" uuid="nonsense" arity="1"/></lookup_tables>)"
         R"(</math_library>)",
         1, 1, "Engine"},
    };
    for (const auto& row : rows)
    {
        MathLibrary library = engineLibrary();
        writeMathLibraryText(path, row.document);
        EXPECT_EQ(library.loadFile(path.wstring()), L"") << row.document;
        EXPECT_EQ(library.channelCount(), row.channels) << row.document;
        EXPECT_EQ(library.functions().size(), row.functions) << row.document;
        EXPECT_EQ(library.name, ulvo::String(row.name)) << row.document;
    }
    // The last row cannot tell a replaced function from a kept one, as both give a count of 1.
    // Starting from an empty library makes sure that the function examined is the one just read.
    MathLibrary library;
    writeMathLibraryText(path, R"(<math_library><lookup_tables><item name="f" uuid="nonsense"/>)"
                               R"(</lookup_tables></math_library>)");
    ASSERT_EQ(library.loadFile(path.wstring()), L"");
    EXPECT_FALSE(library.functions()[0].lookupTable);
    EXPECT_FALSE(library.functions()[0].uuid.isNil());
    const auto resaved = folder.path() / "resaved.umlib";
    ASSERT_EQ(library.saveFile(resaved.wstring()), L"");
    // A function without a table is saved without the element, so the lack of a table survives
    // another round trip.
    EXPECT_EQ(readMathLibraryText(resaved).find("lut"), std::string::npos);
}

TEST(MathLibraryFile, FailuresAnswerTheirText)
{
    ulvo::testing::ScratchFolder folder;
    const auto path = folder.path() / "other.umlib";
    // Well-formed XML with a different root element: the message is the library's own, and the
    // channel inside must not be taken over.
    writeMathLibraryText(path, "<project><channels><item name=\"x\"/></channels></project>");
    MathLibrary library;
    EXPECT_EQ(library.loadFile(path.wstring()), L"Not a maths library file.");
    EXPECT_EQ(library.channelCount(), 0u);

    // The elements are left unclosed, so this fails in parsing. Only a non-empty message is
    // required here.
    writeMathLibraryText(path, "<math_library name=\"broken\"><channels>");
    EXPECT_NE(library.loadFile(path.wstring()), L"");
    EXPECT_NE(library.loadFile((folder.path() / "missing.umlib").wstring()), L"");

    // Targets that cannot be written: under a file, and a folder of that name (left alone).
    const auto blocker = folder.path() / "blocker";
    writeMathLibraryText(blocker, "x");
    // `blocker` is an ordinary file, so no file can be created beneath it, and its content must
    // still be "x" afterwards.
    EXPECT_NE(engineLibrary().saveFile((blocker / "engine.umlib").wstring()), L"");
    const auto taken = folder.path() / "taken.umlib";
    std::filesystem::create_directory(taken);
    EXPECT_NE(engineLibrary().saveFile(taken.wstring()), L"");
    EXPECT_TRUE(std::filesystem::is_directory(taken));
    EXPECT_EQ(readMathLibraryText(blocker), "x");
}

TEST(MathLibraryFile, TooManyEntriesAreRefused)
{
    ulvo::testing::ScratchFolder folder;
    const auto path = folder.path() / "huge.umlib";
    std::string text = "<math_library><lookup_tables>";
    // The "<=" makes one item more than kMaxEntries, the smallest count that has to be refused.
    for (std::size_t i = 0; i <= MathLibrary::kMaxEntries; ++i)
        text += "<item/>";
    writeMathLibraryText(path, text + "</lookup_tables></math_library>");
    MathLibrary library;
    EXPECT_NE(library.loadFile(path.wstring()), L"");
    // Asks only that the limit holds; how many functions remain after the refusal is left open.
    EXPECT_LE(library.functions().size(), MathLibrary::kMaxEntries);
}

TEST(MathLibraryFile, MutatedFilesNeverThrow)
{
    ulvo::testing::ScratchFolder folder;
    const auto path = folder.path() / "mutated.umlib";
    const std::string original = kEngineLibraryText;
    // The fixed seed makes a build repeat the same edits on each run, so a failing round can be
    // reproduced.
    std::mt19937 random(20261218);
    for (int round = 0; round < 500; ++round)
    {
        std::string text = original;
        const int edits = 1 + static_cast<int>(random() % 4);
        // An earlier edit can cut the text down to nothing, and the remainder by text.size() would
        // then divide by zero, so the loop ends early.
        for (int e = 0; e < edits && !text.empty(); ++e)
        {
            const std::size_t at = random() % text.size();
            switch (random() % 4)
            {
            case 0:
                text[at] = static_cast<char>(random());
                break;
            case 1:
                text.erase(at, 1 + random() % 16);
                break;
            case 2:
                // substr makes a separate copy before the insertion, so the text can be inserted
                // into itself. Repeated pieces give duplicate attributes and badly nested
                // elements.
                text.insert(at, text.substr(random() % text.size(), random() % 32));
                break;
            default:
                text.resize(at);
            }
        }
        writeMathLibraryText(path, text);
        MathLibrary library;
        // The answer is not checked, because some edits leave a document that still loads. The
        // mutated text is printed if something is thrown.
        EXPECT_NO_THROW(library.loadFile(path.wstring())) << text;
    }
}

} // namespace

namespace
{

TEST(MathLibrary, EditsFollowTheFirstMatchAndNeverShareTablesWithTheCaller)
{
    MathLibrary library = engineLibrary();
    const LogChannelInfo::Ptr power = library.getChannel(0);
    // The clone has the same guid but is another object, so addChannel takes it, and the library
    // now holds two channels under one guid.
    library.addChannel(LogChannelInfo::clone(*power));
    ASSERT_EQ(library.channelCount(), 2u);
    // The same object listed twice goes entirely; the copy with the same UUID is found next.
    library.append(library);
    // Appending the library to itself doubles both lists: channels go from 2 to 4 and functions
    // from 1 to 2. Unlike addFunction, append does not leave out a uuid that is already present.
    EXPECT_EQ(library.channelCount(), 4u);
    EXPECT_EQ(library.functions().size(), 2u);
    library.removeChannel(power->guid);
    // The list was power, clone, power, clone. The guid leads to `power` first, and both of its
    // entries go, which leaves the clone twice.
    EXPECT_EQ(library.channelCount(), 2u);
    EXPECT_NE(library.getChannel(0), power);

    const LogChannelInfo::Ptr edited = LogChannelInfo::clone(*power);
    edited->script = L"1";
    EXPECT_TRUE(library.updateChannel(edited));
    EXPECT_EQ(library.getChannel(0)->script, L"1");
    // updateChannel stores a copy, so later changes to `edited` do not reach the library. A guid
    // that is not in the list changes nothing and answers false.
    EXPECT_NE(library.getChannel(0), edited);
    EXPECT_FALSE(library.updateChannel(LogChannelInfo::create()));

    // Copying the function copies just the handle to its table, so `mine` and the library share
    // one table until updateFunction stores a version with a table of its own. The 99 written
    // further down therefore stays out of the library, whose cell keeps 2.5.
    ryn::MathFunction mine = library.functions()[0];
    mine.name = L"trim";
    library.updateFunction(mine);
    const ryn::MathFunction* stored = library.findFunction(mine.uuid);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->name, L"trim");
    EXPECT_NE(stored->lookupTable, mine.lookupTable);
    const std::size_t upper[] = {1};
    mine.lookupTable->setCell(upper, 1, 99);
    EXPECT_EQ(stored->lookupTable->cell(upper, 1), 2.5);

    ryn::MathFunction other = mine;
    other.name = L"ignored";
    library.addFunction(other);
    EXPECT_EQ(library.findFunction(mine.uuid)->name, L"trim");
    library.removeFunction(mine.uuid);
    // Two functions have had this uuid since the append, and each removal takes away one, so a
    // second call is needed to empty the list.
    ASSERT_EQ(library.functions().size(), 1u);
    library.removeFunction(mine.uuid);
    EXPECT_TRUE(library.functions().empty());

    MathLibrary copy;
    const ulvo::Uuid identifier = copy.identifier();
    // This channel shows that copyFrom adds to the existing list: 1 already there plus 1 from the
    // engine library gives 2. The name is taken over, the identifier is not.
    copy.addChannel(LogChannelInfo::create());
    copy.copyFrom(engineLibrary());
    EXPECT_EQ(copy.identifier(), identifier);
    EXPECT_EQ(copy.name, L"Engine");
    ASSERT_EQ(copy.channelCount(), 2u);
    ryn::MathLibrary::ChannelList clones;
    copy.cloneChannels(clones);
    ASSERT_EQ(clones.size(), 2u);
    EXPECT_NE(clones[1], copy.getChannel(1));
    // The clones are new objects that keep their guids, so they can still be matched to the
    // library's channels.
    EXPECT_EQ(clones[1]->guid, copy.getChannel(1)->guid);
}

} // namespace
