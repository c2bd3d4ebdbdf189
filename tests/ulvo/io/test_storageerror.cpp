/*
 * Checks the detection of byte order marks, the decoding of marked text and the texts and codes
 * carried by the storage exceptions. Detection turns the first bytes of a stream into a code page
 * number and leaves the stream behind the mark; the same numbers select the decoding in
 * decodeMarkedText. The exception tests build the objects directly, without an archive or file
 * behind them, and compare message, code and base classes.
 */
#include "ulvo_storageerror.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>

using namespace ulvo;

namespace
{

TEST(ByteOrderMarkTest, TheLongestCompleteMarkWinsAndTheStreamIsLeftAfterIt)
{
    struct Case
    {
        std::string bytes;
        std::uint32_t codePage;
        std::streamoff position;
    };
    // FF FE begins both the 1200 and the 12000 mark, so two bytes can't settle the result: FF FE
    // 41 00 gives 1200 at position 2, FF FE 00 00 gives 12000 at position 4. An incomplete mark
    // counts as none and yields 28591 at position 0. The explicit lengths keep the zero bytes in
    // the strings.
    const Case cases[] = {
        {std::string("\xEF\xBB\xBF<a/>", 7), 65001, 3},
        {std::string("\xEF\xBB\x41", 3), 28591, 0},
        {std::string("\xFF\xFE\x41\x00", 4), 1200, 2},
        {std::string("\xFF\xFE\x00\x00\x41", 5), 12000, 4},
        {std::string("\xFE\xFF\x00\x41", 4), 1201, 2},
        {std::string("\x00\x00\xFE\xFF", 4), 12001, 4},
        {std::string("\xFF\xFE", 2), 1200, 2},
        {std::string("\xFF\xFE\x00", 3), 1200, 2},
        {std::string("\x00\x00\xFE", 3), 28591, 0},
        {std::string("\xEF\xBB\xBF", 3), 65001, 3},
        {std::string("<a/>", 4), 28591, 0},
        {std::string(), 28591, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.codePage);
        std::istringstream stream(c.bytes);
        EXPECT_EQ(detectByteOrderMark(stream), c.codePage);
        // Probing an input shorter than the longest mark runs into its end, so the stream state
        // has to be cleared again; tellg would report -1 on a failed stream.
        EXPECT_TRUE(stream.good());
        EXPECT_EQ(stream.tellg(), c.position);
        const std::string rest(std::istreambuf_iterator<char>(stream), {});
        EXPECT_EQ(rest, c.bytes.substr(static_cast<std::size_t>(c.position)));
    }
}

TEST(ByteOrderMarkTest, DetectionOnlyAtTheStart)
{
    // The literal is split because a, b, c and so on are hex digits and would be taken into the
    // \xBF escape.
    std::istringstream stream("\xEF\xBB\xBF"
                              "abcdef");
    stream.seekg(5);
    try
    {
        detectByteOrderMark(stream);
        ADD_FAILURE() << "no exception";
    }
    catch (const ArchiveException& error)
    {
        EXPECT_EQ(error.message(), "Byte order mark may only be read when stream is at start position");
    }
    // The refusal leaves the position alone, so a caller that catches it can read on from 5.
    EXPECT_EQ(stream.tellg(), 5);
}

TEST(ByteOrderMarkTest, MarkedTextIsDecodedInItsEncoding)
{
    // "A", U+00E9 and U+1F600 (a surrogate pair in UTF-16).
    const std::wstring expected = L"A\u00E9\U0001F600";
    // U+1F600 becomes D83D DE00 in UTF-16: 1F600 - 10000 = F600, whose upper ten bits are 3D and
    // lower ten bits 200. Little endian stores that as 3D D8 00 DE.
    const std::string utf16le("A\0\xE9\0\x3D\xD8\x00\xDE", 8);
    const std::string utf16be("\0A\0\xE9\xD8\x3D\xDE\x00", 8);
    const std::string utf32le("A\0\0\0\xE9\0\0\0\x00\xF6\x01\0", 12);
    const std::string utf32be("\0\0\0A\0\0\0\xE9\0\x01\xF6\x00", 12);
    const std::string utf8("A\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(decodeMarkedText(1200, utf16le.data(), utf16le.size()).ToStdWstring(), expected);
    EXPECT_EQ(decodeMarkedText(1201, utf16be.data(), utf16be.size()).ToStdWstring(), expected);
    EXPECT_EQ(decodeMarkedText(12000, utf32le.data(), utf32le.size()).ToStdWstring(), expected);
    EXPECT_EQ(decodeMarkedText(12001, utf32be.data(), utf32be.size()).ToStdWstring(), expected);
    EXPECT_EQ(decodeMarkedText(65001, utf8.data(), utf8.size()).ToStdWstring(), expected);
    EXPECT_EQ(decodeMarkedText(28591, "\xE9", 1).ToStdWstring(), L"\u00E9");
}

TEST(ByteOrderMarkTest, BrokenUnitsBecomeReplacementCharacters)
{
    // The units are D83D, 0041 and half a unit. The high surrogate has no low one after it and is
    // replaced alone, so the A survives; the odd last byte gives a second replacement.
    const std::string loneSurrogate("\x3D\xD8"
                                    "A\0"
                                    "B",
                                    5);
    EXPECT_EQ(decodeMarkedText(1200, loneSurrogate.data(), loneSurrogate.size()).ToStdWstring(),
              L"\uFFFDA\uFFFD");
    // Three units fail for different reasons: 110000 is one above the Unicode limit 10FFFF, D800
    // is a surrogate, and the last has three bytes instead of four.
    const std::string outOfRange("\0\0\x11\0\0\xD8\0\0"
                                 "A\0\0",
                                 11);
    EXPECT_EQ(decodeMarkedText(12000, outOfRange.data(), outOfRange.size()).ToStdWstring(),
              L"\uFFFD\uFFFD\uFFFD");
}

TEST(StorageErrorTest, ArchiveErrorsAreNonFatalWithTheirTexts)
{
    const ArchiveReadFailException readFail;
    EXPECT_EQ(readFail.message(), "Unexpected end of file or read failure");
    const ArchiveWriteFailException writeFail;
    EXPECT_EQ(writeFail.message(), "Failed writing to file");
    const ArchiveCorruptedException corrupted("bad element");
    EXPECT_EQ(corrupted.message(), "bad element");
    static_assert(std::is_base_of_v<NonFatalException, ArchiveException>);
    static_assert(std::is_base_of_v<ArchiveException, ArchiveInvalidFileException>);
    static_assert(std::is_base_of_v<ArchiveException, ArchiveCorruptedException>);
    static_assert(std::is_base_of_v<ArchiveException, ArchiveReadFailException>);
    static_assert(std::is_base_of_v<ArchiveException, ArchiveWriteFailException>);
}

TEST(StorageErrorTest, LzmaErrorsKeepTheLibraryCode)
{
    const LzmaException error("LZMA Error: Memory usage limit was reached", 6);
    const LzmaException copy(error);
    EXPECT_EQ(copy.code(), 6);
    EXPECT_EQ(copy.message(), "LZMA Error: Memory usage limit was reached");
}

TEST(StorageErrorTest, CompoundFileMessagesNameTheCodeAndTheSystemError)
{
    const std::error_code missing(ENOENT, std::generic_category());
    // The wording of a system error depends on the platform, so the expected text is taken from
    // the error code itself.
    const std::string systemText = missing.message();
    struct Case
    {
        std::int32_t code;
        std::string text;
    };
    const Case cases[] = {
        {2, "Failed to seek to specified file offset"},
        {3, "Failed to obtain current file offset"},
        {4, "Failed to flush file buffers"},
        {5, "Read failure"},
        {6, "Write failure"},
        {7, "Failed to find stream"},
        {1, "Unknown Error"},
        {-3, "Unknown Error"},
    };
    for (const Case& c : cases)
    {
        const CompoundFileException error(c.code, missing);
        EXPECT_EQ(toUtf8(error.message()), c.text + ".  System error: " + systemText);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.systemError(), missing);
    }
    // Code 0 leaves out the system error part although one was passed in.
    EXPECT_EQ(CompoundFileException(0, missing).message(), "No error");
}

} // namespace
