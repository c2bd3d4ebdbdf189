/*
 * Checks that values saved through the Archive interface as XML load back unchanged, and pins down
 * the written form, the cursor rules and the errors. One serialize() function serves both
 * directions: the archive's mode, kSaving or kLoading, decides whether a call writes its argument
 * or fills it. Most tests either build a document with calls and compare its text, or parse a
 * literal and read it by name. The cursor is shared state, so enterChild is paired with leaveChild
 * even when the enter returned false. The later file tests work in a temporary folder and change
 * permissions at chosen moments between construction, commit and destruction.
 */
#include "ulvo_archivememento.h"
#include "ulvo_archivexml.h"

#include "ulvo_storageerror.h"
#include "ulvo_stringconversion.h"

#include "string_printer.h"
#include "test_fs_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace ulvo;
using ulvo::testing::thrownMessage;

namespace
{

// Saves through `save` into a memory archive, then loads its text through `load`.
void roundTrip(const std::function<void(Archive&)>& save, const std::function<void(Archive&)>& load)
{
    ArchiveXml out(Archive::kSaving);
    // Indentation puts white space between the elements, so a round trip also shows that this
    // white space does not leak into the loaded values.
    out.setIndentedOutput(true);
    save(out);
    String text;
    out.toString(text, true);
    ArchiveXml in(Archive::kLoading);
    in.fromString(text);
    load(in);
}

// Counts the direct entries by walking from the first to the end iterator, which is what a
// default-constructed directory_iterator is. Subfolders count as one entry and are not descended
// into; a folder that can't be opened throws.
long fileCount(const std::filesystem::path& folder)
{
    return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
}

String xmlOf(ArchiveXml& archive)
{
    String text;
    archive.toString(text, false);
    return text;
}

// The XML of the document without its declaration.
String bodyOf(ArchiveXml& archive)
{
    const String text = xmlOf(archive);
    // The first "?>" is taken as the end of the declaration, and 2 is the length of that mark:
    // "<?xml ...?><e/>" gives "<e/>". A text without the mark is returned whole.
    const size_t end = text.find(L"?>");
    return end == String::npos ? text : text.mid(end + 2);
}

// Sequence element with one attribute and one text child, so a sequence of these tests both
// storage forms inside each item.
struct XmlRecord
{
    int number = 0;
    String name;

    void serialize(Archive& archive)
    {
        archive.namedValue(L"number", number);
        archive.serializeNamedText(L"name", name);
    }
    // Lets EXPECT_EQ compare whole vectors of records, member by member.
    bool operator==(const XmlRecord&) const = default;
};

// Every value kind once, under names and in children.
struct AllKinds
{
    String text;
    std::string utf8;
    int integer = 0;
    unsigned int natural = 0;
    std::uint64_t big = 0;
    std::int64_t signedBig = 0;
    double real = 0;
    bool flag = false;
    String childText;
    String cdata;
    std::vector<String> list;
    std::list<String> linked;
    std::map<String, String> map;
    std::vector<XmlRecord> records;
    std::vector<double> reals;

