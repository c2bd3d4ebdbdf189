/*
 * Checks how chained arg calls fill the numbered markers of a format String, and how translate
 * passes texts through a replaceable callback. Binding is tested first, then the formatting of
 * text, integer, hexadecimal and real arguments, then the conversion of a finished chain to
 * String. The TranslationHook tests share one callback set for the whole program, so each of them
 * ends by removing it; they also cover nested, throwing and concurrent calls.
 */
#include "string_printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "ulvo_string.h"

namespace
{

using ulvo::String;

// Writes each chain out in one expression because turning it into a String finishes the format:
// "%0 %1" with one argument already becomes "A 1", leaving no marker for a second one. A loop
// storing each step in a String would therefore lose arguments. An empty list throws, as do more
// than three.
String bound(const String& format, const std::vector<String>& a)
{
    switch (a.size())
    {
    case 1:
        return format.arg(a[0]);
    case 2:
        return format.arg(a[0]).arg(a[1]);
    case 3:
        return format.arg(a[0]).arg(a[1]).arg(a[2]);
    default:
        throw std::invalid_argument("unsupported argument count");
    }
}

TEST(StringArg, Binding)
{
    struct Case
    {
        std::wstring format;
        std::vector<String> arguments;
        const wchar_t* expected;
    };
    // Markers bind by rank, not by their number: in "%1 and %3" the lowest, 1, takes the first
    // argument and 3 the second. A marker without an argument prints its number, and a surplus
    // argument is dropped. Without braces one digit is read, so "%12" is marker 1 followed by a 2.
    // After a malformed marker, as in "50% done %0", the percent sign vanishes and later markers
    // print their numbers. The row with an explicit length of 6 holds a zero character, where the
    // result ends.
    const Case cases[] = {
        {L"%0 of %1", {L"3", L"7"}, L"3 of 7"},
        {L"%1 and %3", {L"A", L"B"}, L"A and B"},
        {L"%1 %1", {L"A"}, L"A A"},
        {L"%0 %1", {L"A"}, L"A 1"},
        {L"100%% %0", {L"A"}, L"100% A"},
        {L"50% done %0", {L"A"}, L"50 done 0"},
        {L"%{10}", {L"A"}, L"A"},
        {L"%{10}%{2}", {L"A", L"B"}, L"BA"},
        {L"%2 %1 %0", {L"a", L"b", L"c"}, L"c b a"},
        {L"%12", {L"A"}, L"A2"},
        {L"%{1", {L"A"}, L"A"},
        {L"%{}", {L"A"}, L"A"},
        {L"end %0%", {L"A"}, L"end A"},
        {L"%0%%%1", {L"A", L"B"}, L"A%B"},
        {L"%0%x %1", {L"A", L"B"}, L"Ax 1"},
        {L"x %5", {L"A", L"B"}, L"x A"},
        {L"%% only", {L"A"}, L"% only"},
        {L"%{3000000000} %0", {L"A"}, L"{3000000000} 0"},
        {L"%0 %{-1} %1", {L"A", L"B"}, L"A {-1} 1"},
        {std::wstring(L"a%0\0%0", 6), {L"A"}, L"aA"},
        {L"%0 is %0%%", {L"50"}, L"50 is 50%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bound(String(c.format), c.arguments), c.expected) << String(c.format);
}

TEST(StringArg, ArgumentTextIsNotScannedAgain)
{
    // Scanning the inserted "%1" again would give "x-x".
    EXPECT_EQ(String(L"%0-%1").arg(L"%1").arg(L"x").toString(), L"%1-x");
}

TEST(StringArg, NineArguments)
{
    const String text =
        String(L"%8%7%6%5%4%3%2%1%0").arg(1).arg(2).arg(3).arg(4).arg(5).arg(6).arg(7).arg(8).arg(9);
    EXPECT_EQ(text, L"987654321");
}

TEST(StringArg, TextArguments)
{
    const String format = L"[%0]";
    EXPECT_EQ(format.arg(String(L"s")).toString(), L"[s]");
    EXPECT_EQ(format.arg(wxString(L"wx")).toString(), L"[wx]");
    EXPECT_EQ(format.arg(L"w").toString(), L"[w]");
    // The cast gives the null pointer the wide-text type; the result is an empty argument, not a
    // crash.
    EXPECT_EQ(format.arg(static_cast<const wchar_t*>(nullptr)).toString(), L"[]");
    EXPECT_EQ(format.arg(std::wstring(L"std")).toString(), L"[std]");
    // Narrow text is read as UTF-8: the two bytes C3 A9 become one character.
    EXPECT_EQ(format.arg("caf\xC3\xA9").toString(), L"[caf\u00E9]");
    EXPECT_EQ(format.arg(std::string("\xF0\x9F\x98\x80")).toString(), L"[\U0001F600]");
    EXPECT_EQ(format.arg(u8"\u00E9").toString(), L"[\u00E9]");
    EXPECT_EQ(format.arg(String(L"[%0]").arg(L"inner")).toString(), L"[[inner]]");
}

TEST(StringArg, IntegerArguments)
{
    const String format = L"%0";
    // The parameters after the value are width, base and fill. The width is a minimum and a
    // maximum at once: 7 is padded to "007", while 12345 is cut to its first three digits. A
    // negative width pads on the right.
    EXPECT_EQ(format.arg(7, 3, 10, L'0').toString(), L"007");
    EXPECT_EQ(format.arg(7, -3).toString(), L"7  ");
    EXPECT_EQ(format.arg(12345, 3).toString(), L"123");
    EXPECT_EQ(format.arg(12345, -3).toString(), L"123");
    // Negative numbers in base 16 show the bits of their own type, so int gives eight digits and
    // long long sixteen.
    EXPECT_EQ(format.arg(-1, 0, 16).toString(), L"FFFFFFFF");
    EXPECT_EQ(format.arg(-1LL, 0, 16).toString(), L"FFFFFFFFFFFFFFFF");
    EXPECT_EQ(format.arg(-1L).toString(), L"-1");
    EXPECT_EQ(format.arg(255u, 10, 2, L'0').toString(), L"0011111111");
    EXPECT_EQ(format.arg(static_cast<unsigned short>(65535), 0, 16).toString(), L"FFFF");
    // The braces refuse a narrowing conversion, so this line compiles only where size_t has 64
    // bits.
    EXPECT_EQ(format.arg(size_t{18446744073709551615ULL}).toString(), L"18446744073709551615");
    EXPECT_EQ(format.arg(std::int64_t{-5}, 4, 10, L'*').toString(), L"**-5");
    EXPECT_EQ(format.arg(10, 0, 8).toString(), L"12");
    // Base 5 is not supported: the number is printed in decimal behind question marks, since 10 in
    // base 5 would read 20.
    EXPECT_EQ(format.arg(10, 0, 5).toString(), L"???10");
}

TEST(StringArg, HexBySize)
{
    const String format = L"0x%0";
    // The value, not its type, picks the padding: 2, 4, 8 or 16 digits. 255 still fits two digits,
    // while 256 needs three and is padded to four.
    EXPECT_EQ(format.argHex(255).toString(), L"0xFF");
    EXPECT_EQ(format.argHex(256).toString(), L"0x0100");
    EXPECT_EQ(format.argHex(65536).toString(), L"0x00010000");
    EXPECT_EQ(format.argHex(0x123456789ULL).toString(), L"0x0000000123456789");
    EXPECT_EQ(String(L"%0...%1").argHex(1).argHex(0xFFFF).toString(), L"01...FFFF");
}

TEST(StringArg, RealArguments)
{
    const String format = L"%0";
    EXPECT_EQ(format.arg(2.5).toString(), L"2.5");
    EXPECT_EQ(format.arg(3.0).toString(), L"3");
    EXPECT_EQ(format.arg(1.5e20).toString(), L"1.5e+20");
    // Without a given format, ten significant digits are kept.
    EXPECT_EQ(format.arg(1.0 / 3.0).toString(), L"0.3333333333");
    EXPECT_EQ(format.arg(3.14159, 'f', 2).toString(), L"3.14");
    EXPECT_EQ(format.arg(2.5f, 'e', 1).toString(), L"2.5e+00");
}

// Its parameter makes the caller's chain convert to String without toString; returning a copy
// keeps the result valid after that temporary is gone.
String passThrough(const String& text)
{
    return text;
}

size_t wxLength(const wxString& text)
{
    return text.length();
}

TEST(StringArg, ChainConvertsToString)
{
    const String text = L"abc";
    String s = ulvo::translate("Unknown base (%1) for conversion of \"%2\"").arg(5).arg(text);
    EXPECT_EQ(s, L"Unknown base (5) for conversion of \"abc\"");
    EXPECT_EQ(passThrough(ulvo::translate("%0 of %1").arg(3).arg(7)), L"3 of 7");
    EXPECT_EQ(wxLength(String(L"%0").arg(L"four")), 4u);
    String assigned;
    assigned = String(L"%0!").arg(1);
    EXPECT_EQ(assigned, L"1!");
}

class TranslationHook : public ::testing::Test
{
protected:
    // Runs even when a test stops early, so no later test can call a callback whose context
    // pointed to a local variable.
    void TearDown() override { ulvo::setTranslationCallback(nullptr, nullptr); }

    static void upperCase(void* context, const String& text, String& translated)
    {
        // A plain int with no guard of its own: ConcurrentCallers gets an exact count only if
        // callbacks never run at the same time.
        ++*static_cast<int*>(context);
        translated = text.toUpperAscii();
    }
};

TEST_F(TranslationHook, UnchangedWithoutCallback)
{
    ulvo::touchTranslationHook();
    EXPECT_EQ(ulvo::translate(L"Any %0 text"), L"Any %0 text");
    EXPECT_EQ(ulvo::translate(String()), L"");
}

TEST_F(TranslationHook, CallbackTranslatesUntilRemoved)
{
    int calls = 0;
    ulvo::setTranslationCallback(&calls, upperCase);
    // The format is translated before the argument is bound, so the x stays in lower case.
    EXPECT_EQ(ulvo::translate(L"file %0").arg(L"x").toString(), L"FILE x");
    EXPECT_EQ(calls, 1);
    ulvo::setTranslationCallback(nullptr, nullptr);
    EXPECT_EQ(ulvo::translate(L"file"), L"file");
    EXPECT_EQ(calls, 1);
}

TEST_F(TranslationHook, CallbackMayTranslateAgain)
{
    // Each level removes the first character and appends "<": "abc" asks for "bc", which asks for
    // "c", giving "c<<". The nested call comes from the thread that is already inside the
    // callback, so the lock must admit its holder again.
    ulvo::setTranslationCallback(
        nullptr, [](void*, const String& text, String& translated)
        { translated = text.length() > 1 ? ulvo::translate(text.mid(1)) + L"<" : text; });
    EXPECT_EQ(ulvo::translate(L"abc"), L"c<<");
}

TEST_F(TranslationHook, ThrowingCallbackReleasesTheLock)
{
    ulvo::setTranslationCallback(nullptr, [](void*, const String&, String&)
                                 { throw std::runtime_error("no translation"); });
    EXPECT_THROW(ulvo::translate(L"x"), std::runtime_error);

    // Another thread must get the lock now; detached so that a leaked lock fails, not hangs.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // This thread could re-enter a lock it had leaked, so only a second thread can show that the
    // lock is free. The lambda shares ownership of the promise, which keeps it alive if the wait
    // times out and the test returns first.
    std::thread(
        [done]
        {
            ulvo::setTranslationCallback(nullptr, nullptr);
            done->set_value();
        })
        .detach();
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(ulvo::translate(L"x"), L"x");
}

TEST_F(TranslationHook, ConcurrentCallers)
{
    int calls = 0;
    ulvo::setTranslationCallback(&calls, upperCase);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            []
            {
                for (int i = 0; i < 500; ++i)
                    ulvo::translate(L"text");
            });
    }
    // Joining before the read makes all the increments visible here; 4 threads times 500 calls
    // must give 2000, and a lost update would lower it.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(calls, 2000);
}

} // namespace
