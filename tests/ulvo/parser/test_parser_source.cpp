/*
 * Checks the path from raw bytes to characters: decoding a file to UTF-8, keeping it in a shared
 * table, finding line and column for a pointer into it, and reading nested sources through a
 * stack. The stack tests build on the file tests, since includes are resolved against the
 * including file's folder and loaded through the same table. Positions are plain pointers into the
 * loaded text, so a lookup works by finding the source whose range holds the pointer. Tests that
 * need real files write them to a scratch folder.
 */
#include "ulvo_exception.h"
#include "ulvo_parser_sourcefile.h"
#include "ulvo_parser_sourcestack.h"
#include "ulvo_parser_sourceview.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace ulvo::parsers;

namespace
{

std::vector<char> bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::string utf8(const std::vector<char>& content)
{
    return {content.begin(), content.end()};
}

using TempFolder = ulvo::testing::ScratchFolder;

// The input is a std::string and not a C string because many cases hold zero bytes, which would
// cut a plain literal short. For the same reason those cases pass their length explicitly.
struct DecodeCase
{
    const char* what;
    std::string raw;
    std::string expected;
};

// The UTF-32LE mark begins with the same two bytes as the UTF-16LE mark, so the longer one has to
// be tried first. Some literals are split in two because a hex escape takes in all hex digits that
// follow, and a letter such as "A" would become part of it.
const DecodeCase kDecodeCases[] = {
    {"UTF-32LE before UTF-16LE", std::string("\xFF\xFE\x00\x00\x41\x00\x00\x00", 8), "A"},
    {"UTF-32BE", std::string("\x00\x00\xFE\xFF\x00\x01\xF6\x00", 8), "\xF0\x9F\x98\x80"},
    {"UTF-32 out of range", std::string("\xFF\xFE\x00\x00\x00\x00\x11\x00", 8), "\xEF\xBF\xBD"},
    {"UTF-16LE pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE\x41\x00", 8),
     "\xF0\x9F\x98\x80"
     "A"},
    {"UTF-16BE", std::string("\xFE\xFF\x00\xE9", 4), "\xC3\xA9"},
    {"UTF-16 lone high", std::string("\xFF\xFE\x3D\xD8\x41\x00", 6),
     "\xEF\xBF\xBD"
     "A"},
    {"UTF-16 lone low", std::string("\xFF\xFE\x00\xDE", 4), "\xEF\xBF\xBD"},
    {"UTF-16 odd byte dropped", std::string("\xFF\xFE\x41\x00\x42", 5), "A"},
    {"UTF-8 mark, bytes kept",
     "\xEF\xBB\xBF"
     "a\xFF",
     "a\xFF"},
    {"no mark is Latin-1", "\xC3\xA9", "\xC3\x83\xC2\xA9"},
    {"Latin-1 E9", "\xE9", "\xC3\xA9"},
    {"empty", "", ""},
};

} // namespace

TEST(ParserSourceFile, DecodesByByteOrderMark)
{
    for (const DecodeCase& c : kDecodeCases)
    {
        std::istringstream in(c.raw);
        SourceFile file("mem");
        // Detection comes before load, which decodes with what was found. For input without a mark
        // the leading bytes must not be lost here: both bytes of the Latin-1 case reach the
        // output, each as a character of its own.
        file.detectDecoder(in);
        std::vector<char> out;
        ASSERT_TRUE(file.load(in, out)) << c.what;
        EXPECT_EQ(utf8(out), c.expected) << c.what;
    }
}

TEST(ParserSourceFile, OpensFilesThroughTheDecoder)
{
    TempFolder folder;
    SourceFiles files;
    const std::string name = folder.write("utf16.txt", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6));
    const auto loaded = files.load(name);
    ASSERT_EQ(loaded.code, kNoError);
    EXPECT_EQ(utf8(loaded.file->content()), "\xF0\x9F\x98\x80");
    // A second load of the same name returns the same object, so the table still holds one file.
    EXPECT_EQ(files.load(name).file, loaded.file);
    EXPECT_EQ(files.size(), 1u);
}

TEST(ParserSourceFile, RefusesWhatIsNotARegularReadableFile)
{
    TempFolder folder;
    SourceFiles files;
    EXPECT_EQ(files.load((folder / "missing.json")).code, kFailedToOpenFile);
    EXPECT_EQ(files.load((folder / "")).code, kFailedToOpenFile);
    const std::string fifo = (folder / "fifo");
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
    // opened it would hang this test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(files.load(fifo).code, kFailedToOpenFile);

    const std::string huge = folder.write("huge.bin", "");
    // Growing the file with truncate gives it a size one byte over the limit without writing that
    // much data.
    ASSERT_EQ(truncate(huge.c_str(), kMaxSourceFileSize + 1), 0);
    const auto loaded = files.load(huge);
    EXPECT_EQ(loaded.code, kFailedToReadFile);
    EXPECT_EQ(loaded.file, nullptr);
    // None of the refused files may leave an entry behind in the table.
    EXPECT_EQ(files.size(), 0u);
}