    // Used for saving and loading alike, so each name is stated once and can't differ between the
    // two directions. The names must stay unique within the element: a repeated attribute name
    // overwrites the earlier value.
    void serialize(Archive& archive)
    {
        archive.namedValue(L"text", text);
        archive.namedValue(L"utf8", utf8);
        archive.namedValue(L"integer", integer);
        archive.namedValue(L"natural", natural);
        archive.namedValue(L"big", big);
        // serializeInt64 works on whichever named value is currently entered, so the enter and
        // leave are written out here. The leave stands outside the condition because it must also
        // follow an enter that returned false.
        if (archive.enterNamedValue(L"signed_big"))
            archive.serializeInt64(signedBig);
        archive.leaveNamedValue();
        archive.namedValue(L"real", real);
        archive.namedValue(L"flag", flag);
        archive.serializeNamedText(L"child_text", childText);
        archive.serializeNamedCData(L"cdata", cdata);
        archive.serializeNamedList(L"list", list);
        // The container calls work at the current position, so each container gets a child of its
        // own; without it the items of several containers would mix under one parent.
        if (archive.enterChild(L"linked"))
            archive.serializeStringList(linked);
        archive.leaveChild();
        if (archive.enterChild(L"map"))
            archive.serializeStringMap(map);
        archive.leaveChild();
        if (archive.enterChild(L"records"))
            archive.serializeSequence(records);
        archive.leaveChild();
        if (archive.enterChild(L"reals"))
            archive.serializeSequence(reals);
        archive.leaveChild();
    }
};

// Text that XML handling easily changes. Line ends and tabs are normalized by a parser unless
// written as references, a literal "&lt;" must be escaped again to survive, both quote kinds
// matter in attributes, and "]]>" would end a CDATA section early. The outer spaces reveal
// trimming, and the last character needs a surrogate pair in UTF-16.
const String kAwkward(L"  line one\nline two\r\n\ttabbed &lt; <b>&amp;</b> \"q\" 'a' ]]> \U0001F600  ");

// Fills the members with limits and awkward texts, so that a lost bit, a narrowed type or a
// missing escape shows up as a difference.
AllKinds sampleValues()
{
    AllKinds v;
    v.text = kAwkward;
    // Holds two-byte and four-byte UTF-8 sequences, so the conversion between bytes and wide text
    // is tested beyond ASCII.
    v.utf8 = "gr\xC3\xBC\xC3\x9F \xF0\x9F\x98\x80";
    v.integer = INT_MIN;
    v.natural = UINT_MAX;
    // All 64 bits set, 18446744073709551615, which does not fit a signed 64-bit integer; a detour
    // through one would change the text.
    v.big = ~std::uint64_t{0};
    v.signedBig = std::numeric_limits<std::int64_t>::min();
    v.real = 1e-15;
    v.flag = true;
    v.childText = kAwkward;
    v.cdata = kAwkward;
    v.list = {L"a", kAwkward, L"", L"\U0001F600"};
    v.linked = {L"x", kAwkward};
    // Covers an empty key as well as an empty value: neither may be mistaken for a missing entry.
    v.map = {{L"k", kAwkward}, {L"", L"empty key"}, {L"\U0001F600", L""}};
    v.records = {{1, L"one"}, {-2, kAwkward}};
    // Values that are hard to carry as text: negative zero, the smallest subnormal number, both
    // infinities and a NaN.
    v.reals = {0.0,
               -0.0,
               1e-15,
               1e300,
               std::numeric_limits<double>::denorm_min(),
               std::numeric_limits<double>::infinity(),
               -std::numeric_limits<double>::infinity(),
               std::numeric_limits<double>::quiet_NaN()};
    return v;
}

// Compares member by member rather than with one operator, so a failure names the member. The
// reals need their own loop because NaN never equals itself.
void expectSame(const AllKinds& back, const AllKinds& v)
{
    EXPECT_EQ(back.text, v.text);
    EXPECT_EQ(back.utf8, v.utf8);
    EXPECT_EQ(back.integer, v.integer);
    EXPECT_EQ(back.natural, v.natural);
    EXPECT_EQ(back.big, v.big);
    EXPECT_EQ(back.signedBig, v.signedBig);
    EXPECT_EQ(back.real, v.real);
    EXPECT_EQ(back.flag, v.flag);
    EXPECT_EQ(back.childText, v.childText);
    EXPECT_EQ(back.cdata, v.cdata);
    EXPECT_EQ(back.list, v.list);
    EXPECT_EQ(back.linked, v.linked);
    EXPECT_EQ(back.map, v.map);
    EXPECT_EQ(back.records, v.records);
    // Guards the indexing below. A fatal assertion leaves only this function, not the test that
    // called it.
    ASSERT_EQ(back.reals.size(), v.reals.size());
    for (size_t i = 0; i < v.reals.size(); ++i)
    {
        if (std::isnan(v.reals[i]))
        {
            EXPECT_TRUE(std::isnan(back.reals[i]));
            continue;
        }
        EXPECT_EQ(back.reals[i], v.reals[i]) << i;
        // 0.0 == -0.0 is true, so the comparison above would not notice a lost minus sign; only
        // the sign bit tells them apart.
        EXPECT_EQ(std::signbit(back.reals[i]), std::signbit(v.reals[i])) << i;
    }
}

} // namespace

TEST(ArchiveXml, EveryValueKindRoundTripsThroughText)
{
    AllKinds v = sampleValues();
    AllKinds back;
    roundTrip(
        [&](Archive& a)
        {
            a.enterChild(L"values");
            v.serialize(a);
            a.leaveChild();
        },
        [&](Archive& a)
        {
            // ASSERT_TRUE returns from the lambda alone. If the element were missing, `back` would
            // keep its defaults and expectSame would report the differences as well.
            ASSERT_TRUE(a.enterChild(L"values"));
            back.serialize(a);
            a.leaveChild();
        });
    expectSame(back, v);
}

TEST(ArchiveXml, EveryValueKindRoundTripsThroughAFile)
{
    testsupport::TempFolder folder;
    const String path = fromUtf8((folder / "values.xml").c_str());
    AllKinds v = sampleValues();
    {
        // The inner scope ends the saving archive before the loading one opens the same path.
        ArchiveXml out(path, Archive::kSaving);
        out.setIndentedOutput(true);
        if (out.enterChild(L"values"))
            v.serialize(out);
        out.leaveChild();
        // An explicit commit turns a failed save into an exception here; the destructor would only
        // send a message.
        out.commit();
    }
    AllKinds back;
    ArchiveXml in(path, Archive::kLoading);
    if (in.enterChild(L"values"))
        back.serialize(in);
    in.leaveChild();
    expectSame(back, v);
    // Only the target is left in the folder.
    EXPECT_EQ(fileCount(folder.path()), 1);
}

TEST(ArchiveXml, ShapeOfArchivedObjects)
{
    ArchiveXml out(Archive::kSaving);
    unsigned int zero = 0;
    // A double with no fraction is written without a decimal point, so 2.0 appears as "2".
    double two = 2.0;
    String text(L"t");
    String cdata(L"c");
    std::vector<String> list{L"a", L"b"};
    std::vector<String> empty;
    out.enterChild(L"obj");
    out.namedValue(L"zero", zero);
    out.namedValue(L"two", two);
    out.serializeNamedText(L"text", text);
    out.serializeNamedCData(L"cdata", cdata);
    out.serializeNamedList(L"list", list);
    out.serializeNamedList(L"empty", empty);
    out.leaveChild();
    // Named values become attributes, texts and lists become children. The list carries its item
    // count as "length", while the empty list is a bare element with neither length nor items.
    EXPECT_EQ(bodyOf(out), String(L"<obj zero=\"0\" two=\"2\"><text>t</text><cdata><![CDATA[c]]></cdata>"
                                  L"<list length=\"2\"><item>a</item><item>b</item></list><empty/></obj>"));
}

