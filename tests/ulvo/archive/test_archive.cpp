/*
 * Checks Archive in its binary form, as records in a stream, and in its text form, as one text per
 * value. Most cases write with one archive and read with another, through a BinaryPair sharing one
 * stream or a TextListArchive given the writer's texts; binary values carry no names, so they must
 * be read in the order written. The same helper calls serve both directions, chosen by kSaving or
 * kLoading. Further cases compare number reading in an ArchiveXml with the wide text route, and
 * cover refused input, code pages, copying and the context stack.
 */
#include "ulvo_archive.h"
#include "ulvo_archivememento.h"
#include "ulvo_archivevalues.h"
#include "ulvo_archivexml.h"

#include "ulvo_memorystream.h"
#include "ulvo_narrowcast.h"
#include "ulvo_storageerror.h"
#include "ulvo_stringconversion.h"

#include "string_printer.h"
#include "test_fs_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

using namespace ulvo;
using ulvo::testing::thrownMessage;

namespace
{

// A text-form archive whose texts are a list: what the document backends do with texts, without
// a document.
class TextListArchive : public Archive
{
public:
    // The text flag is added here, so callers pass only the direction and extra flags.
    explicit TextListArchive(std::uint32_t flags, std::vector<String> input = {})
        : Archive(flags | kTextForm), texts(std::move(input))
    {
    }

    using Archive::readText;
    using Archive::writeText;
    // Overriding one overload would hide the base's others of the same name; the using lines above
    // bring them back.
    void writeText(const String& text) override { texts.push_back(text); }
    // Past the end nothing is read, as a document leaves a missing text alone.
    void readText(String& text) override
    {
        if (next < texts.size())
            text = texts[next++];
    }

    // Output when saving and input when loading, so a round trip hands this list to a second
    // archive.
    std::vector<String> texts;
    // Index of the next text to read; it stays at the end once the list is used up.
    std::size_t next = 0;
};

// A binary archive over its own memory stream.
struct BinaryPair
{
    // Declared before the writer, which takes its address; members are built in this order.
    TStdStringStream stream;
    Archive writer{&stream, Archive::kSaving};

    // Rewinds the shared stream, so the reader starts at the first record. The archive borrows the
    // stream and must not outlive the pair.
    Archive reader()
    {
        stream.seek(0, 0);
        return Archive(&stream, Archive::kLoading);
    }
    const std::string& bytes() const { return stream.str(); }
};

struct Record
{
    int number = 0;
    String name;

    // One function for both directions; the order of the two calls is the record's layout.
    void serialize(Archive& archive)
    {
        archive.value(number);
        archive.text(name);
    }
    bool operator==(const Record&) const = default;
};

template<class T>
T loadFromText(const wchar_t* text)
{
    TextListArchive archive(Archive::kLoading, {String(text)});
    T value{};
    // std::int64_t has its own entry point, serializeInt64, and the other types go through value.
    if constexpr (std::is_same_v<T, std::int64_t>)
        archive.serializeInt64(value);
    else
        archive.value(value);
    return value;
}

} // namespace

TEST(ArchiveBinary, ValueSlotsTakeTheFormatsByteCounts)
{
    BinaryPair pair;
    pair.writer.writeValue(true);
    pair.writer.writeValue('A');
    pair.writer.writeValue(static_cast<signed char>(-2));
    pair.writer.writeValue(static_cast<unsigned char>(200));
    pair.writer.writeValue(static_cast<short>(-300));
    pair.writer.writeValue(static_cast<unsigned short>(60000));
    pair.writer.writeValue(-5);
    pair.writer.writeValue(4000000000u);
    pair.writer.writeValue(-5000000000LL);
    pair.writer.writeValue(18000000000000000000ULL);
    // A long takes 4 bytes here, whatever its size in memory, so files agree between platforms
    // with 4- and 8-byte longs.
    pair.writer.writeValue(-7L);
    pair.writer.writeValue(7UL);
    pair.writer.writeValue(1.5f);
    pair.writer.writeValue(-2.25);
    pair.writer.writeValue(3.5L);
    // One term per write, in order. The long double at the end is stored in 8 bytes, which 3.5
    // survives exactly.
    EXPECT_EQ(pair.bytes().size(), 1u + 1 + 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 4 + 4 + 4 + 8 + 8);
    // The four one-byte and two two-byte values fill offsets 0 to 7, so -5 starts at 8, least
    // significant byte first.
    EXPECT_EQ(pair.bytes().substr(8, 4), std::string("\xFB\xFF\xFF\xFF", 4));

    Archive reader = pair.reader();
    bool b = false;
    char c = 0;
    signed char sc = 0;
    unsigned char uc = 0;
    short s = 0;
    unsigned short us = 0;
    int i = 0;
    unsigned int u = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    long l = 0;
    unsigned long ul = 0;
    float f = 0;
    double d = 0;
    long double ld = 0;
    reader.readValue(b);
    reader.readValue(c);
    reader.readValue(sc);
    reader.readValue(uc);
    reader.readValue(s);
    reader.readValue(us);
    reader.readValue(i);
    reader.readValue(u);
    reader.readValue(ll);
    reader.readValue(ull);
    reader.readValue(l);
    reader.readValue(ul);
    reader.readValue(f);
    reader.readValue(d);
    reader.readValue(ld);
    EXPECT_TRUE(b);
    EXPECT_EQ(c, 'A');
    EXPECT_EQ(sc, -2);
    EXPECT_EQ(uc, 200);
    EXPECT_EQ(s, -300);
    EXPECT_EQ(us, 60000);
    EXPECT_EQ(i, -5);
    EXPECT_EQ(u, 4000000000u);
    EXPECT_EQ(ll, -5000000000LL);
    EXPECT_EQ(ull, 18000000000000000000ULL);
    EXPECT_EQ(l, -7L);
    EXPECT_EQ(ul, 7UL);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_EQ(ld, 3.5L);

    // A long that the 4-byte form cannot hold is refused, not cut.
    EXPECT_THROW(pair.writer.writeValue(LONG_MAX), narrow_cast_error);
}