TEST(ParserSourceFile, LocatesPositionsByLineAndByteColumn)
{
    SourceFiles files;
    const auto file = files.add(bytes("ab\ncd\n\tx\xC3\xA9y"), "a.json");
    const char* text = file->begin();
    struct
    {
        std::size_t offset;
        int line, column;
    } const expected[] = {{0, 1, 1}, {2, 1, 3}, {3, 2, 1},  {6, 3, 1},
                          {7, 3, 2}, {8, 3, 3}, {10, 3, 5}, {11, 3, 6}};
    for (const auto& e : expected)
    {
        const SourceLocation location = files.location(text + e.offset);
        EXPECT_EQ(location.file, "a.json");
        EXPECT_EQ(location.line, e.line) << e.offset;
        EXPECT_EQ(location.column, e.column) << e.offset;
        EXPECT_EQ(location.offset, static_cast<std::int64_t>(e.offset));
        EXPECT_EQ(location.length, 0);
    }
    // A single position has length 0, while a view has the distance between its ends, here 5 - 3 =
    // 2.
    EXPECT_EQ(files.location(SourceView(text + 3, text + 5)).length, 2);

    const char outside = 0;
    const SourceLocation none = files.location(&outside);
    EXPECT_EQ(none.file, "");
    EXPECT_EQ(none.line, 0);
    EXPECT_EQ(none.column, 0);
    EXPECT_EQ(files.fileAt(&outside), nullptr);
}

// A view may be empty and grow later. A refused end leaves the view as it was, so the last check
// still reads "bc".
TEST(ParserSourceView, RefusesAnEndBeforeTheStart)
{
    const char text[] = "abc";
    SourceView view(text + 1, text + 1);
    view.setLast(text + 3);
    EXPECT_EQ(view.text(), "bc");
    try
    {
        view.setLast(text);
        FAIL() << "no exception";
    }
    catch (const ulvo::InternalException& e)
    {
        EXPECT_EQ(ulvo::toUtf8(e.message()), "SourceView::setLast: invalid range");
    }
    EXPECT_EQ(view.text(), "bc");
}