// A named list is read from the document's items when the archive itself reads; a memento walks
// by names. Both give the same list and throw alike, and the list's siblings are found as before.
TEST(ArchiveXml, NamedListsReadFromTheDocumentAgreeWithTheWalkByNames)
{
    // In order: CDATA and an empty item; comments, a foreign element, a name differing only in
    // case, and items whose text is not their first node; a length that is no number; one too
    // large for 32 bits; a hexadecimal length without items; and text ahead of the first item.
    const wchar_t* const lists[] = {
        L"<list length=\"3\"><item>a</item><item><![CDATA[b <c>]]></item><item/></list>",
        L"<list>\n  <!-- c --><item>x &amp; y</item>\n <other>o</other><Item>I</Item><item><b/>t</item>"
        L"<item><!--z-->t</item><item>\u00e9\u4e2d\U0001F600</item></list>",
        L"<list length=\"x\"><item>a</item></list>",
        L"<list length=\"99999999999\"><item>a</item></list>",
        L"<list length=\"0x2\"/>",
        L"<list>text<item>a</item></list>",
    };
    for (const wchar_t* list : lists)
    {
        // The second list and the trailing element show that reading the first one uses up exactly
        // one child named "list" and leaves the rest reachable.
        const String document =
            String(L"<obj>") + list + L"<list><item>second</item></list><after>z</after></obj>";
        // Parses the document anew for each way of reading, so neither starts from a cursor the
        // other has moved.
        const auto read =
            [&document](bool byNames, std::vector<String>& first, std::vector<String>& second, String& after)
        {
            ArchiveXml in(Archive::kLoading);
            in.fromString(document);
            EXPECT_TRUE(in.enterChild(L"obj"));
            // The memento is made while the cursor is inside "obj", so both ways start from the
            // same element.
            const RCPtr<ArchiveMemento> walk = in.createMemento();
            Archive& archive = byNames ? static_cast<Archive&>(*walk) : in;
            try
            {
                archive.serializeNamedList(L"list", first);
            }
            catch (const Exception&)
            {
                // Appends a marker to whatever was read before the exception. Comparing the
                // vectors then checks both that the two ways throw alike and that they keep the
                // same items.
                first.push_back(L"threw");
            }
            // Also runs after a failed first list, so it depends on the cursor having been put
            // back inside "obj".
            archive.serializeNamedList(L"list", second);
            archive.serializeNamedText(L"after", after);
        };
        std::vector<String> namesFirst, namesSecond, directFirst, directSecond;
        String namesAfter, directAfter;
        read(true, namesFirst, namesSecond, namesAfter);
        read(false, directFirst, directSecond, directAfter);
        EXPECT_EQ(directFirst, namesFirst) << String(list);
        EXPECT_EQ(directSecond, namesSecond) << String(list);
        // Agreement alone would hold if both ways were wrong in the same manner, so the result is
        // also held against a fixed value.
        EXPECT_EQ(directSecond, std::vector<String>{L"second"}) << String(list);
        EXPECT_EQ(directAfter, namesAfter);
    }
}

// Lists written into the document at once read as the archive's calls write them.
TEST(ArchiveXml, NamedListsWrittenIntoTheDocumentAsTheCallsWriteThem)
{
    // Not the XML archive itself: its lists go through the calls.
    class CallsXml : public ArchiveXml
    {
    public:
        using ArchiveXml::ArchiveXml;
    };
    // Writes the same content through whichever archive it is given. The element after the lists
    // shows that the cursor returned to "obj" once they were written.
    const auto write = [](ArchiveXml& out, bool escape)
    {
        std::vector<String> list{L"a & <b>", L"", L"  spaced \"q\"  ", L"\u00e9\u4e2d\U0001F600"};
        std::vector<String> empty;
        // Set before anything is written, since it affects only the texts that follow.
        out.setOption(escape);
        out.enterChild(L"obj");
        out.serializeNamedList(L"list", list);
        out.serializeNamedList(L"empty", empty);
        String after(L"z");
        out.serializeNamedText(L"after", after);
        out.leaveChild();
        return bodyOf(out);
    };
    for (const bool escape : {true, false})
    {
        ArchiveXml direct(Archive::kSaving);
        CallsXml calls(Archive::kSaving);
        EXPECT_EQ(write(direct, escape), write(calls, escape));
    }
}

TEST(ArchiveXml, IntegerTextsOnLoading)
{
    ArchiveXml in(Archive::kLoading);
    in.fromString(L"<v a=\"0x10\" b=\"$10\" c=\"10h\" d=\"b101\" e=\"0b101\" f=\"012\" g=\"\" "
                  L"h=\"b1111111111111111111111111111111111111111\" bad=\"b102\"/>");
    ASSERT_TRUE(in.enterChild(L"v"));
    // Prefix 0x or $ and suffix h mean base 16, so "10" gives 16; b and 0b mean base 2, so "101"
    // gives 5. A leading zero does not mean octal: "012" is 12. Empty text is 0, and the long run
    // of ones gives UINT_MAX.
    const std::pair<const wchar_t*, unsigned int> cases[] = {
        {L"a", 16}, {L"b", 16}, {L"c", 16}, {L"d", 5}, {L"e", 5}, {L"f", 12}, {L"g", 0}, {L"h", UINT_MAX},
    };
    for (const auto& [name, expected] : cases)
    {
        // Starts at a number no case expects, so a value that was never written can't pass, not
        // even for the empty text that gives 0.
        unsigned int value = 77;
        EXPECT_TRUE(in.namedValue(name, value));
        EXPECT_EQ(value, expected) << String(name);
    }
    int value = 5;
    // A missing name is not an error: the call returns false and keeps the caller's value, which
    // is how defaults survive loading.
    EXPECT_FALSE(in.namedValue(L"missing", value));
    EXPECT_EQ(value, 5);
    // "b102" has the binary prefix but a digit outside base 2. Malformed text throws, and the
    // target is changed only after a successful conversion.
    EXPECT_THROW(in.namedValue(L"bad", value), BadStringConversion);
    EXPECT_EQ(value, 5);
    // The named value was left despite the error.
    EXPECT_FALSE(in.inNamedValue());
}

