#include "ulvo_encoding.h"

#include "ulvo_exception.h"
#include "ulvo_string.h"

#include <gtest/gtest.h>

namespace
{

using Bytes = std::vector<unsigned char>;

const std::wstring kAstral(1, static_cast<wchar_t>(0x1F600));

Bytes encode(const ulvo::String& text, int codePage)
{
    Bytes out{0xAA};
    EncodeString(text, out, codePage);
    return out;
}

ulvo::String decode(const Bytes& bytes, int codePage)
{
    ulvo::String out;
    DecodeString(out, bytes.data(), bytes.size(), codePage);
    return out;
}

TEST(Encoding, EncodeStringWritesTheTextWithATerminator)
{
    const struct
    {
        std::wstring text;
        int codePage;
        Bytes bytes;
    } cases[] = {
        {L"ab", 1200, {0x61, 0x00, 0x62, 0x00, 0x00, 0x00}},
        {L"ab", 65001, {0x61, 0x62, 0x00}},
        {L"ab", 28591, {0x61, 0x62, 0x00}},
        {L"\u00E9", 28591, {0xE9, 0x00}},
        {L"\u20AC", 28591, {'?', 0x00}},
        {L"\u00E9", 65001, {0xC3, 0xA9, 0x00}},
        {kAstral, 1200, {0x3D, 0xD8, 0x00, 0xDE, 0x00, 0x00}},
        {kAstral, 65001, {0xF0, 0x9F, 0x98, 0x80, 0x00}},
        {L"", 1200, {}},
        {L"", 1252, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encode(ulvo::String(c.text), c.codePage), c.bytes) << c.codePage;
}

TEST(Encoding, DecodeStringReadsEachDocumentEncoding)
{
    const struct
    {
        Bytes bytes;
        int codePage;
        std::wstring text;
    } cases[] = {
        {{0x61, 0x62, 0x00}, 65001, L"ab"},
        {{0x61, 0x00, 0x62, 0x00}, 1200, L"ab"},
        {{0x61, 0x00, 0x62, 0x00, 0x63}, 1200, L"ab"},
        {{0x61, 0x00, 0x62, 0x00, 0x00, 0x00}, 1200, std::wstring(L"ab\0", 3)},
        {{0x3D, 0xD8, 0x00, 0xDE}, 1200, kAstral},
        {{0xE9, 0x00, 0x41}, 28591, L"\u00E9"},
        {{0xF0, 0x9F, 0x98, 0x80}, 65001, kAstral},
        {{0xC3}, 65001, L"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode(c.bytes, c.codePage).ToStdWstring(), c.text) << c.codePage;
}

TEST(Encoding, OtherCodePagesAreRefusedAndLeaveTheOutput)
{
    Bytes out{1, 2};
    try
    {
        EncodeString(ulvo::String("x"), out, 1252);
        FAIL() << "no exception";
    }
    catch (const ulvo::Exception& e)
    {
        EXPECT_EQ(e.message(), ulvo::String("Unsupported character encoding in 'EncodeString' function"));
    }
    EXPECT_EQ(out, (Bytes{1, 2}));
    ulvo::String text("keep");
    const unsigned char bytes[] = {0x61};
    EXPECT_THROW(DecodeString(text, bytes, 1, 437), ulvo::Exception);
    EXPECT_EQ(text, ulvo::String("keep"));
}

TEST(Encoding, PrimitivesHandleNullAndTerminators)
{
    ulvo::String text("x");
    ulvo::codePageToWide(65001, text, nullptr, 3);
    EXPECT_TRUE(text.empty());
    ulvo::codePageToWide(65001, text, "a\0b", 3);
    EXPECT_EQ(text, ulvo::String("a"));

    std::string narrow;
    const wchar_t withNul[] = {L'a', L'\0'};
    ulvo::wideToCodePage(65001, narrow, withNul, 2);
    EXPECT_EQ(narrow, "a");
    ulvo::wideTextToCodePage(1252, narrow, L"\u20AC1");
    EXPECT_EQ(narrow, "\x80"
                      "1");

    Bytes bytes;
    ulvo::wideToCodePageBytes(65001, bytes, nullptr, 4);
    EXPECT_EQ(bytes, (Bytes{0}));
    ulvo::wideToCodePageBytes(65001, bytes, withNul, 2);
    EXPECT_EQ(bytes, (Bytes{'a', 0}));

    EXPECT_EQ(ulvo::fromUtf8Bytes({0xC3, 0xA9, 0x00, 0x41}), ulvo::String(L"\u00E9"));
    EXPECT_TRUE(ulvo::fromUtf8Bytes({}).empty());
}

} // namespace