// A relative name is joined to the folder, its "." and ".." parts are worked out and backslashes
// become slashes. Steps above a root or a drive are dropped, as "/a" with "../../x" gives "/x",
// but without a folder the leading ".." is kept. Names that are already absolute, including drive
// and network forms, come back unchanged.
TEST(ParserSourceNames, ResolveAgainstTheIncludingFolder)
{
    const struct
    {
        const char* folder;
        const char* name;
        const char* expected;
    } cases[] = {
        {"/proj/a", "../common/defs", "/proj/common/defs"},
        {"/proj/a", "..\\common\\defs", "/proj/common/defs"},
        {"/proj/a", "./x/./y.inc", "/proj/a/x/y.inc"},
        {"/a", "../../x", "/x"},
        {"C:\\proj\\a", "..\\common\\defs", "C:/proj/common/defs"},
        {"C:", "..\\x", "C:/x"},
        {"defs", "../x", "x"},
        {"", "../x", "../x"},
        {"", "x.inc", "x.inc"},
        {"/proj", "/abs/x.inc", "/abs/x.inc"},
        {"/proj", "\\\\srv\\x.inc", "\\\\srv\\x.inc"},
        {"/proj", "D:\\x.inc", "D:\\x.inc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolveSourceName(c.folder, c.name), c.expected) << c.folder << " + " << c.name;
    // The folder keeps the separators of its input, and a bare file name has an empty folder.
    EXPECT_EQ(sourceFolder("C:\\a\\b\\c.json"), "C:\\a\\b");
    EXPECT_EQ(sourceFolder("/a/b/c.json"), "/a/b");
    EXPECT_EQ(sourceFolder("c.json"), "");
}

namespace
{

// Reads the stack as a reader does: the current character, then advance.
std::u32string readAll(SourceStack& stack)
{
    // Pushing a source already makes its first character current, so the character is taken before
    // the first advance. When advance returns false nothing new was read, and the loop ends
    // without repeating the last character. On an empty source this would still add one zero
    // character.
    std::u32string read;
    do
        read += stack.currentCharacter();
    while (stack.advance());
    return read;
}

} // namespace

TEST(ParserSourceStack, PushesSourcesWithGeneratedNames)
{
    SourceStack stack;
    EXPECT_EQ(stack.depth(), 0u);
    EXPECT_EQ(stack.currentSource(), nullptr);
    // An empty stack can be asked for its state and advanced without harm to the caller, who just
    // gets false.
    EXPECT_FALSE(stack.advance());

    std::vector<char> buffer = bytes("xy");
    const auto first = stack.pushSource(std::move(buffer));
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(first->name(), "source0");
    EXPECT_EQ(stack.currentCharacter(), U'x');
    const std::string more = "\xC3\xA9";
    EXPECT_EQ(stack.pushSource(more.data(), more.data() + more.size())->name(), "source1");
    EXPECT_EQ(stack.currentCharacter(), U'\u00E9');
    // The number in a generated name matches the count of sources already pushed, here two. The
    // named source after it raises the depth to 4, so addSource stacks its source just as
    // pushSource does.
    EXPECT_EQ(stack.addSource(bytes("z"))->name(), "source2");
    EXPECT_EQ(stack.addSource(bytes("z"), "named")->name(), "named");
    EXPECT_EQ(stack.depth(), 4u);
}

// The outer source stands at "b" when the include is pushed, and "b" must come back after the
// included text and its marker. In the second half the outer source is already used up, so there
// is nothing to return to and no marker is given.
TEST(ParserSourceStack, ContinuesAfterAnIncludeWithTheEndMarker)
{
    SourceStack stack;
    stack.pushSource(bytes("ab"), "outer");
    std::u32string read(1, stack.currentCharacter());
    stack.advance();
    stack.pushSource(bytes("xy"), "inner");
    read += readAll(stack);
    EXPECT_EQ(read, U"axy\u0003b");

    SourceStack last;
    last.pushSource(bytes("ab"), "outer");
    read = readAll(last);
    last.pushSource(bytes("xy"), "inner");
    read += readAll(last);
    EXPECT_EQ(read, U"abxy");
    EXPECT_TRUE(last.atEnd());
}

TEST(ParserSourceStack, AnEmptyIncludeGivesOnlyTheMarker)
{
    SourceStack stack;
    stack.pushSource(bytes("ab"), "outer");
    stack.advance();
    stack.pushSource(bytes(""), "empty");
    // An empty source has no first character, so the current one is 0 until advance moves on to
    // the marker.
    EXPECT_EQ(stack.currentCharacter(), 0u);
    EXPECT_TRUE(stack.advance());
    EXPECT_EQ(stack.currentCharacter(), kEndOfInclude);
    EXPECT_TRUE(stack.advance());
    EXPECT_EQ(stack.currentCharacter(), U'b');
}

TEST(ParserSourceStack, SeeksBackToASavedPosition)
{
    SourceStack stack;
    stack.pushSource(bytes("abcd"), "s");
    stack.advance();
    // The start pointer of the current character is what seek accepts. Going back to it makes "b"
    // current again, and a pointer outside the source is refused.
    const char* saved = stack.currentCharacterStart();
    stack.advance();
    stack.advance();
    EXPECT_EQ(stack.currentCharacter(), U'd');
    EXPECT_TRUE(stack.seek(saved));
    EXPECT_EQ(readAll(stack), U"bcd");
    const char elsewhere = 0;
    EXPECT_FALSE(stack.seek(&elsewhere));
}

TEST(ParserSourceStack, IncludesFilesRelativeToTheIncludingFile)
{
    TempFolder folder;
    const std::string main = folder.write("defs/main.json", "m");
    folder.write("common/x.inc", "x");
    auto files = std::make_shared<SourceFiles>();
    // The file has to be loaded before the stack is built, because the stack starts out with it as
    // its outermost source.
    ASSERT_EQ(files->load(main).code, kNoError);
    SourceStack stack(files);
    EXPECT_EQ(stack.currentCharacter(), U'm');
    EXPECT_FALSE(stack.isLoaded("../common/x.inc"));

    // A failed include must leave depth and current character alone, so that the caller can go on
    // reading the outer file.
    EXPECT_EQ(stack.include("../common/missing.inc"), kFailedToOpenFile);
    EXPECT_EQ(stack.depth(), 1u);
    EXPECT_EQ(stack.currentCharacter(), U'm');

    EXPECT_EQ(stack.includeRelative("../common/x.inc"), kNoError);
    // The name is resolved against "defs", the folder of main.json, so ".." leads to the sibling
    // folder "common".
    EXPECT_EQ(stack.currentSource()->name(), (folder / "common/x.inc"));
    EXPECT_EQ(stack.currentCharacter(), U'x');
    EXPECT_TRUE(files->find((folder / "common/x.inc")));
    EXPECT_EQ(stack.pushSource(bytes("q"))->name(), "source2");
}

// A file that is still open further down the stack may not be included again, whether it is the
// current one or an outer one. What counts is being open, not having been loaded before.
TEST(ParserSourceStack, RefusesIncludeCyclesAndDeepNesting)
{
    TempFolder folder;
    const std::string a = folder.write("a.inc", "a");
    folder.write("b.inc", "b");
    auto files = std::make_shared<SourceFiles>();
    files->load(a);
    SourceStack stack(files);
    EXPECT_EQ(stack.include("b.inc"), kNoError);
    EXPECT_EQ(stack.include("a.inc"), kFailedToOpenFile);
    EXPECT_EQ(stack.include("b.inc"), kFailedToOpenFile);
    EXPECT_EQ(stack.depth(), 2u);

    // Once b has ended it may be read again.
    while (stack.depth() > 1)
        stack.advance();
    EXPECT_EQ(stack.include("b.inc"), kNoError);
    EXPECT_EQ(stack.currentCharacter(), U'b');

    SourceStack deep;
    // This source lives in memory, but its name lies in the scratch folder, so the includes below
    // are looked up there.
    deep.pushSource(bytes("0"), (folder / "outer"));
    for (int i = 0; i < static_cast<int>(kMaxIncludeDepth); ++i)
    {
        // Each level gets a file of its own; repeating one would be refused as a cycle before the
        // depth limit is reached.
        folder.write("n" + std::to_string(i), "n");
        ASSERT_EQ(deep.include("n" + std::to_string(i)), kNoError) << i;
    }
    folder.write("one-too-many", "x");
    EXPECT_EQ(deep.include("one-too-many"), kFailedToOpenFile);
    // The limit counts includes, and the outermost source comes on top of it, hence the extra one.
    EXPECT_EQ(deep.depth(), kMaxIncludeDepth + 1);
}

TEST(ParserSourceStack, ResetLeavesTheOutermostSourceAtItsEnd)
{
    SourceStack stack;
    stack.pushSource(bytes("ab"), "outer");
    stack.pushSource(bytes("xy"), "inner");
    // Unlike dropIncludes, reset gives up the rest of the outermost source as well: "ab" was
    // unread, yet the stack is at its end.
    stack.reset();
    EXPECT_EQ(stack.depth(), 1u);
    EXPECT_TRUE(stack.atEnd());
    EXPECT_EQ(stack.currentSource()->name(), "outer");
    EXPECT_FALSE(stack.advance());
}

TEST(ParserSourceStack, ReadsACallersTextInPlace)
{
    const std::string text = "ab\ncd";
    SourceStack stack;
    // The source refers to the caller's memory and its own content stays empty, so the text has to
    // outlive the reading.
    const auto file = stack.pushSourceInPlace(text.data(), text.data() + text.size(), "view");
    EXPECT_EQ(file->begin(), text.data());
    EXPECT_TRUE(file->content().empty());
    std::string read;
    do
        read += static_cast<char>(stack.currentCharacter());
    while (stack.advance());
    EXPECT_EQ(read, text);
    const SourceLocation location = stack.location(text.data() + 4);
    EXPECT_EQ(location.file, "view");
    EXPECT_EQ(location.line, 2);
    EXPECT_EQ(location.column, 2);

    // An empty text still gets a position of its own.
    const auto empty = stack.pushSourceInPlace(text.data(), text.data(), "empty");
    // Sharing the address of "view" would leave a lookup by pointer unable to tell the two sources
    // apart.
    EXPECT_NE(empty->begin(), text.data());
    EXPECT_EQ(empty->begin(), empty->end());
}

TEST(ParserSourceStack, DroppingIncludesResumesTheRootWhereItStood)
{
    SourceStack stack;
    stack.pushSource(bytes("ab"), "outer");
    stack.advance();
    stack.pushSource(bytes("xy"), "inner");
    stack.pushSource(bytes("z"), "innermost");
    // Both nested sources go at once, without end markers, and the outermost one continues at "b",
    // where it stood before the first push.
    stack.dropIncludes();
    EXPECT_EQ(stack.depth(), 1u);
    EXPECT_EQ(readAll(stack), U"b");

    SourceStack empty;
    empty.dropIncludes();
    EXPECT_EQ(empty.depth(), 0u);
}