TEST(ArchiveXml, IntegersWithinBoundsOnLoading)
{
    ArchiveXml in(Archive::kLoading);
    in.fromString(L"<v low=\"-5\" high=\"9\" hex=\"0x8\" big=\"2147483648\" neg=\"-1\" "
                  L"long=\"12345678901234567890\" word=\"abc\" empty=\"\" base=\"b102\"/>");
    ASSERT_TRUE(in.enterChild(L"v"));
    // 7 stands for "left alone". Both bounds are inclusive, so -5 and 9 are taken. Texts that are
    // out of range, not numbers, empty or missing all give false without throwing, unlike
    // namedValue.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"low", -5}, {L"high", 9}, {L"hex", 8},   {L"big", 7},  {L"neg", 7},
        {L"long", 7}, {L"word", 7}, {L"empty", 7}, {L"base", 7}, {L"missing", 7},
    };
    for (const auto& [name, expected] : cases)
    {
        int value = 7;
        // "neg" gets a lower bound of 0 to put -1 just outside it; the others use -5 to 9. Since
        // no accepted case loads 7, `expected != 7` also gives the expected return value.
        EXPECT_EQ(in.namedValueWithin(name, value, name == String(L"neg") ? 0 : -5, 9), expected != 7)
            << String(name);
        EXPECT_EQ(value, expected) << String(name);
        EXPECT_FALSE(in.inNamedValue());
    }

    // Saving writes the value whatever the bounds.
    ArchiveXml out(Archive::kSaving);
    out.enterChild(L"v");
    // 40 lies outside the bounds 0 to 9 passed below, yet it is written and the call returns true.
    int stored = 40;
    EXPECT_TRUE(out.namedValueWithin(L"n", stored, 0, 9));
    out.leaveChild();
    String text;
    out.toString(text, false);
    EXPECT_NE(text.find(L"n=\"40\""), String::npos) << text;
}

TEST(ArchiveXml, BooleansAndRealsOnLoading)
{
    ArchiveXml in(Archive::kLoading);
    in.fromString(L"<v y=\"Yes\" n=\" no \" t=\"T\" r=\"1.25\" x=\"2.5e-3kg\" bad=\"abc\" e=\"\"/>");
    ASSERT_TRUE(in.enterChild(L"v"));
    // Each flag starts as the opposite of what its text should give, so an unwritten flag fails.
    bool y = false;
    bool n = true;
    bool t = false;
    double r = 0;
    double x = 0;
    double bad = 9;
    in.namedValue(L"y", y);
    in.namedValue(L"n", n);
    in.namedValue(L"t", t);
    in.namedValue(L"r", r);
    // The number is read up to the first character that can't belong to it: "2.5e-3kg" gives
    // 0.0025 and the unit is ignored.
    in.namedValue(L"x", x);
    EXPECT_TRUE(y);
    EXPECT_FALSE(n);
    EXPECT_TRUE(t);
    EXPECT_EQ(r, 1.25);
    EXPECT_EQ(x, 2.5e-3);
    EXPECT_THROW(in.namedValue(L"bad", bad), BadStringConversion);
    EXPECT_EQ(bad, 9);
    bool empty = true;
    // Empty text is an error for a boolean, whereas an empty integer loads as 0.
    EXPECT_THROW(in.namedValue(L"e", empty), BadStringConversion);
}

// Plain digits are read without the library's reader: the same double for every such text, the
// sign of zero and the rounding of long integers included; other texts still go through it.
TEST(ArchiveXml, PlainDigitRealsReadAsTheLibraryReadsThem)
{
    // 9007199254740993 is 2^53 + 1, which no double holds, so it must round as from_chars rounds
    // it. The 18- and 19-digit texts test long integers, and the rest are signs alone or
    // misplaced, fractions, exponents, trailing letters, a leading space or plus, and a
    // hexadecimal prefix.
    const char* const texts[] = {"0",
                                 "-0",
                                 "007",
                                 "120",
                                 "-2",
                                 "9007199254740993",
                                 "123456789012345678",
                                 "-999999999999999999",
                                 "1234567890123456789",
                                 "-",
                                 "--5",
                                 "5-",
                                 "1.5",
                                 "1e3",
                                 "12abc",
                                 " 7",
                                 "+8",
                                 "0x10"};
    for (const char* text : texts)
    {
        const std::string_view bytes(text);
        // from_chars leaves its target alone when it fails. Both results start at -42, so the
        // comparison also shows that numberFromBytes keeps the caller's value on failure.
        double expected = -42;
        const char* first = bytes.data();
        // from_chars accepts neither leading spaces nor a plus sign, so the reference steps over
        // them first.
        while (first != bytes.data() + bytes.size() && *first == ' ')
            ++first;
        // The plus is skipped only when no minus follows; otherwise "+-5" would pass as -5.
        if (first != bytes.data() + bytes.size() && *first == '+' && first[1] != '-')
            ++first;
        // Only the error code counts, not where reading stopped, so "12abc" is a success with 12
        // and "0x10" one with 0.
        const bool parsed = std::from_chars(first, bytes.data() + bytes.size(), expected).ec == std::errc();
        double read = -42;
        EXPECT_EQ(Archive::numberFromBytes(bytes, read), parsed) << text;
        EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
        EXPECT_EQ(read, expected) << text;
    }
}