TEST(ArchiveBinary, HelpersRoundTripEveryKind)
{
    BinaryPair pair;
    int i = INT_MIN;
    unsigned int u = UINT_MAX;
    std::uint64_t u64 = ~std::uint64_t{0};
    std::int64_t i64 = std::numeric_limits<std::int64_t>::min();
    double d = std::numeric_limits<double>::denorm_min();
    bool b = true;
    // The entity is plain text here: the binary form neither escapes nor unescapes, so its four
    // characters count as four bytes.
    String text(L"line one\nline two &lt; \U0001F600");
    std::string utf8 = "caf\xC3\xA9";
    pair.writer.value(i);
    pair.writer.value(u);
    pair.writer.value(u64);
    pair.writer.serializeInt64(i64);
    pair.writer.value(d);
    pair.writer.value(b);
    pair.writer.text(text);
    pair.writer.text(utf8);
    // Each text costs a 4-byte count and a 1-byte flag before its UTF-8: 27 bytes for the first,
    // the emoji taking 4, and 5 for the second.
    EXPECT_EQ(pair.bytes().size(), 4u + 4 + 8 + 8 + 8 + 1 + (5 + 27) + (5 + 5));

    Archive reader = pair.reader();
    int i2 = 0;
    unsigned int u2 = 0;
    std::uint64_t u642 = 0;
    std::int64_t i642 = 0;
    double d2 = 0;
    bool b2 = false;
    // Starts non-empty to show that reading replaces the text and does not append.
    String text2(L"old");
    std::string utf82;
    reader.value(i2);
    reader.value(u2);
    reader.value(u642);
    reader.serializeInt64(i642);
    reader.value(d2);
    reader.value(b2);
    reader.text(text2);
    reader.text(utf82);
    EXPECT_EQ(i2, i);
    EXPECT_EQ(u2, u);
    EXPECT_EQ(u642, u64);
    EXPECT_EQ(i642, i64);
    EXPECT_EQ(d2, d);
    EXPECT_TRUE(b2);
    EXPECT_EQ(text2, text);
    EXPECT_EQ(utf82, utf8);
}

TEST(ArchiveBinary, NarrowTextCountsTheConvertedBytes)
{
    BinaryPair pair;
    pair.writer.writeText(String(L"\u00E9\U0001F600"));
    // 2 + 4 bytes of UTF-8, flag 0.
    EXPECT_EQ(pair.bytes(), std::string("\x06\x00\x00\x00\x00\xC3\xA9\xF0\x9F\x98\x80", 11));
    String back;
    pair.reader().readText(back);
    EXPECT_EQ(back, String(L"\u00E9\U0001F600"));
}

TEST(ArchiveBinary, WideTextIsUtf16WithSurrogatePairs)
{
    BinaryPair pair;
    pair.writer.setWideText(true);
    pair.writer.writeText(String(L"A\U0001F600"));
    // The count is in UTF-16 units, not bytes or characters: one for A and two for the surrogate
    // pair, so 3 units take 6 bytes after the 5-byte header.
    EXPECT_EQ(pair.bytes(), std::string("\x03\x00\x00\x00\x01"
                                        "A\x00\x3D\xD8\x00\xDE",
                                        11));
    String back;
    // The reader follows the record's flag, whatever its own setting.
    pair.reader().readText(back);
    EXPECT_EQ(back, String(L"A\U0001F600"));
}

TEST(ArchiveBinary, EmptyTextIsACountAndAFlag)
{
    BinaryPair pair;
    pair.writer.writeText(String());
    EXPECT_EQ(pair.bytes(), std::string(5, '\0'));
    // A count of 0 must still clear the target; leaving it alone would keep the old text.
    String back(L"was here");
    pair.reader().readText(back);
    EXPECT_TRUE(back.empty());
}

