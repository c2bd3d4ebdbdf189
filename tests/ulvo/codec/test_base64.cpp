/*
 * Checks the Base64 encoder and decoder against fixed vectors, the system's base64 command and
 * malformed text. The helpers encode and decode wrap the pointer-and-length calls in strings for
 * the table-driven cases. Other tests call the library directly to look at its output forms: a
 * returned string, a raw character pointer, a vector and a cbuffer. Bad input is judged by the
 * exception and its message, and also by what remains in the output buffer.
 */
#include "ulvo_base64.h"
#include "ulvo_exception.h"

#include "codec_test_tools.h"
#include "string_printer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace
{

// The standard output of a command line of fixed words and scratch paths; fails the test when the
// command fails.
std::string commandOutput(const std::string& command)
{
    std::string output;
    EXPECT_EQ(codectest::run(command, &output), 0) << command;
    return output;
}

std::string encode(const std::string& bytes)
{
    return ulvo::base64Encode(bytes.data(), bytes.size());
}

std::string decode(const std::string& text)
{
    std::vector<std::uint8_t> bytes;
    ulvo::base64Decode(text.data(), text.size(), bytes);
    return std::string(bytes.begin(), bytes.end());
}

// RFC 4648 section 10.
TEST(Base64, Rfc4648Vectors)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [bytes, text] : cases)
    {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(encode(bytes), text);
        EXPECT_EQ(decode(text), bytes);
    }
}

// Every byte value, and each length of final group, against coreutils' base64.
TEST(Base64, AllByteValuesMatchTheSystemTool)
{
    std::vector<std::uint8_t> bytes(256);
    std::iota(bytes.begin(), bytes.end(), 0);
    codectest::TempFolder folder;
    // The lengths end in groups of 2, 3 and 1 bytes: 254 = 84 * 3 + 2, 255 = 85 * 3 and 256 = 85 *
    // 3 + 1. The texts therefore end in one, no and two padding characters.
    for (const std::size_t length : {254u, 255u, 256u})
    {
        SCOPED_TRACE(length);
        const std::string file = folder / "data";
        codectest::writeFile(file,
                             std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
        // -w0 turns off line wrapping; the encoder writes no line breaks and the decoder refuses
        // them.
        const std::string expected = commandOutput("base64 -w0 " + codectest::quoted(file));
        EXPECT_EQ(ulvo::base64Encode(bytes.data(), length), expected);

        ulvo::cbuffer<std::uint8_t> decoded;
        ulvo::base64Decode(expected.data(), expected.size(), decoded);
        EXPECT_EQ(
            std::vector<std::uint8_t>(decoded.begin(), decoded.end()),
            std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    }
}

TEST(Base64, EncoderCoreWritesNothingBeyondItsCharacters)
{
    // Five bytes give eight characters, so the last four '#' must survive. A terminating zero
    // would show up here too.
    std::string output(12, '#');
    ulvo::base64Encode("fooba", 5, output.data());
    EXPECT_EQ(output, "Zm9vYmE=####");
    EXPECT_EQ(ulvo::base64EncodedLength(5), 8u);
    EXPECT_EQ(ulvo::base64EncodedLength(6), 8u);
    EXPECT_EQ(ulvo::base64EncodedLength(0), 0u);
}

TEST(Base64, EncodesIntoAByteBuffer)
{
    ulvo::cbuffer<std::uint8_t> output;
    ulvo::base64Encode("foob", 4, output);
    EXPECT_EQ(std::string(output.begin(), output.end()), "Zm9vYg==");
}

TEST(Base64, RejectsAnythingOutsideTheAlphabet)
{
    // The last three texts have 5, 7 and 3 characters: an incomplete final group is refused, not
    // completed with padding.
    for (const char* text : {"Zm9v\nYmFy", "Zm9v YmFy", "Zm9-", "Zm9_", "=m9v", "Z=9v", "Zm=v", "Zm9\xC3",
                             "Zm9vY", "Zm9vYmF", "Zg="})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(ulvo::testing::thrownMessage([&] { decode(text); }), ulvo::String("bad Base64 sequence"));
    }
}

// Groups before the bad one stay decoded, and nothing beyond them is left in the buffer.
TEST(Base64, FailureKeepsTheGroupsDecodedBefore)
{
    for (const std::string text : {"Zm9vYmFy!!!!", "Zm9vYmFyZm"})
    {
        SCOPED_TRACE(text);
        // The three 'x' show that old contents are replaced, not appended to, even when decoding
        // fails.
        std::vector<std::uint8_t> vectorOut(3, 'x');
        EXPECT_THROW(ulvo::base64Decode(text.data(), text.size(), vectorOut), ulvo::Exception);
        EXPECT_EQ(std::string(vectorOut.begin(), vectorOut.end()), "foobar");

        ulvo::cbuffer<std::uint8_t> bufferOut;
        EXPECT_THROW(ulvo::base64Decode(text.data(), text.size(), bufferOut), ulvo::Exception);
        EXPECT_EQ(std::string(bufferOut.begin(), bufferOut.end()), "foobar");
    }
}

TEST(Base64, DecodingReplacesTheBufferContents)
{
    std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ulvo::base64Decode("Zm8=", 4, bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "fo");
    ulvo::base64Decode("", 0, bytes);
    EXPECT_TRUE(bytes.empty());
}

} // namespace