TEST(ArchiveXml, ListsTrustTheirItemsNotTheirLength)
{
    // A hostile length reserves nothing large; the items decide.
    ArchiveXml in(Archive::kLoading);
    in.fromString(L"<l length=\"4000000000\"><item>a</item><other/><item>b</item>"
                  L"<item>c</item></l><e/>");
    // The old entry must disappear: a list that is found replaces the contents instead of adding
    // to them. The foreign element between the items is skipped.
    std::vector<String> list{L"stale"};
    ASSERT_TRUE(in.serializeNamedList(L"l", list));
    EXPECT_EQ(list, (std::vector<String>{L"a", L"b", L"c"}));
    std::vector<String> empty{L"stale"};
    // A present but empty element clears the list and returns true, while a missing one returns
    // false and keeps the list. Callers can thus tell "saved as empty" from "not saved".
    EXPECT_TRUE(in.serializeNamedList(L"e", empty));
    EXPECT_TRUE(empty.empty());
    std::vector<String> untouched{L"kept"};
    EXPECT_FALSE(in.serializeNamedList(L"missing", untouched));
    EXPECT_EQ(untouched, std::vector<String>{L"kept"});
}

TEST(ArchiveXml, SequenceDropsAnElementThatFailsToLoad)
{
    struct Strict
    {
        int number = 0;
        void serialize(Archive& archive) { archive.namedValue(L"n", number); }
    };
    ArchiveXml in(Archive::kLoading);
    in.fromString(L"<s><item n=\"1\"/><item n=\"x\"/></s><after/>");
    // The first item loads and the second throws on n="x". The half-loaded element is removed
    // again, which leaves one complete entry.
    std::vector<Strict> elements;
    ASSERT_TRUE(in.enterChild(L"s"));
    EXPECT_THROW(in.serializeSequence(elements), BadStringConversion);
    // Matches the enterChild of "s"; the exception has already undone the deeper levels.
    in.leaveChild();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].number, 1);
    // The iterator left the failing child: the cursor is back at the top.
    EXPECT_TRUE(in.enterChild(L"after"));
    in.leaveChild();
}

TEST(ArchiveXml, ChildrenOfOneNameComeInDocumentOrder)
{
    ArchiveXml out(Archive::kSaving);
    String first(L"first");
    String middle(L"b");
    String second(L"second");
    out.serializeNamedText(L"a", first);
    out.serializeNamedText(L"b", middle);
    // While saving, entering a name that is already there adds another child, so the document gets
    // two elements "a" with "b" between them.
    out.serializeNamedText(L"a", second);
    String text;
    out.toString(text, false);

    ArchiveXml in(Archive::kLoading);
    in.fromString(text);
    String read;
    // "b" is read before the "a" that precedes it. Lookup goes by name rather than only forward,
    // and reading the same name again moves on to its next occurrence.
    EXPECT_TRUE(in.serializeNamedText(L"b", read));
    EXPECT_EQ(read, String(L"b"));
    EXPECT_TRUE(in.serializeNamedText(L"a", read));
    EXPECT_EQ(read, String(L"first"));
    EXPECT_TRUE(in.serializeNamedText(L"a", read));
    EXPECT_EQ(read, String(L"second"));
    // A third one is missing; the leave restores the position and other names still work.
    read = L"untouched";
    EXPECT_FALSE(in.serializeNamedText(L"a", read));
    EXPECT_EQ(read, String(L"untouched"));
    // "b" has been read once already, yet hasChild still finds it.
    EXPECT_TRUE(in.hasChild(L"b"));
    EXPECT_FALSE(in.hasChild(L"c"));
}

TEST(ArchiveXml, InsideAMissingChildEverythingIsMissing)
{
    ArchiveXml in(Archive::kLoading);
    in.fromString(L"<top v=\"1\"><item>x</item><other/><item>y</item><other/><item>z</item></top>");
    ASSERT_TRUE(in.enterChild(L"top"));
    int found = 0;
    // Each next() enters the following "item" and passes over the other elements, so three are
    // counted.
    for (Archive::ChildIterator item(in, L"item"); item.next();)
        ++found;
    EXPECT_EQ(found, 3);
    EXPECT_TRUE(in.enterChild(L"other"));
    in.leaveChild();

    // An enter that fails still opens a level, and below it nothing is found: "item" exists under
    // "top" but not here. The three failed enters need three leaves.
    EXPECT_FALSE(in.enterChild(L"none"));
    EXPECT_FALSE(in.enterChild(L"item"));
    EXPECT_FALSE(in.enterChild(L"deeper"));
    EXPECT_FALSE(in.enterNamedValue(L"v"));
    EXPECT_FALSE(in.hasNamedValue(L"v"));
    EXPECT_FALSE(in.hasChild(L"item"));
    EXPECT_EQ(in.currentNode(), nullptr);
    String text(L"untouched");
    in.text(text);
    EXPECT_EQ(text, String(L"untouched"));
    in.leaveChild();
    in.leaveChild();
    // Two of the three levels are closed by now, so the cursor is still in missing territory.
    EXPECT_EQ(in.currentNode(), nullptr);
    in.leaveChild();
    // Back on "top".
    EXPECT_EQ(in.currentName(), String(L"top"));
    int v = 0;
    EXPECT_TRUE(in.namedValue(L"v", v));
    EXPECT_EQ(v, 1);
}