TEST(ArchiveBinary, HostileCountsAreRefusedBeforeAnythingIsReserved)
{
    // The last record claims 4 units, which need 8 bytes, but only 6 follow. Comparing the bare
    // count with the bytes left would let it pass.
    const std::string cases[] = {
        // Text records claiming 4 G bytes or 4 G UTF-16 units with a few bytes behind them.
        std::string("\xFF\xFF\xFF\xFF\x00"
                    "abc",
                    8),
        std::string("\xFF\xFF\xFF\xFF\x01"
                    "abc",
                    8),
        std::string("\x04\x00\x00\x00\x01"
                    "abcdef",
                    11),
    };
    for (const std::string& bytes : cases)
    {
        TConstMemRefStream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        Archive reader(&stream, Archive::kLoading);
        String text(L"kept?");
        EXPECT_THROW(reader.readText(text), ArchiveReadFailException);
    }

    // Lists, maps and sequences whose count the rest of the stream cannot hold.
    const std::string count("\xFF\xFF\xFF\x7F", 4);
    {
        TConstMemRefStream stream(count.data(), 4);
        Archive reader(&stream, Archive::kLoading);
        std::vector<String> list;
        EXPECT_THROW(reader.serializeStringList(list), ArchiveReadFailException);
    }
    {
        TConstMemRefStream stream(count.data(), 4);
        Archive reader(&stream, Archive::kLoading);
        std::map<String, String> map;
        EXPECT_THROW(reader.serializeStringMap(map), ArchiveReadFailException);
    }
    {
        TConstMemRefStream stream(count.data(), 4);
        Archive reader(&stream, Archive::kLoading);
        std::vector<Record> records;
        EXPECT_THROW(reader.serializeSequence(records), ArchiveReadFailException);
    }
}

TEST(ArchiveBinary, ReadPastTheEndAndMissingStreams)
{
    const char two[] = {1, 2};
    TConstMemRefStream stream(two, 2);
    Archive reader(&stream, Archive::kLoading);
    int value = 7;
    EXPECT_THROW(reader.value(value), ArchiveReadFailException);
    // Two of the four bytes were there, yet none of them reaches the variable.
    EXPECT_EQ(value, 7);

    // An archive may be built without a stream; the complaint comes with the first value, and
    // names the direction.
    Archive noInput(Archive::kLoading);
    EXPECT_EQ(thrownMessage<ArchiveException>([&] { noInput.value(value); }),
              String("Attempted to get invalid input stream"));
    Archive noOutput(Archive::kSaving);
    EXPECT_EQ(thrownMessage<ArchiveException>([&] { noOutput.value(value); }),
              String("Attempted to get invalid output stream"));

    // The stream over constant memory takes no writes, and the archive turns that into its own
    // exception.
    TConstMemRefStream readOnly(two, 2);
    Archive failing(&readOnly, Archive::kSaving);
    EXPECT_THROW(failing.writeValue(1), ArchiveWriteFailException);
}

TEST(ArchiveBinary, ListsMapsSequencesAndStringLists)
{
    BinaryPair pair;
    std::vector<String> list{L"a", L"", L"\U0001F600"};
    std::list<String> linked{L"x", L"y"};
    std::map<String, String> map{{L"k1", L"v1"}, {L"k2", L""}};
    std::vector<Record> records{{1, L"one"}, {-2, L"two"}};
    // Minus zero equals zero under ==, so its sign is checked with signbit below.
    std::vector<double> reals{0.1, -0.0};
    std::vector<String> empty;
    StringList names;
    names.fromString(L"a;b;c");
    pair.writer.serializeStringList(list);
    pair.writer.serializeStringList(linked);
    pair.writer.serializeStringMap(map);
    pair.writer.serializeSequence(records);
    pair.writer.serializeSequence(reals);
    pair.writer.serializeSequence(empty);
    names.serialize(pair.writer);

    Archive reader = pair.reader();
    // Containers that already hold something must end up with the stored entries only.
    std::vector<String> list2{L"stale"};
    std::list<String> linked2;
    std::map<String, String> map2{{L"stale", L"x"}};
    std::vector<Record> records2;
    std::vector<double> reals2;
    std::vector<String> empty2{L"stale"};
    StringList names2;
    reader.serializeStringList(list2);
    reader.serializeStringList(linked2);
    reader.serializeStringMap(map2);
    reader.serializeSequence(records2);
    reader.serializeSequence(reals2);
    reader.serializeSequence(empty2);
    // The reads repeat the order of the writes exactly; one taken out of turn would interpret
    // another container's count and entries as its own.
    names2.serialize(reader);
    EXPECT_EQ(list2, list);
    EXPECT_EQ(linked2, linked);
    EXPECT_EQ(map2, map);
    EXPECT_EQ(records2, records);
    ASSERT_EQ(reals2.size(), 2u);
    EXPECT_EQ(reals2[0], 0.1);
    EXPECT_TRUE(std::signbit(reals2[1]));
    EXPECT_TRUE(empty2.empty());
    EXPECT_EQ(names2.toString(), String(L"a;b;c"));
}

