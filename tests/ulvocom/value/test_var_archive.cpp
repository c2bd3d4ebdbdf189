#include "ulvocom_var.h"

#include "ulvo_archivexml.h"
#include "ulvo_stringconversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>

using ulvocom::Var;

namespace
{

// The XML document holding one element whose attributes `write` sets, read back through `read`.
void varXmlRoundTrip(const std::function<void(ulvo::Archive&)>& write,
                     const std::function<void(ulvo::Archive&)>& read)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    out.enterChild(L"v");
    write(out);
    out.leaveChild();
    ulvo::String text;
    out.toString(text, false);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(text);
    in.enterChild(L"v");
    read(in);
    in.leaveChild();
}

// A document <v name="text"/> read through `read`.
void varReadAttribute(const wchar_t* text, const std::function<void(ulvo::Archive&)>& read)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(ulvo::String(L"<v x=\"") + text + L"\"/>");
    in.enterChild(L"v");
    read(in);
    in.leaveChild();
}

} // namespace

TEST(VarArchive, TypedValuesRoundTrip)
{
    const Var values[] = {Var::fromDouble(-2.75), Var::fromFloat(1.5f), Var::fromSigned(-5, Var::kI16),
                          Var(~0ull, Var::kU64),  Var(17, Var::kU8),    Var(0, Var::kUndefined)};
    for (const Var& value : values)
    {
        Var copy = value;
        Var back;
        varXmlRoundTrip([&](ulvo::Archive& a) { copy.serialize(a, L"lowreal", L"lowreal_t"); },
                        [&](ulvo::Archive& a) { back.serialize(a, L"lowreal", L"lowreal_t"); });
        EXPECT_EQ(back.type(), value.type());
        EXPECT_EQ(back.payload(), value.payload());
    }
}

TEST(VarArchive, MissingTypeTakesTheDefaultKind)
{
    Var real;
    varReadAttribute(L"12", [&](ulvo::Archive& a) { real.serialize(a, L"x", L"x_t"); });
    EXPECT_EQ(real.type(), Var::kDouble);
    EXPECT_EQ(real.toDouble(), 12.0);
    Var integer;
    varReadAttribute(L"0x10", [&](ulvo::Archive& a) { integer.serialize(a, L"x", L"x_t", Var::kI64); });
    EXPECT_EQ(integer.type(), Var::kI64);
    EXPECT_EQ(integer.payload(), 16u);
}

TEST(VarArchive, UndefinedTypeFallsBackToUnsigned)
{
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(L"<v x_t=\"0\" x=\"18446744073709551615\"/>");
    in.enterChild(L"v");
    Var value;
    value.serialize(in, L"x", L"x_t");
    in.leaveChild();
    EXPECT_EQ(value.type(), Var::kUndefined);
    EXPECT_EQ(value.payload(), ~0ull);
}

TEST(VarArchive, TextFormReadsItsKinds)
{
    struct Case
    {
        const wchar_t* text;
        std::uint32_t type;
        std::uint64_t payload;
    };
    const Case cases[] = {
        {L"Undefined", Var::kUndefined, 0},
        {L"1,5", Var::kDouble, std::bit_cast<std::uint64_t>(1.0)},
        {L"2.25", Var::kDouble, std::bit_cast<std::uint64_t>(2.25)},
        {L"-7", Var::kDouble, std::bit_cast<std::uint64_t>(-7.0)},
        {L"0x1000000000000", Var::kI64, 1ull << 48},
        {L"-281474976710656", Var::kI64, 0 - (1ull << 48)},
    };
    for (const Case& c : cases)
    {
        Var value(99, Var::kU8);
        varReadAttribute(c.text, [&](ulvo::Archive& a) { value.serializeAsText(a, L"x"); });
        EXPECT_EQ(value.type(), c.type) << c.text;
        EXPECT_EQ(value.payload(), c.payload) << c.text;
    }
    Var untouched(99, Var::kU8);
    varReadAttribute(L"", [&](ulvo::Archive& a) { untouched.serializeAsText(a, L"x"); });
    EXPECT_EQ(untouched.payload(), 99u);
}

TEST(VarArchive, TextFormWritesByType)
{
    const Var values[] = {Var(), Var::fromSigned(-3, Var::kI8), Var(300, Var::kU16), Var::fromDouble(0.5)};
    for (const Var& value : values)
    {
        Var copy = value;
        Var back(1, Var::kU8);
        varXmlRoundTrip([&](ulvo::Archive& a) { copy.serializeAsText(a, L"x"); },
                        [&](ulvo::Archive& a) { back.serializeAsText(a, L"x"); });
        EXPECT_TRUE(back == value || (value.type() == Var::kUndefined && back.type() == Var::kUndefined));
    }
}

TEST(VarArchive, BadSignedTextRaisesConversionError)
{
    Var value;
    EXPECT_THROW(
        varReadAttribute(L"0b102", [&](ulvo::Archive& a) { value.serialize(a, L"x", L"x_t", Var::kI64); }),
        ulvo::BadStringConversion);
}