TEST(ArchiveXml, NamedValuesAndStructuralMisuse)
{
    ArchiveXml out(Archive::kSaving);
    out.enterChild(L"e");
    // Entering a named value without writing to it creates no attribute; "unused" is absent from
    // the result below.
    EXPECT_TRUE(out.enterNamedValue(L"unused"));
    out.leaveNamedValue();
    String a(L"1");
    String b(L"2");
    out.namedValue(L"twice", a);
    // A repeated attribute name replaces the earlier value, as XML allows each name once per
    // element.
    out.namedValue(L"twice", b);
    ASSERT_TRUE(out.enterNamedValue(L"open"));
    EXPECT_EQ(thrownMessage<ArchiveException>([&] { out.enterChild(L"child"); }),
              String("Attribute 'open' may not have children"));
    // The refused enterChild opened no level, so only the named value has to be left.
    out.leaveNamedValue();
    ASSERT_TRUE(out.beginCData());
    EXPECT_EQ(thrownMessage<ArchiveException>([&] { out.beginCData(); }),
              String("CDATA sections may not be nested."));
    // Nothing was written between begin and end, and the output shows no empty section.
    out.endCData();
    out.leaveChild();
    EXPECT_EQ(bodyOf(out), String(L"<e twice=\"2\"/>"));
}

TEST(ArchiveXml, CDataAndTextNodes)
{
    ArchiveXml out(Archive::kSaving);
    out.enterChild(L"one");
    // Two writes inside one section join into a single CDATA node, whereas the sections of "three"
    // stay separate nodes around the plain text.
    out.beginCData();
    out.writeText(String(L"a"));
    out.writeText(String(L"b"));
    out.endCData();
    out.leaveChild();
    out.enterChild(L"three");
    out.beginCData();
    out.writeText(String(L"a"));
    out.endCData();
    out.writeText(String(L"t"));
    out.beginCData();
    out.writeText(String(L"b"));
    out.endCData();
    out.writeComment(L"note");
    out.leaveChild();
    EXPECT_EQ(bodyOf(out), String(L"<one><![CDATA[ab]]></one><three><![CDATA[a]]>t<![CDATA[b]]></three>"));
    // Comments are kept in the document (the writer leaves them out).
    const DomElement* three = out.document().document().findElement(L"three");
    ASSERT_NE(three, nullptr);
    ASSERT_NE(three->children().back()->asComment(), nullptr);
    EXPECT_EQ(three->children().back()->asComment()->text(), String(L"note"));

    // A text is read only from the node or its first child.
    ArchiveXml in(Archive::kLoading);
    // The first child of "c" is a comment, so the text after it is not looked at and the caller's
    // value stays. CDATA as first child reads like ordinary text.
    in.fromString(L"<c><!--x-->text</c><d><![CDATA[data]]></d>");
    String text(L"untouched");
    in.serializeNamedText(L"c", text);
    EXPECT_EQ(text, String(L"untouched"));
    in.serializeNamedText(L"d", text);
    EXPECT_EQ(text, String(L"data"));
}

TEST(ArchiveXml, OptionsShapeTheWrittenText)
{
    ArchiveXml out(Archive::kSaving);
    String markup(L"<b>x</b>");
    out.serializeNamedText(L"escaped", markup);
    // With the option off, text goes out without escaping, so the string becomes real markup
    // inside "raw". It applies until it is set again.
    out.setOption(false);
    out.serializeNamedText(L"raw", markup);
    out.setOption(true);
    EXPECT_EQ(bodyOf(out), String(L"<escaped>&lt;b&gt;x&lt;/b&gt;</escaped><raw><b>x</b></raw>"));

    ArchiveXml other(Archive::kSaving);
    String replaced(L"r");
    other.serializeNamedText(L"swapped", replaced);
    ArchiveXml in(Archive::kLoading);
    in.fromString(L"<old/>");
    ASSERT_TRUE(in.enterChild(L"old"));
    // Exchanges the contents both ways: `other` ends up with <old/>. The cursor stood inside
    // "old", which now belongs to the other archive, so it has to be reset.
    in.swapDocument(other.document());
    // Back at the start of the new content.
    String text;
    EXPECT_TRUE(in.serializeNamedText(L"swapped", text));
    EXPECT_EQ(text, String(L"r"));
    EXPECT_EQ(bodyOf(other), String(L"<old/>"));
}

TEST(ArchiveXml, WalkingByPosition)
{
    ArchiveXml in(Archive::kLoading);
    in.fromString(L"<top><a/>text<b/></top><empty/>");
    ASSERT_TRUE(in.enterChild(L"top"));
    ASSERT_TRUE(in.enterFirstChild());
    std::vector<String> names{in.currentName()};
    // Steps over nodes of every kind: the text between "a" and "b" is visited too and has an empty
    // name. When nextChild returns false the cursor stays on the last node, "b".
    while (in.nextChild())
    {
        names.push_back(in.currentName());
        // Nothing can be entered on a text node, and the leave does not move the cursor.
        EXPECT_FALSE(in.enterChild(L"a"));
        in.leaveChild();
    }
    EXPECT_EQ(names, (std::vector<String>{L"a", L"", L"b"}));
    EXPECT_EQ(in.currentName(), String(L"b"));
    // One leave for the child reached by position, one for "top"; nextChild moves within a level
    // and adds none.
    in.leaveChild();
    in.leaveChild();
    ASSERT_TRUE(in.enterChild(L"empty"));
    // Unlike a failed enterChild, a failed enterFirstChild opens no level: the cursor is still on
    // "empty" and a single leave follows.
    EXPECT_FALSE(in.enterFirstChild());
    EXPECT_EQ(in.currentName(), String(L"empty"));
    in.leaveChild();

    ArchiveXml out(Archive::kSaving);
    // Walking by position is for loading only; on a saving archive both calls return false.
    EXPECT_FALSE(out.enterFirstChild());
    EXPECT_FALSE(out.nextChild());
}