TEST(ArchiveBinary, StructuralOperationsOfThePlainArchive)
{
    BinaryPair pair;
    int value = 3;
    String text(L"t");
    EXPECT_FALSE(pair.writer.isStructured());
    EXPECT_FALSE(pair.writer.enterChild(L"a"));
    // Leaving without having entered changes nothing in a flat archive.
    pair.writer.leaveChild();
    // False means the value was not handled: it reaches the stream only through an unnamed call.
    EXPECT_FALSE(pair.writer.namedValue(L"v", value));
    EXPECT_FALSE(pair.writer.serializeNamedText(L"c", text));
    EXPECT_FALSE(pair.writer.beginCData());
    EXPECT_FALSE(pair.writer.createMemento());
    // Answers yes even for a null name, so code that asks before reading goes on to read from a
    // flat archive.
    EXPECT_TRUE(pair.writer.hasChild(nullptr));
    EXPECT_TRUE(pair.writer.currentName().empty());
    // Names reach nothing in a flat archive: nothing structural was written.
    EXPECT_TRUE(pair.bytes().empty());
}

TEST(ArchiveCopy, SharesBorrowedStreamsButNotOwnedOnes)
{
    BinaryPair pair;
    pair.writer.setWideText(true);
    pair.writer.setCodePage(65001);
    std::vector<String> seen;
    // Connected before the copy is made, so a message reported through the copy shows that it
    // reaches the same listeners.
    pair.writer.messages().connect([&](const String& text) { seen.push_back(text); });

    Archive copy(pair.writer);
    EXPECT_TRUE(copy.wideText());
    EXPECT_EQ(copy.codePage(), 65001);
    EXPECT_FALSE(copy.isLoading());
    // A borrowed stream is shared by address, so both archives write to the same place.
    EXPECT_EQ(&copy.outputStream(), &pair.stream);
    copy.reportMessage(L"from the copy");
    EXPECT_EQ(seen, std::vector<String>{String(L"from the copy")});

    testsupport::TempFolder folder;
    const std::string path = folder.write("data.bin", "abc");

    // Opens a file in its constructor, which makes the archive the owner of its stream, unlike the
    // borrowed one above.
    struct FileArchive : Archive
    {
        explicit FileArchive(const String& path) : Archive(kLoading) { openForReading(path); }
    };
    FileArchive owner(fromUtf8(path.c_str()));
    char bytes[3];
    owner.readBytes(bytes, 3);
    EXPECT_EQ(std::string(bytes, 3), "abc");
    // The copy gets no stream at all, so asking for one throws, while the owner keeps its file.
    Archive ownerCopy(owner);
    EXPECT_THROW(ownerCopy.inputStream(), ArchiveException);

    const String missing = fromUtf8((folder / "missing.xml").c_str());
    // The failure leaves the constructor as an exception that names the path.
    EXPECT_EQ(thrownMessage<ArchiveInvalidFileException>([&] { FileArchive archive(missing); }),
              String("Failed to open \"") + missing + "\" for reading");
}

TEST(ArchiveText, ValuesAreWrittenAsText)
{
    TextListArchive archive(Archive::kSaving);
    archive.writeValue(true);
    archive.writeValue(false);
    archive.writeValue(-5);
    // A char is written as its number, 65, not as the letter.
    archive.writeValue('A');
    archive.writeValue(static_cast<unsigned char>(255));
    archive.writeValue(2.0);
    archive.writeValue(1.25);
    archive.writeValue(1e-15);
    // Written with the digits a float needs; widened to double first, it would show as
    // 0.10000000149.
    archive.writeValue(0.1f);
    // 2147483648 does not fit an int, so the minimum is spelled as a subtraction that stays within
    // int.
    int i = -2147483647 - 1;
    unsigned int u = 0;
    archive.value(i);
    archive.value(u);
    EXPECT_EQ(archive.texts, (std::vector<String>{L"1", L"0", L"-5", L"65", L"255", L"2", L"1.25", L"1e-15",
                                                  L"0.1", L"-2147483648", L"0"}));
}

TEST(ArchiveText, RealsRoundTripAtTheExtremes)
{
    const double values[] = {1e-15,
                             1e300,
                             -1e-300,
                             std::numeric_limits<double>::denorm_min(),
                             std::numeric_limits<double>::min() / 3,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::lowest(),
                             0.1,
                             1.0 / 3,
                             123456789.125,
                             -0.0,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN()};
    TextListArchive out(Archive::kSaving);
    // Two texts per value, the double first, so value n stands at index 2n: infinity is the
    // twelfth value and appears at 22.
    for (double value : values)
    {
        out.value(value);
        out.writeValue(static_cast<float>(value));
    }
    TextListArchive in(Archive::kLoading, out.texts);
    for (double value : values)
    {
        // 42 is not among the values, so a read that stored nothing would show.
        double back = 42;
        float backFloat = 42;
        in.value(back);
        in.readValue(backFloat);
        // Both reads have moved next on by two, which puts this value's double text two places
        // back.
        const auto text = toUtf8(out.texts[in.next - 2]);
        // NaN never equals itself, so it is checked on its own. Its sign is lost on writing: both
        // NaNs become "nan".
        if (std::isnan(value))
        {
            EXPECT_EQ(text, "nan");
            EXPECT_TRUE(std::isnan(back));
            EXPECT_TRUE(std::isnan(backFloat));
            continue;
        }
        EXPECT_EQ(back, value) << text;
        // Needed for -0.0, which the comparison above cannot tell from 0.0.
        EXPECT_EQ(std::signbit(back), std::signbit(value)) << text;
        EXPECT_EQ(backFloat, static_cast<float>(value)) << text;
    }
    EXPECT_EQ(out.texts[0], String(L"1e-15"));
    EXPECT_EQ(out.texts[22], String(L"inf"));
    EXPECT_EQ(out.texts[24], String(L"-inf"));
}