TEST(ArchiveXmlMemento, ReplaysTheContentOfItsElement)
{
    ArchiveXml in(Archive::kLoading);
    in.fromString(L"<doc><src a=\"1\" b=\"&lt;\">text<x y=\"2\"><![CDATA[c]]></x><!--n--><x/></src></doc>");
    in.enterChild(L"doc");
    in.enterChild(L"src");
    RCPtr<ArchiveMemento> memento = in.createMemento();
    // The archive moves away while the memento keeps its own position inside "src".
    in.leaveChild();
    in.leaveChild();
    ASSERT_TRUE(memento);
    EXPECT_TRUE(memento->isLoading());
    EXPECT_TRUE(memento->isStructured());
    // A memento makes no further mementos; copies come from clone().
    EXPECT_FALSE(memento->createMemento());

    RCPtr<ArchiveMemento> clone = memento->clone();
    // Released before the replay, to show that the clone does not depend on the memento it was
    // made from.
    memento.reset();
    ArchiveXml out(Archive::kSaving);
    out.enterChild(L"target");
    // Replays the attributes and children of "src" into the element currently open, so "src"
    // itself does not appear and "target" takes its place.
    clone->replayInto(out);
    out.leaveChild();
    EXPECT_EQ(bodyOf(out),
              String(L"<target a=\"1\" b=\"&lt;\">text<x y=\"2\"><![CDATA[c]]></x><x/></target>"));
    const DomElement* target = out.document().document().findElement(L"target");
    ASSERT_NE(target, nullptr);
    // The text, "x", the comment and the second "x". The comment is replayed too, though the
    // written text does not show it.
    ASSERT_EQ(target->childCount(), 4u);
    EXPECT_EQ(target->childAt(2)->asComment()->text(), String(L"n"));
    // The memento stays where it was and reads like the archive.
    int a = 0;
    EXPECT_TRUE(clone->namedValue(L"a", a));
    EXPECT_EQ(a, 1);
    EXPECT_NE(clone->toString().find(L"\n    <src"), String::npos);
}

TEST(ArchiveXml, FileErrors)
{
    testsupport::TempFolder folder;
    const String missing = fromUtf8((folder / "missing.xml").c_str());
    // Loading happens in the constructor, so a missing file is reported before any archive object
    // exists.
    EXPECT_EQ(thrownMessage<ArchiveInvalidFileException>([&] { ArchiveXml(missing, Archive::kLoading); }),
              String("Failed to open \"") + missing + "\" for reading");

    const String broken = fromUtf8(folder.write("broken.xml", "<a>\n<b></a>").c_str());
    // "b" is still open when </a> arrives. The message must name the file and the line, as the
    // user has no other clue to the place of the error.
    const String message =
        thrownMessage<ArchiveCorruptedException>([&] { ArchiveXml(broken, Archive::kLoading); });
    EXPECT_TRUE(startsWith(message, String("Corrupted XML Archive:\n\n\"") + broken + "\"\n\n")) << message;
    EXPECT_NE(message.find(L"line"), String::npos) << message;

    // A target that can't be written is refused on construction, before the caller has spent work
    // on filling the archive.
    const String noFolder = fromUtf8((folder / "no/such/folder.xml").c_str());
    EXPECT_EQ(thrownMessage<ArchiveInvalidFileException>([&] { ArchiveXml(noFolder, Archive::kSaving); }),
              String("Failed to open \"") + noFolder +
                  "\" for writing. System error: No such file or directory");
}

TEST(ArchiveXml, ByteOrderMarks)
{
    testsupport::TempFolder folder;
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a v=\"\xC3\xBC\xF0\x9F\x98\x80\"/>";
    std::string utf16 = "\xFF\xFE";
    // Widens each byte to a little-endian UTF-16 unit by adding a zero high byte, which is right
    // for characters up to U+00FF.
    for (const char c : std::string("<a v=\"\xFC\"/>"))
        utf16 += std::string{c, '\0'};
    // The last 6 bytes are the three units of "\"/>", so the insert lands just inside the closing
    // quote. The four bytes are the surrogate pair D83D DE00, low byte first; the explicit length
    // 4 is needed because a zero byte would end the literal early.
    utf16.replace(utf16.size() - 6, 0, std::string("\x3D\xD8\x00\xDE", 4));
    // UTF-8 with and without its mark gives the same code page, 65001; the FF FE mark selects
    // 1200, little-endian UTF-16.
    const std::pair<std::string, int> cases[] = {
        {utf8, 65001},
        {"\xEF\xBB\xBF" + utf8, 65001},
        {utf16, 1200},
    };
    for (const auto& [bytes, codePage] : cases)
    {
        const String path = fromUtf8(folder.write("m.xml", bytes).c_str());
        ArchiveXml in(path, Archive::kLoading);
        EXPECT_EQ(in.codePage(), codePage);
        String v;
        ASSERT_TRUE(in.enterChild(L"a"));
        EXPECT_TRUE(in.namedValue(L"v", v));
        EXPECT_EQ(v, String(L"\u00FC\U0001F600"));
    }
}

TEST(ArchiveXml, AFailedSaveLeavesTheOldFileAndIsReported)
{
    testsupport::TempFolder folder;
    const std::string target = folder.write("settings.xml", "old contents");
    const String path = fromUtf8(target.c_str());

    // The target turns read-only after the archive was made: commit reports, nothing changes.
    {
        ArchiveXml out(path, Archive::kSaving);
        String value(L"new");
        out.serializeNamedText(L"v", value);
        // Done only now because the constructor itself refuses a read-only target, as the end of
        // this test shows.
        chmod(target.c_str(), 0444);
        EXPECT_TRUE(startsWith(thrownMessage<ArchiveException>([&] { out.commit(); }),
                               String("Failed to write to \"") + path + "\")"));
    }
    EXPECT_EQ(testsupport::readBytes(target), "old contents");

    // Without commit the destructor saves, and reports a failure through the message signal.
    std::vector<String> messages;
    {
        // Makes the target writable again so that the next constructor is accepted.
        chmod(target.c_str(), 0644);
        ArchiveXml out(path, Archive::kSaving);
        out.messages().connect([&](const String& text) { messages.push_back(text); });
        String value(L"new");
        out.serializeNamedText(L"v", value);
        chmod(target.c_str(), 0444);
    }
    // Exactly one message is expected, and in contrast to commit no exception leaves the
    // destructor.
    EXPECT_EQ(messages, std::vector<String>{String("Failed to write to \"") + path + "\")"});
    EXPECT_EQ(testsupport::readBytes(target), "old contents");
    // A failed save must not leave a temporary file beside the target.
    EXPECT_EQ(fileCount(folder.path()), 1);

    // A read-only target is refused at once.
    EXPECT_THROW(ArchiveXml(path, Archive::kSaving), ArchiveInvalidFileException);
}

TEST(ArchiveXml, SaveIntoAReadOnlyFolder)
{
    // Permissions do not bind the super-user: the check runs in a child as an ordinary user.
    testsupport::TempFolder folder;
    const std::string target = folder.write("settings.xml", "old contents");
    const String path = fromUtf8(target.c_str());
    const uid_t user = geteuid() == 0 ? 65534 : geteuid();
    // Under the super-user this hands folder and file to the user the child will become, who could
    // otherwise neither write nor chmod them. For an ordinary user it changes nothing.
    ASSERT_EQ(chown(folder.path().c_str(), user, user), 0);
    ASSERT_EQ(chown(target.c_str(), user, user), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        // The group is changed first, because after setuid the process no longer has the right to
        // do so. Exit code 10 can't be confused with a failure count, which reaches at most 2.
        if ((geteuid() == 0 && (setgid(user) != 0 || setuid(user) != 0)))
            _exit(10);
        // Test assertions made in the child would not reach the parent's results, so failures are
        // counted and returned as the exit code.
        int failures = 0;
        {
            ArchiveXml out(path, Archive::kSaving);
            String value(L"new");
            out.serializeNamedText(L"v", value);
            // Made read-only after construction so that it is the commit that fails; the second
            // archive below meets the read-only folder in its constructor.
            chmod(folder.path().c_str(), 0555);
            try
            {
                out.commit();
                ++failures;
            }
            catch (const ArchiveException&)
            {
            }
        }
        try
        {
            ArchiveXml refused(path, Archive::kSaving);
            ++failures;
        }
        catch (const ArchiveInvalidFileException&)
        {
        }
        // Write permission on the folder is needed to delete its entries, so it is restored for
        // the later clean-up.
        chmod(folder.path().c_str(), 0700);
        // _exit runs no destructors, so the child's copy of `folder` is not destroyed while the
        // parent still has to check the real one.
        _exit(failures);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code is meaningful only if the child ended normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testsupport::readBytes(target), "old contents");
    EXPECT_EQ(fileCount(folder.path()), 1);
}

TEST(ArchiveXml, StringListAtTheCurrentPosition)
{
    StringList names;
    names.fromString(L"a; b;;c");
    StringList back;
    back.fromString(L"stale");
    StringList untouched;
    untouched.fromString(L"kept");
    roundTrip(
        [&](Archive& a)
        {
            a.enterChild(L"names");
            names.serialize(a);
            a.leaveChild();
        },
        [&](Archive& a)
        {
            if (a.enterChild(L"names"))
                back.serialize(a);
            a.leaveChild();
            // Inside a missing child serialize finds nothing and keeps the list, whereas `back`
            // loses its stale entry.
            if (a.enterChild(L"missing"))
                untouched.serialize(a);
            a.leaveChild();
        });
    // The empty entry between the two semicolons is dropped, while the space before "b" is kept.
    EXPECT_EQ(back.toString(), String(L"a; b;c"));
    EXPECT_EQ(untouched.toString(), String(L"kept"));
}

namespace
{

// Declared here rather than taken from the library: the serialize calls depend only on the member
// names x and y.
struct TestPoint
{
    int x = 0;
    int y = 0;
};
struct TestRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

TEST(ArchiveXml, PointsSizesAndRectanglesAreNamedValues)
{
    ArchiveXml out(Archive::kSaving);
    out.enterChild(L"shape");
    TestPoint point{3, -4};
    TestPoint size{640, 480};
    TestRect rect{1, 2, 30, 40};
    out.serializePoint(point);
    out.leaveChild();
    out.enterChild(L"size");
    // The same type serves as a size: x is stored as "width" and y as "height".
    out.serializeSize(size);
    out.leaveChild();
    out.enterChild(L"rect");
    // A rectangle's x and y are stored as "left" and "top", not under their member names.
    out.serializeRect(rect);
    out.leaveChild();
    String text;
    out.toString(text, false);
    // Searches for a part of the text because the full text may also carry the XML declaration.
    EXPECT_NE(text.find(L"<shape x=\"3\" y=\"-4\"/><size width=\"640\" height=\"480\"/>"
                        L"<rect left=\"1\" top=\"2\" width=\"30\" height=\"40\"/>"),
              String::npos)
        << text;

    ArchiveXml in(Archive::kLoading);
    in.fromString(text);
    TestPoint readPoint;
    TestPoint readSize;
    TestRect readRect;
    in.enterChild(L"shape");
    in.serializePoint(readPoint);
    in.leaveChild();
    in.enterChild(L"size");
    in.serializeSize(readSize);
    in.leaveChild();
    in.enterChild(L"rect");
    in.serializeRect(readRect);
    in.leaveChild();
    EXPECT_EQ(readPoint.y, -4);
    EXPECT_EQ(readSize.x, 640);
    EXPECT_EQ(readRect.height, 40);
}

} // namespace