TEST(ArchiveText, RealsAreReadAsAStreamReadsThem)
{
    // An empty text is 0, not an error. Leading blanks and one plus sign are passed over, and what
    // follows the number is dropped.
    EXPECT_EQ(loadFromText<double>(L""), 0.0);
    EXPECT_EQ(loadFromText<double>(L"  2.5"), 2.5);
    EXPECT_EQ(loadFromText<double>(L"+2.5"), 2.5);
    EXPECT_EQ(loadFromText<double>(L"2.5kg"), 2.5);
    EXPECT_EQ(loadFromText<double>(L"-1.5e3"), -1500.0);
    // No digits, two signs, an overflow and a lone sign are all refused, and the variable keeps
    // its 7.
    for (const wchar_t* bad : {L"abc", L"+-1", L"1e999", L"-"})
    {
        TextListArchive archive(Archive::kLoading, {bad});
        double value = 7;
        EXPECT_THROW(archive.value(value), BadStringConversion) << String(bad);
        EXPECT_EQ(value, 7);
    }
}

TEST(ArchiveText, RealsAreReadFromTheAsciiStartOfTheirText)
{
    // German uses the decimal comma. With it as the global locale "1,5" must still give 1, so the
    // reading may not consult the locale.
    ulvo::testing::GermanGlobalLocale german;
    // Makes numbers of over a hundred characters, so that length alone does not cut them: 100
    // zeros after the point and then a 1 give 1e-101.
    const std::wstring zeros(100, L'0');
    struct Case
    {
        std::wstring text;
        double value;
    };
    const Case cases[] = {
        {L"\t\n 0.25 ", 0.25},
        {L"2.5\u00E9", 2.5},
        {L"1e5\U0001F600", 1e5},
        {L"1e\u00E9", 1.0},
        {L"1,5", 1.0},
        {L"0x1p3", 0.0},
        {L"0x", 0.0},
        {L"inf", std::numeric_limits<double>::infinity()},
        {L"-INF", -std::numeric_limits<double>::infinity()},
        {L"+infinity", std::numeric_limits<double>::infinity()},
        {L"0." + zeros + L"1", 1e-101},
        {L"1" + zeros + L"\u00E9", 1e100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadFromText<double>(c.text.c_str()), c.value) << String(c.text);
    EXPECT_TRUE(std::isnan(loadFromText<double>(L"nan(x)")));
    // A no-break space is not skipped as a leading blank, and a point or an exponent without
    // digits before it is no number.
    for (const wchar_t* bad : {L"\u00A02.5", L"\u00E9", L"+", L"++1", L".", L"e5", L"-1e400"})
    {
        TextListArchive archive(Archive::kLoading, {bad});
        double value = 7;
        EXPECT_THROW(archive.value(value), BadStringConversion) << String(bad);
        EXPECT_EQ(value, 7);
    }
}

TEST(ArchiveText, PlainCharIsReadAsItIsWritten)
{
    TextListArchive out(Archive::kSaving);
    // Characters travel as "65" and "-3", so the reader must parse a number and not take the first
    // letter. Getting -3 back assumes that plain char is signed.
    out.writeValue('A');
    out.writeValue(static_cast<char>(-3));
    TextListArchive in(Archive::kLoading, out.texts);
    char a = 0;
    char b = 0;
    in.readValue(a);
    in.readValue(b);
    EXPECT_EQ(a, 'A');
    EXPECT_EQ(b, -3);
}

TEST(ArchiveText, SignedIntegerReadingTable)
{
    struct Case
    {
        const wchar_t* text;
        int value;
    };
    // 31 ones are 2^31 - 1, the largest int.
    const std::wstring ones31(31, L'1');
    const std::wstring ones32(32, L'1');
    // A leading 0x or $ or a trailing h means hexadecimal, and b or 0b means binary. A leading
    // zero does not mean octal: "012" is 12. "0b" has no binary digits and is read as the decimal
    // 0 before the b.
    const Case cases[] = {
        {L"", 0},
        {L"42", 42},
        {L"-7", -7},
        {L"0x1F", 31},
        {L"0X1F", 31},
        {L"$1F", 31},
        {L"1Fh", 31},
        {L"b101", 5},
        {L"B101", 5},
        {L"0b101", 5},
        {L"0B101", 5},
        {L"12abc", 12},
        {L"0x1Fg", 31},
        {L"0b", 0},
        {L"012", 12},
        {L"b1 1", 1},
        {L"-2147483648", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadFromText<int>(c.text), c.value) << String(c.text);
    EXPECT_EQ(loadFromText<int>((L"b" + ones31).c_str()), INT_MAX);
    // At most 31 binary digits are taken for an int, so a 32nd one is ignored and causes no
    // overflow.
    EXPECT_EQ(loadFromText<int>((L"b" + ones32).c_str()), INT_MAX);
}

TEST(ArchiveText, SignedIntegerErrorsKeepTheValue)
{
    struct Case
    {
        const wchar_t* text;
        const char* message;
    };
    // The message quotes the digits left after the prefix. Hexadecimal 80000000 is an overflow,
    // not INT_MIN, and "b102" is refused instead of stopping at 10. Unlike reals, integers allow
    // no leading blank or plus, since the start of the text decides the base.
    const Case cases[] = {
        {L"b102", "Converting: \"102\" to type: int"},
        {L"0x", "Converting: \"\" to type: int"},
        {L"2147483648", "Converting: \"2147483648\" to type: int"},
        {L"0x80000000", "Converting: \"80000000\" to type: int"},
        {L"abc", "Unknown base (0) for conversion of \"abc\""},
        {L" 5", "Unknown base (0) for conversion of \" 5\""},
        {L"+5", "Unknown base (0) for conversion of \"+5\""},
    };
    for (const Case& c : cases)
    {
        TextListArchive archive(Archive::kLoading, {c.text});
        int value = 99;
        EXPECT_EQ(thrownMessage<BadStringConversion>([&] { Archive::loadInt(archive, value); }),
                  String(c.message));
        // A failed conversion leaves the variable as it was.
        EXPECT_EQ(value, 99);
    }
}

TEST(ArchiveText, WiderIntegersTakeTheirOwnBinaryWidth)
{
    // The digits taken depend on the type: 32 of these 40 for unsigned int, 64 for std::uint64_t
    // and 63 for std::int64_t, each giving that type's maximum. Further ones are ignored.
    const std::wstring ones40(40, L'1');
    const std::wstring ones64(64, L'1');
    EXPECT_EQ(loadFromText<unsigned int>(L"0x10"), 16u);
    EXPECT_EQ(loadFromText<unsigned int>(L"$10"), 16u);
    EXPECT_EQ(loadFromText<unsigned int>(L"10h"), 16u);
    EXPECT_EQ(loadFromText<unsigned int>(L"4294967295"), UINT_MAX);
    EXPECT_EQ(loadFromText<unsigned int>((L"b" + ones40).c_str()), UINT_MAX);
    EXPECT_EQ(loadFromText<std::uint64_t>((L"b" + ones64).c_str()), ~std::uint64_t{0});
    EXPECT_EQ(loadFromText<std::uint64_t>(L"18446744073709551615"), ~std::uint64_t{0});
    EXPECT_EQ(loadFromText<std::int64_t>((L"b" + ones64).c_str()), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(loadFromText<std::int64_t>(L"-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(loadFromText<std::int64_t>(L"0x7FFFFFFFFFFFFFFF"), std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW(loadFromText<unsigned int>(L"4294967296"), BadStringConversion);
    // Refused, not wrapped round to UINT_MAX.
    EXPECT_THROW(loadFromText<unsigned int>(L"-1"), BadStringConversion);
    EXPECT_THROW(loadFromText<std::uint64_t>(L"18446744073709551616"), BadStringConversion);
    EXPECT_THROW(loadFromText<std::int64_t>(L"9223372036854775808"), BadStringConversion);
    EXPECT_EQ(thrownMessage<BadStringConversion>([] { loadFromText<std::int64_t>(L"x1"); }),
              String("Unknown base (0) for conversion of \"x1\""));
}

// What one read of a T through the archive's value slot gives: the value, or the message thrown.
template<class T>
String readOutcome(Archive& archive)
{
    // Value and error are folded into one String, so that two ways of reading can be compared with
    // a single ==.
    T value{};
    try
    {
        // Types with a helper go through value; the rest, such as short, signed char and long
        // double, use the virtual slot.
        if constexpr (std::is_same_v<T, std::int64_t>)
            archive.serializeInt64(value);
        else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned int> ||
                           std::is_same_v<T, std::uint64_t> || std::is_same_v<T, double> ||
                           std::is_same_v<T, float>)
            archive.value(value);
        else
            archive.readValue(value);
    }
    catch (const BadStringConversion& e)
    {
        // The prefix keeps an error message from being equal to a value's text.
        return "throws " + e.message();
    }
    if constexpr (std::is_floating_point_v<T>)
    {
        // Handled apart because to_chars may print a sign for a NaN, which is not meant to count
        // as a difference.
        if (std::isnan(value))
            return String("nan");
        char digits[64];
        // The shortest digits that give the same value back, so different numbers never look
        // alike, and minus zero stays "-0".
        return String(std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr));
    }
    else
        return String(std::to_string(value));
}

// Numbers in a document read (one byte per character) are read in place; the result must be
// exactly that of the same text read as a wide String.
template<class T>
void expectDocumentReadsAsText(const std::wstring& text)
{
    ArchiveXml document(Archive::kLoading);
    // The text is pasted into the attribute without escaping, so it must not contain quotes,
    // ampersands or angle brackets.
    document.fromString(String(L"<n v=\"" + text + L"\"/>"));
    Archive::LeaveChildGuard leave(document);
    ASSERT_TRUE(document.enterChild(L"n"));
    ASSERT_TRUE(document.enterNamedValue(L"v"));
    // The guards run in reverse order when the function ends, also on a failed ASSERT: first the
    // value is left, then the child.
    Archive::LeaveNamedValueGuard leaveValue(document);
    // The reference reads the value as the document holds it.
    String stored;
    // Reading the text does not use the value up: the same attribute is read twice more below.
    document.readText(stored);
    TextListArchive wide(Archive::kLoading, {stored});
    const String expected = readOutcome<T>(wide);
    std::string_view bytes;
    const std::wstring held = stored.ToStdWstring();
    // In-place reading is possible exactly when each character fits in one byte. The lower bound
    // matters where wchar_t is signed.
    const bool latin1 = std::all_of(held.begin(), held.end(), [](wchar_t c) { return c >= 0 && c < 0x100; });
    EXPECT_EQ(document.readByteText(bytes), latin1) << String(text);
    EXPECT_EQ(readOutcome<T>(document), expected) << String(text) << " as " << typeid(T).name();
}

TEST(ArchiveText, NumbersOfADocumentReadAsTheirWideText)
{
    ulvo::testing::GermanGlobalLocale german;
    const std::wstring ones31(31, L'1');
    const std::wstring ones64(64, L'1');
    // Expected values are not listed, since the wide route supplies them. The numbers include the
    // limits of the integer types and their neighbours beyond, next to prefixes, signs, blanks,
    // odd endings and characters above one byte.
    const std::wstring texts[] = {
        L"",
        L"-0",
        L"123456789012345678",
        L"-123456789012345678",
        L"1234567890123456789",
        L"000000000000000000042",
        L"0",
        L"42",
        L"-7",
        L"+5",
        L" 5",
        L"5 ",
        L"007",
        L"0x1F",
        L"0X1f",
        L"$1F",
        L"1Fh",
        L"b101",
        L"0b101",
        L"B1 1",
        L"0b",
        L"0x",
        L"b102",
        L"0x1Fg",
        L"12abc",
        L"1e3",
        L"-1.5e3",
        L"1.5E-3",
        L"+2.5",
        L"+-1",
        L"++1",
        L"-",
        L"+",
        L".",
        L"e5",
        L"1,5",
        L"2.5\u00E9",
        L"\u00E9",
        L"\u00A02.5",
        L"inf",
        L"-INF",
        L"+infinity",
        L"nan",
        L"nan(x)",
        L"1e999",
        L"-1e400",
        L"1e-400",
        L"0x1p3",
        L"127",
        L"128",
        L"-129",
        L"32767",
        L"32768",
        L"-32769",
        L"2147483647",
        L"2147483648",
        L"-2147483648",
        L"-2147483649",
        L"4294967295",
        L"4294967296",
        L"-1",
        L"9223372036854775807",
        L"9223372036854775808",
        L"-9223372036854775808",
        L"-9223372036854775809",
        L"18446744073709551615",
        L"18446744073709551616",
        L"99999999999999999999999",
        L"0xFFFFFFFF",
        L"0x100000000",
        L"0x7FFFFFFFFFFFFFFF",
        L"0xFFFFFFFFFFFFFFFF1",
        L"b" + ones31,
        L"b" + ones31 + L"1",
        L"0b" + ones64,
        L"b" + ones64 + L"1",
        L"1e5\U0001F600",
        L"7\u0101",
    };
    // Each text is tried with nine types, because one that is a value for int may be an error for
    // another.
    for (const std::wstring& text : texts)
    {
        expectDocumentReadsAsText<int>(text);
        expectDocumentReadsAsText<unsigned int>(text);
        expectDocumentReadsAsText<std::uint64_t>(text);
        expectDocumentReadsAsText<std::int64_t>(text);
        expectDocumentReadsAsText<short>(text);
        expectDocumentReadsAsText<signed char>(text);
        expectDocumentReadsAsText<double>(text);
        expectDocumentReadsAsText<float>(text);
        expectDocumentReadsAsText<long double>(text);
    }
}

TEST(ArchiveText, BooleansReadTruthWordsAndNumbers)
{
    // Words count as well as numbers, and blanks around them are ignored.
    EXPECT_TRUE(loadFromText<bool>(L"1"));
    EXPECT_TRUE(loadFromText<bool>(L"Yes"));
    EXPECT_FALSE(loadFromText<bool>(L" no "));
    EXPECT_TRUE(loadFromText<bool>(L"T"));
    EXPECT_FALSE(loadFromText<bool>(L"0"));
    EXPECT_THROW(loadFromText<bool>(L""), BadStringConversion);
    EXPECT_THROW(loadFromText<bool>(L"maybe"), BadStringConversion);
    // The typed slot reads an empty text as false, as it reads every empty number as 0.
    TextListArchive archive(Archive::kLoading, {L""});
    // Starts as true, so the false below must have been stored by the read.
    bool value = true;
    archive.readValue(value);
    EXPECT_FALSE(value);
}

TEST(ArchiveText, TypedArchivesRouteValuesThroughTheSlots)
{
    // Tags the int and long long slots only. An unsigned int goes to the inherited slot and is
    // written bare, as "7".
    struct Recording : TextListArchive
    {
        using TextListArchive::TextListArchive;
        using TextListArchive::writeValue;
        void writeValue(int value) override { texts.push_back(L"int:" + String::number(value)); }
        void writeValue(long long value) override { texts.push_back(L"i64:" + String::number(value)); }
    };
    // kTypedValues sends the helpers through the virtual slots, where the overrides see them.
    Recording archive(Archive::kSaving | Archive::kTypedValues);
    int i = 5;
    std::int64_t big = -6;
    unsigned int u = 7;
    archive.value(i);
    archive.serializeInt64(big);
    archive.value(u);
    EXPECT_EQ(archive.texts, (std::vector<String>{L"int:5", L"i64:-6", L"7"}));
}

TEST(ArchiveCodePages, ByteOrderMarks)
{
    struct Case
    {
        std::string bytes;
        int codePage;
        std::int64_t position;
    };
    // Without a mark the code page is 28591 and the stream stays at 0, so no content is lost. The
    // mark FF FE 00 00 begins with that of UTF-16, so the longer one has to be tried first. That
    // entry gives its length because a plain literal would end at the first zero byte.
    const Case cases[] = {
        {"\xEF\xBB\xBF<a/>", 65001, 3},
        {"<a/>", 28591, 0},
        {"\xFF\xFE<\0", 1200, 2},
        {std::string("\xFF\xFE\0\0", 4), 12000, 4},
        {"", 28591, 0},
    };
    for (const Case& c : cases)
    {
        TConstMemRefStream stream(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
        Archive archive(&stream, Archive::kLoading);
        archive.readByteOrderMark();
        EXPECT_EQ(archive.codePage(), c.codePage);
        EXPECT_EQ(stream.position(), c.position);
    }
}

TEST(ArchiveCodePages, DecodeText)
{
    String out;
    // Seven bytes make three UTF-16 units and a half; the lone last byte is dropped.
    Archive::decodeText(std::string("A\0\x3D\xD8\x00\xDE!", 7), out, 1200);
    EXPECT_EQ(out, String(L"A\U0001F600"));
    // The same text with the bytes of each unit swapped, as 1201 is the big-endian form.
    Archive::decodeText(std::string("\0A\xD8\x3D\xDE\x00", 6), out, 1201);
    EXPECT_EQ(out, String(L"A\U0001F600"));
    // Byte 80 becomes the euro sign, so 28591 is decoded with the Windows-1252 meaning of that
    // byte, not as a control character.
    Archive::decodeText("caf\xE9 \x80", out, 28591);
    EXPECT_EQ(out, String(L"caf\u00E9 \u20AC"));
    Archive::decodeText("caf\xC3\xA9", out, 65001);
    EXPECT_EQ(out, String(L"caf\u00E9"));
    // readByteOrderMark recognises 12000, but decoding it is refused with a message.
    EXPECT_EQ(thrownMessage<ArchiveException>([&] { Archive::decodeText("abcd", out, 12000); }),
              String("Unhandled codepage"));

    const std::string text = "\xEF\xBB\xBFgr\xC3\xBC\xC3\x9F";
    TConstMemRefStream stream(text.data(), static_cast<std::int64_t>(text.size()));
    Archive archive(&stream, Archive::kLoading);
    // Has to come first: it sets the code page passed on below and leaves the stream just after
    // the mark, so the mark does not end up in the text.
    archive.readByteOrderMark();
    Archive::readStreamText(stream, out, archive.codePage());
    EXPECT_EQ(out, String(L"gr\u00FC\u00DF"));
}

TEST(ArchiveContext, ScopesPopOnlyTheirOwnEntry)
{
    struct Owner : GuardedObject
    {
    };
    Owner project;
    Owner view;
    Archive archive(Archive::kLoading);
    {
        ArchiveContextScope outer(archive, &project);
        {
            ArchiveContextScope inner(archive, &view);
            ASSERT_EQ(archive.context().size(), 2u);
            EXPECT_EQ(archive.context().back().kind(), Variant::Kind::Address);
            // The entry holds the address of the GuardedObject part, so compare with a pointer
            // converted to that type.
            EXPECT_EQ(archive.context().back().toPointer(), static_cast<GuardedObject*>(&view));
            // A copied archive starts with an empty context, even inside open scopes.
            EXPECT_TRUE(Archive(archive).context().empty());
            // An entry someone left on top stays, and so does the inner scope's own below it.
            archive.context().push_back(Variant(Variant::Address{0}));
        }
        // The project, the view and the extra entry. The inner scope found something else on top
        // and removed nothing.
        EXPECT_EQ(archive.context().size(), 3u);
        // Puts the outer scope's entry back on top, so that its destructor recognises it and pops
        // it.
        archive.context().resize(1);
    }
    EXPECT_TRUE(archive.context().empty());
}
