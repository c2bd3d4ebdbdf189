// Records of value items in definition files: every version's fields, the gates of older
// versions, and records of an independent writer.
#include "ulvocom_category.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortrecords.h"
#include "ulvocom_parameter.h"
#include "ulvocom_parametertable.h"
#include "ulvocom_table.h"
#include "ulvocom_userscalar.h"

#include "ulvo_storageerror.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using ulvocom::EcuDataRef;
using ulvocom::EcuObject;
using ulvocom::OrtArchive;
using ulvocom::Parameter;
using ulvocom::Var;

// Two enumerations, so that an item may name the second.
struct Definition
{
    Definition()
    {
        for (const wchar_t* name : {L"Off/On", L"Modes"})
            ort->addItem(std::make_unique<ulvocom::Enumeration>(ort.get(), name));
    }
    template<class T>
    T& add(const wchar_t* name, EcuDataRef ref = EcuDataRef{0x1234, 2, 0})
    {
        return static_cast<T&>(ort->addItem(std::make_unique<T>(ort.get(), name, ref)));
    }
    ulvocom::OrtPtr ort{new ulvocom::Ort};
};

// A parameter using every field of the newest record.
Parameter& richParameter(Definition& d)
{
    Parameter& p = d.add<Parameter>(L"Engine speed limit", EcuDataRef{0x12345678, 4, 3});
    p.setUnits({"rpm", "speed"});
    p.setMultiplier(Var::fromSigned(3, Var::kI32));
    p.setOffset(Var::fromDouble(-1.5));
    p.setDivisor(Var::fromSigned(4, Var::kI32));
    p.setFlags(EcuObject::kFlagSigned | EcuObject::kFlagReadOnly | EcuObject::kFlagIgnoreInConversion |
               EcuObject::kFlagHidden | EcuObject::kFlagDiscrete | EcuObject::kFlagStaticLayout);
    p.setRealFlag(true);
    p.setRadixMode(2);
    p.setBitMask(0x1FF00000000ull);
    p.setBitMaskFlag(true);
    p.setMinimum(Var::fromDouble(-100));
    p.setMaximum(Var::fromDouble(9000));
    p.setUserScalarIndex(2);
    p.setReciprocal(true);
    p.setFormatText("#0.00 rpm per second");
    p.setComCodeValue(true);
    p.setProfiles({0, 2});
    p.setOldNames({"RevLimit", "Rev limit"});
    p.setAttribute("pullup", "4700");
    p.setDefaultBytes({1, 2, 3, 4});
    p.setValidRange(Var::fromSigned(-5, Var::kI32), Var::fromDouble(8000.5));
    p.setViewRange(Var::fromSigned(0, Var::kI32), Var::fromSigned(7000, Var::kI32));
    p.setCategories({1});
    p.setItemText(ulvo::fromUtf8("Begrenzung der Drehzahl °"));
    p.setNamingOption(0);
    p.setElementPadding(2);
    p.setBitShift(3);
    p.setEndianMode(2);
    p.setIdentifiers(L"ID", L"LongID", L"DisplayID");
    p.setMapNumber(3);
    p.setParameterFlag(5);
    return p;
}

std::vector<std::uint8_t> save(std::int32_t version, const std::function<void(OrtArchive&)>& record,
                               std::vector<ulvo::String>* warnings = nullptr)
{
    OrtArchive archive;
    archive.setVersion(version);
    record(archive);
    if (warnings)
        *warnings = archive.warnings();
    return {archive.data().begin(), archive.data().end()};
}

void load(const std::vector<std::uint8_t>& data, std::int32_t version,
          const std::function<void(OrtArchive&)>& record)
{
    OrtArchive archive;
    archive.openMemory(data.data(), data.size());
    archive.setVersion(version);
    record(archive);
    EXPECT_EQ(archive.remaining(), 0u) << version;
}

// Readable in a failure report.
std::vector<std::string> utf8(const std::vector<ulvo::String>& texts)
{
    std::vector<std::string> out;
    for (const ulvo::String& text : texts)
        out.push_back(ulvo::toUtf8(text));
    return out;
}

bool same(const Var& a, const Var& b)
{
    return a.type() == b.type() && a.payload() == b.payload();
}

TEST(OrtComTypeRecord, TheNewestVersionKeepsEveryField)
{
    Definition source, target;
    Parameter& p = richParameter(source);
    const std::vector<std::uint8_t> data =
        save(35, [&](OrtArchive& a) { ulvocom::serializeParameterRecord(a, p); });
    Parameter& q = target.add<Parameter>(L"");
    load(data, 35, [&](OrtArchive& a) { ulvocom::serializeParameterRecord(a, q); });

    EXPECT_EQ(q.name(), p.name());
    EXPECT_EQ(q.units(), p.units());
    EXPECT_EQ(q.storedDataRef(), p.storedDataRef());
    EXPECT_TRUE(same(q.multiplier(), p.multiplier()));
    EXPECT_TRUE(same(q.offset(), p.offset()));
    EXPECT_TRUE(same(q.divisor(), p.divisor()));
    EXPECT_EQ(q.flags() & 0x7F, p.flags() & 0x7F);
    EXPECT_EQ(q.isRealFlag(), p.isRealFlag());
    EXPECT_EQ(q.radixMode(), 2);
    EXPECT_EQ(q.bitMask(), p.bitMask());
    EXPECT_EQ(q.userScalarIndex(), 2);
    EXPECT_TRUE(q.isReciprocal());
    EXPECT_EQ(q.ownFormatText(), ulvo::String("#0.00 rpm pe"));
    EXPECT_TRUE(q.isComCode());
    EXPECT_EQ(q.profiles(), p.profiles());
    EXPECT_EQ(q.oldNames(), p.oldNames());
    EXPECT_EQ(q.attributes(), p.attributes());
    EXPECT_EQ(q.defaultBytes(), p.defaultBytes());
    Var a, b, c, d;
    q.validRangeBounds(&a, &b);
    q.viewRangeBounds(&c, &d);
    EXPECT_EQ(a.signedPayload(), -5);
    EXPECT_EQ(b.toDouble(), 8000.5);
    EXPECT_EQ(d.signedPayload(), 7000);
    EXPECT_EQ(q.categories(), p.categories());
    EXPECT_EQ(q.itemText(), p.itemText());
    EXPECT_EQ(q.namingOptionIndex(), 0);
    EXPECT_EQ(q.elementPadding(), 2);
    EXPECT_EQ(q.bitShift(), 3);
    EXPECT_EQ(q.ownEndianMode(), 2u);
    EXPECT_EQ(q.identifier(), ulvo::String("ID"));
    EXPECT_EQ(q.displayIdentifier(), ulvo::String("DisplayID"));
    EXPECT_EQ(q.mapNumber(), 3);
    EXPECT_EQ(q.parameterFlag(), 5);
}

TEST(OrtComTypeRecord, OlderVersionsDropFieldsWithExactWarnings)
{
    Definition source;
    Parameter& p = richParameter(source);
    std::vector<ulvo::String> warnings;
    const std::vector<ulvo::String> expected{
        "\"Engine speed limit\" units truncated to \"rpm/mi\"",
        "Address extension can't be stored in ORT versions prior to 3.32",
        "bitmask value is to large to be stored in archive",
        "\"Engine speed limit\" format text truncated to \"#0.00 rpm pe\"",
        "Engine speed limit: DISCRETE specifier not supported in ORT verions < 3.32.",
        "Engine speed limit: Inter-element padding is not supported in ORT verions < 3.32.",
        "STATIC_LAYOUT is not supported in ORT verions < 3.32.",
        "Engine speed limit: IDENTIFIER not supported in ORT verions < 3.34.",
        "Engine speed limit: LONG_IDENTIFIER not supported in ORT verions < 3.34.",
        "Engine speed limit: DISPLAY_IDENTIFIER not supported in ORT verions < 3.34.",
        "Engine speed limit: Profiles cannot be stored in Ort file versions < 3.16",
        "Engine speed limit: Ignore in conversion option cannot be stored in Ort file versions < 3.17",
        "Engine speed limit: Old names cannot be stored in Ort file versions < 3.17",
        "Engine speed limit: Attributes cannot be stored in Ort file versions < 3.21",
        "Engine speed limit: Default values cannot be stored in Ort file versions < 3.21",
        "Engine speed limit: Valid range values cannot be stored in Ort file versions < 3.21",
        "Engine speed limit: Default view range values cannot be stored in Ort file versions < 3.21",
        "Engine speed limit: Categories cannot be stored in Ort file versions < 3.22",
        "Engine speed limit: Hidden flag cannot be stored in Ort file versions < 3.27",
        "Engine speed limit: Dynamic name options cannot be stored in Ort file versions < 3.28",
        "Engine speed limit: Scalar denominator cannot be stored in Ort file versions < 3.30.  Scalar will "
        "be "
        "converted to a floating point number.",
        "Engine speed limit: Per-object endian mode not supported by Ort file versions < 3.32",
        "Engine speed limit: Bit shift not supported by Ort file versions < 3.32",
    };
    // A 4-byte address cannot be an old com code.
    const auto oldForm = [&] { save(16, [&](OrtArchive& a) { ulvocom::serializeParameterRecord(a, p); }); };
    EXPECT_THROW(oldForm(), ulvo::ArchiveException);
    p.setDataRef(EcuDataRef{0x1234, 2, 3});
    p.setUnits({"rpm/min", "speed"});
    save(
        16, [&](OrtArchive& a) { ulvocom::serializeParameterRecord(a, p); }, &warnings);
    EXPECT_EQ(utf8(warnings), utf8(expected));

    save(
        35, [&](OrtArchive& a) { ulvocom::serializeParameterRecord(a, p); }, &warnings);
    EXPECT_EQ(warnings,
              std::vector<ulvo::String>{"\"Engine speed limit\" format text truncated to \"#0.00 rpm pe\""});
}

TEST(OrtComTypeRecord, EveryCurrentFormVersionReadsWhatItWrote)
{
    for (std::int32_t version : {14, 16, 17, 18, 21, 22, 23, 24, 25, 27, 28, 29, 30, 31, 33, 34, 35})
    {
        Definition source, target;
        Parameter& p = richParameter(source);
        p.setDataRef(EcuDataRef{0x1234, 2, 0});
        const std::vector<std::uint8_t> data =
            save(version, [&](OrtArchive& a) { ulvocom::serializeParameterRecord(a, p); });
        Parameter& q = target.add<Parameter>(L"");
        load(data, version, [&](OrtArchive& a) { ulvocom::serializeParameterRecord(a, q); });
        EXPECT_EQ(q.name(), p.name()) << version;
        EXPECT_EQ(q.storedDataRef(), p.storedDataRef()) << version;
        EXPECT_EQ(q.mapNumber(), 3) << version;
        EXPECT_DOUBLE_EQ(q.gain().toDouble(), 0.75) << version;
        EXPECT_EQ(q.units().quantity.empty(), version < 25) << version;
        EXPECT_EQ(q.oldNames().empty(), version < 18) << version;
        EXPECT_EQ(q.attributes().empty(), version < 22) << version;
        if (version >= 22 && version < 24)
        {
            EXPECT_EQ(q.attribute("pullup"), ulvo::String()) << version;
        }
        EXPECT_EQ(q.categories().empty(), version < 23) << version;
        EXPECT_EQ(q.isHidden(), version >= 28) << version;
        EXPECT_EQ(q.namingOptionIndex(), version >= 29 ? 0 : -1) << version;
        EXPECT_EQ(q.identifier().empty(), version < 35) << version;
    }
}

TEST(OrtComTypeRecord, OldRecordsArePaddedAndDenominatorsFolded)
{
    Definition source, target;
    ulvocom::Option& option = source.add<ulvocom::Option>(L"Mode");
    option.setMultiplier(Var::fromSigned(3, Var::kI32));
    option.setDivisor(Var::fromSigned(4, Var::kI32));
    // Up to 3.15 the fields after the com-code flag are zero padding to 124 bytes.
    EXPECT_EQ(save(16, [&](OrtArchive& a) { ulvocom::serializeOptionRecord(a, option); }).size(), 124u);

    std::vector<ulvo::String> warnings;
    const std::vector<std::uint8_t> data = save(
        30, [&](OrtArchive& a) { ulvocom::serializeOptionRecord(a, option); }, &warnings);
    ASSERT_EQ(warnings.size(), 1u);
    ulvocom::Option& back = target.add<ulvocom::Option>(L"");
    load(data, 30, [&](OrtArchive& a) { ulvocom::serializeOptionRecord(a, back); });
    EXPECT_EQ(back.multiplier().type(), Var::kDouble);
    EXPECT_DOUBLE_EQ(back.multiplier().toDouble(), 0.75);
    EXPECT_EQ(back.divisor().type(), Var::kUndefined);
}

TEST(OrtComTypeRecord, NegativeRangesOf321FilesReadUnset)
{
    Definition source;
    Parameter& p = source.add<Parameter>(L"p");
    p.setViewRange(Var::fromSigned(-5, Var::kI32), Var());
    for (const auto& [version, unset] : {std::pair{22, true}, std::pair{23, false}})
    {
        Definition target;
        const std::vector<std::uint8_t> data =
            save(version, [&](OrtArchive& a) { ulvocom::serializeParameterRecord(a, p); });
        Parameter& q = target.add<Parameter>(L"");
        load(data, version, [&](OrtArchive& a) { ulvocom::serializeParameterRecord(a, q); });
        Var minimum, maximum;
        q.viewRangeBounds(&minimum, &maximum);
        EXPECT_EQ(minimum.type() == Var::kUndefined, unset) << version;
        EXPECT_EQ(maximum.type(), Var::kUndefined);
    }
}

TEST(OrtComTypeRecord, TablesCarryTheirAxisAndScalingTable)
{
    Definition source, target;
    ulvocom::Table& t = source.add<ulvocom::Table>(L"Fuel trim");
    ulvocom::Axis& axis = t.tableAxis();
    axis.setFlags(ulvocom::Axis::kIndependent | ulvocom::Axis::kStartFromOption);
    axis.setPointCount(12);
    axis.setStartValue(Var::fromSigned(4, Var::kI32));
    axis.setStepValue(Var::fromDouble(250));
    axis.setSourceIndex(7);
    axis.setChannelOption(3);
    axis.setFormatterText("#0");
    axis.setMaxPointCount(16);
    axis.setUserScalarIndex(1);
    ulvo::RCPtr<ulvocom::FunctionTable> scaling(new ulvocom::FunctionTable);
    scaling->setEntries({{Var::fromSigned(0, Var::kI32), Var::fromDouble(-40)},
                         {Var::fromSigned(255, Var::kI32), Var::fromDouble(215)}});
    t.setFunctionTable(scaling.get());

    std::vector<ulvo::String> warnings;
    save(
        27, [&](OrtArchive& a) { ulvocom::serializeTableRecord(a, t); }, &warnings);
    EXPECT_EQ(warnings, (std::vector<ulvo::String>{
                            "Indirect axis channel options cannot be stored in Ort file versions < 3.27",
                            "Axis formatter strings cannot be stored in Ort file versions < 3.29"}));

    const std::vector<std::uint8_t> data =
        save(35, [&](OrtArchive& a) { ulvocom::serializeTableRecord(a, t); });
    ulvocom::Table& back = target.add<ulvocom::Table>(L"");
    load(data, 35, [&](OrtArchive& a) { ulvocom::serializeTableRecord(a, back); });
    const ulvocom::Axis& b = back.tableAxis();
    EXPECT_EQ(b.flags(), axis.flags());
    EXPECT_EQ(b.pointCount(), 12u);
    EXPECT_EQ(b.startOptionIndex(), 4);
    EXPECT_EQ(b.fixedStep().toDouble(), 250.0);
    EXPECT_EQ(b.sourceIndex(), 7);
    EXPECT_EQ(b.channelOption(), 3);
    EXPECT_EQ(b.formatterText(), ulvo::String("#0"));
    EXPECT_EQ(b.maxPointCount(), 16u);
    EXPECT_EQ(b.userScalarIndex(), 1);
    ASSERT_NE(back.functionTable(), nullptr);
    ASSERT_EQ(back.functionTable()->entries().size(), 2u);
    EXPECT_EQ(back.functionTable()->entries()[1].raw.signedPayload(), 255);
    EXPECT_FLOAT_EQ(static_cast<float>(back.functionTable()->entries()[0].real.toDouble()), -40.0f);
}

TEST(OrtFunctionTableBlock, VersionedBlockRoundTripsAndInflatedCountsFail)
{
    ulvo::RCPtr<ulvocom::FunctionTable> table(new ulvocom::FunctionTable);
    table->setEntries({{Var::fromSigned(10, Var::kI32), Var::fromDouble(1.5)},
                       {Var::fromSigned(20, Var::kI32), Var::fromDouble(3.5)}});
    table->setErrorText("out of range");
    table->setSigned(true);
    table->setInterpolate(false);
    for (std::int32_t version : {29, 31, 33, 34})
    {
        const std::vector<std::uint8_t> data =
            save(version, [&](OrtArchive& a) { ulvocom::serializeFunctionTable(a, table); });
        ulvo::RCPtr<ulvocom::FunctionTable> back;
        load(data, version, [&](OrtArchive& a) { ulvocom::serializeFunctionTable(a, back); });
        ASSERT_EQ(back->entries().size(), 2u);
        EXPECT_EQ(back->entries()[1].real.toDouble(), 3.5);
        EXPECT_EQ(back->maxRaw().signedPayload(), 20);
        EXPECT_EQ(back->errorText().empty(), version < 33) << version;
        EXPECT_EQ(back->isSigned(), version >= 34) << version;
    }
    const std::vector<std::uint8_t> inflated{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    OrtArchive archive;
    archive.openMemory(inflated.data(), inflated.size());
    archive.setVersion(20);
    EXPECT_THROW(ulvocom::readFunctionTableLegacy(archive), ulvo::ArchiveException);
}

TEST(OrtEnumerationRecord, RoundTripsWithItsGates)
{
    Definition source, target;
    auto& e = static_cast<ulvocom::Enumeration&>(
        source.ort->addItem(std::make_unique<ulvocom::Enumeration>(source.ort.get(), L"Gear")));
    e.addEntry(Var::fromSigned(0, Var::kI32), "Neutral");
    e.addRange(Var::fromSigned(1, Var::kI32), Var::fromSigned(7, Var::kI32), "Driving");
    e.setInvalidText("?");
    e.setAttribute("a", "b");
    std::vector<ulvo::String> warnings;
    save(
        32, [&](OrtArchive& a) { ulvocom::serializeEnumerationRecord(a, e); }, &warnings);
    EXPECT_EQ(warnings, (std::vector<ulvo::String>{
                            "Range based enumerations not supported in ORT versions prior to 3.32",
                            "Enumeration: invalid string not supported in ORT versions prior to 3.32",
                            "Enumeration: Attributes not supported in Ort file versions < 3.33",
                        }));
    const std::vector<std::uint8_t> data =
        save(35, [&](OrtArchive& a) { ulvocom::serializeEnumerationRecord(a, e); });
    auto& back = static_cast<ulvocom::Enumeration&>(
        target.ort->addItem(std::make_unique<ulvocom::Enumeration>(target.ort.get(), L"")));
    load(data, 35, [&](OrtArchive& a) { ulvocom::serializeEnumerationRecord(a, back); });
    EXPECT_EQ(back.name(), ulvo::String("Gear"));
    ASSERT_EQ(back.entries().size(), 2u);
    EXPECT_EQ(back.entries()[1].rangeEnd.signedPayload(), 7);
    EXPECT_EQ(back.invalidText(), ulvo::String("?"));
    EXPECT_EQ(back.attribute("a"), ulvo::String("b"));
}

} // namespace

namespace
{

TEST(OrtComTypeRecord, RecordsOfAnIndependentWriterRead)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("records", {}, "make_ort.py"));
    for (const auto& [file, version] :
         {std::pair{"parameter_334.bin", 35}, std::pair{"parameter_315.bin", 16}})
    {
        SCOPED_TRACE(file);
        Definition target;
        Parameter& p = target.add<Parameter>(L"");
        load(folder.bytes(file), version, [&](OrtArchive& a) { ulvocom::serializeParameterRecord(a, p); });
        const bool newest = version == 35;
        EXPECT_EQ(p.name(), ulvo::String("Boost target"));
        EXPECT_EQ(p.units().unit, ulvo::String("kPa"));
        EXPECT_EQ(p.units().quantity, ulvo::String(newest ? "pressure" : ""));
        EXPECT_EQ(p.storedDataRef(),
                  (EcuDataRef{newest ? 0x00402010 : 0x2010, 2, std::uint16_t(newest ? 5 : 0)}));
        EXPECT_NEAR(p.gain().toDouble(), 0.1, 1e-7);
        EXPECT_EQ(p.offset().toDouble(), -100.0);
        EXPECT_TRUE(p.isSigned());
        EXPECT_TRUE(p.isBitField());
        EXPECT_EQ(p.bitMask(), 0x0FF0u);
        EXPECT_EQ(p.userScalarIndex(), 1);
        EXPECT_EQ(p.ownFormatText(), ulvo::String("#0.0"));
        EXPECT_EQ(p.mapNumber(), 7);
        EXPECT_EQ(p.parameterFlag(), 1);
        ASSERT_NE(p.functionTable(), nullptr);
        EXPECT_EQ(p.functionTable()->entries().size(), 2u);
        EXPECT_EQ(p.functionTable()->maxRaw().signedPayload(), 255);
        EXPECT_EQ(p.profiles(), newest ? (std::vector<std::int32_t>{0, 3}) : std::vector<std::int32_t>{});
        EXPECT_EQ(p.isIgnoredInConversion(), newest);
        EXPECT_EQ(p.oldNames(), newest ? std::vector<ulvo::String>{"BoostTgt"} : std::vector<ulvo::String>{});
        EXPECT_EQ(p.attribute("pullup"), ulvo::String(newest ? "4700" : ""));
        EXPECT_EQ(p.defaultBytes(),
                  newest ? (std::vector<std::uint8_t>{0x10, 0}) : std::vector<std::uint8_t>{});
        Var validMinimum, validMaximum, viewMinimum, viewMaximum;
        p.validRangeBounds(&validMinimum, &validMaximum);
        p.viewRangeBounds(&viewMinimum, &viewMaximum);
        EXPECT_EQ(validMaximum.type(), newest ? Var::kDouble : Var::kUndefined);
        EXPECT_EQ(viewMinimum.type(), Var::kUndefined);
        EXPECT_EQ(p.categories(), newest ? (std::vector<std::int32_t>{2}) : std::vector<std::int32_t>{});
        EXPECT_EQ(p.itemText(), ulvo::String(newest ? "Ladedruck Soll" : ""));
        EXPECT_EQ(p.isHidden(), newest);
        EXPECT_EQ(p.namingOptionIndex(), newest ? 4 : -1);
        EXPECT_EQ(p.elementPadding(), newest ? 2 : 0);
        EXPECT_EQ((p.flags() & EcuObject::kFlagDiscrete) != 0, newest);
        EXPECT_EQ(p.bitShift(), newest ? 4 : 0);
        EXPECT_EQ(p.ownEndianMode(), newest ? 2u : 0u);
        EXPECT_EQ(p.longIdentifier(), ulvo::String(newest ? "BoostTarget" : ""));
    }
}

} // namespace

namespace
{

TEST(OrtMapRecord, BothAxesWordsAndProfilesCategoriesRoundTrip)
{
    Definition source, target;
    ulvocom::Map& map = source.add<ulvocom::Map>(L"Ignition");
    map.xAxis().setFlags(ulvocom::Axis::kIndependent);
    map.xAxis().setPointCount(70000);
    map.xAxis().setStepValue(Var::fromDouble(0.5));
    map.yAxis().setFlags(ulvocom::Axis::kIndependent | ulvocom::Axis::kTableDriven);
    map.yAxis().setPointCount(8);
    map.yAxis().setSourceIndex(2);
    map.yAxis().setUserScalarIndex(3);
    map.setMapWords(1, 2, 0xFFFFFFFF);
    map.setMapByte(127);
    const std::vector<std::uint8_t> data =
        save(35, [&](OrtArchive& a) { ulvocom::serializeMapRecord(a, map); });
    ulvocom::Map& back = target.add<ulvocom::Map>(L"");
    load(data, 35, [&](OrtArchive& a) { ulvocom::serializeMapRecord(a, back); });
    EXPECT_EQ(back.xAxis().pointCount(), 70000u);
    EXPECT_EQ(back.xAxis().fixedStep().toDouble(), 0.5);
    EXPECT_EQ(back.yAxis().flags(), map.yAxis().flags());
    EXPECT_EQ(back.yAxis().sourceIndex(), 2);
    EXPECT_EQ(back.yAxis().userScalarIndex(), 3);
    EXPECT_EQ(back.xAxis().userScalarIndex(), -1);
    EXPECT_EQ(back.mapWords(), map.mapWords());
    EXPECT_EQ(back.mapByte(), 127);

    ulvocom::Profile profile(source.ort.get(), ulvo::fromUtf8("Straße"));
    ulvocom::Category category(source.ort.get(), "Fuel");
    category.setSecondText("Fuelling");
    category.setParentIndex(4);
    category.setItemText("all fuel items");
    const std::vector<std::uint8_t> named = save(35,
                                                 [&](OrtArchive& a)
                                                 {
                                                     ulvocom::serializeProfileRecord(a, profile);
                                                     ulvocom::serializeCategoryRecord(a, category);
                                                 });
    ulvocom::Profile profileBack(target.ort.get());
    ulvocom::Category categoryBack(target.ort.get());
    load(named, 35,
         [&](OrtArchive& a)
         {
             ulvocom::serializeProfileRecord(a, profileBack);
             ulvocom::serializeCategoryRecord(a, categoryBack);
         });
    EXPECT_EQ(profileBack.name(), profile.name());
    EXPECT_EQ(categoryBack.name(), ulvo::String("Fuel"));
    EXPECT_EQ(categoryBack.secondText(), ulvo::String("Fuelling"));
    EXPECT_EQ(categoryBack.parentIndex(), 4);
    EXPECT_EQ(categoryBack.itemText(), ulvo::String("all fuel items"));
}

// Every prefix of a record fails cleanly: a read failure or the corruption text, never a fault.
TEST(OrtRecordTruncation, EveryPrefixOfTheIndependentRecordsFails)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("records", {}, "make_ort.py"));
    for (const auto& [file, version] :
         {std::pair{"parameter_334.bin", 35}, std::pair{"parameter_315.bin", 16}})
    {
        const std::vector<std::uint8_t> whole = folder.bytes(file);
        for (std::size_t size = 0; size < whole.size(); ++size)
        {
            const std::vector<std::uint8_t> prefix(whole.begin(),
                                                   whole.begin() + static_cast<std::ptrdiff_t>(size));
            Definition target;
            Parameter& p = target.add<Parameter>(L"");
            OrtArchive archive;
            archive.openMemory(prefix.data(), prefix.size());
            archive.setVersion(version);
            EXPECT_THROW(ulvocom::serializeParameterRecord(archive, p), ulvo::ArchiveException)
                << file << " " << size;
        }
    }
}

} // namespace

namespace
{

TEST(OrtParameterTableRecord, FullAxisFormAndOlderFixedForm)
{
    for (std::int32_t version : {14, 22, 24, 35})
    {
        SCOPED_TRACE(version);
        Definition source, target;
        ulvocom::ParameterTable table(source.ort.get(), "Cylinder trims");
        ulvocom::Axis& axis = table.tableAxis();
        axis.setStartValue(Var::fromDouble(1.5));
        axis.setStepValue(Var::fromDouble(0.25));
        axis.setSourceIndex(6);
        axis.setUnits({"deg", "angle"});
        const std::int16_t indices[] = {3, -1, 7};
        table.setParameters(3, indices);
        const std::vector<std::uint8_t> data =
            save(version, [&](OrtArchive& a) { ulvocom::serializeParameterTableRecord(a, table); });
        ulvocom::ParameterTable back(target.ort.get());
        load(data, version, [&](OrtArchive& a) { ulvocom::serializeParameterTableRecord(a, back); });
        EXPECT_EQ(back.name(), ulvo::String("Cylinder trims"));
        EXPECT_EQ(back.indices(), table.indices());
        EXPECT_EQ(back.tableAxis().fixedStart().toDouble(), 1.5);
        EXPECT_EQ(back.tableAxis().fixedStep().toDouble(), 0.25);
        EXPECT_EQ(back.tableAxis().sourceIndex(), 6);
        EXPECT_EQ(back.tableAxis().units().quantity, ulvo::String(version >= 25 ? "angle" : ""));
    }
    // A count beyond the bytes left is refused before the indexes are sized.
    Definition empty;
    ulvocom::ParameterTable none(empty.ort.get(), "pt");
    std::vector<std::uint8_t> inflated =
        save(35, [&](OrtArchive& a) { ulvocom::serializeParameterTableRecord(a, none); });
    inflated[inflated.size() - 2] = 0xFF;
    inflated[inflated.size() - 1] = 0xFF;
    Definition target;
    ulvocom::ParameterTable back(target.ort.get());
    OrtArchive archive;
    archive.openMemory(inflated.data(), inflated.size());
    archive.setVersion(35);
    EXPECT_THROW(ulvocom::serializeParameterTableRecord(archive, back), ulvo::ArchiveException);
}

} // namespace

namespace
{

TEST(OrtUserScalarRecord, EveryFormKeepsWhatItHolds)
{
    for (std::int32_t version : {16, 17, 28, 30, 31, 34, 35})
    {
        SCOPED_TRACE(version);
        Definition source, target;
        auto& scalar = static_cast<ulvocom::UserScalar&>(
            source.ort->addItem(std::make_unique<ulvocom::UserScalar>(source.ort.get(), L"Lambda")));
        scalar.setUnits({"AFR", "ratio"});
        scalar.setGain(Var::fromDouble(14.7));
        scalar.setOffset(Var::fromDouble(-1));
        scalar.setGainOption(2);
        scalar.setGainMultiplies(false);
        scalar.setOffsetFactor(Var::fromDouble(0.5));
        scalar.setUnitsOption(1);
        scalar.setFormatText("#0.00");
        ulvo::RCPtr<ulvocom::FunctionTable> table(new ulvocom::FunctionTable);
        table->setEntries({{Var::fromSigned(0, Var::kI32), Var::fromDouble(0.5)},
                           {Var::fromSigned(100, Var::kI32), Var::fromDouble(1.5)}});
        scalar.setTable(table.get());
        scalar.setAttribute("kind", "wideband");
        const std::vector<std::uint8_t> data =
            save(version, [&](OrtArchive& a) { ulvocom::serializeUserScalarRecord(a, scalar); });
        auto& back = static_cast<ulvocom::UserScalar&>(
            target.ort->addItem(std::make_unique<ulvocom::UserScalar>(target.ort.get())));
        load(data, version, [&](OrtArchive& a) { ulvocom::serializeUserScalarRecord(a, back); });
        EXPECT_EQ(back.name(), ulvo::String("Lambda"));
        EXPECT_NEAR(back.fixedGain().toDouble(), 14.7, version >= 31 ? 0 : 1e-5);
        EXPECT_EQ(back.gainOption(), 2);
        EXPECT_FALSE(back.gainMultiplies());
        EXPECT_EQ(back.offsetFactor().toDouble(), 0.5);
        EXPECT_EQ(back.unitsOption(), version >= 28 ? 1 : -1);
        EXPECT_EQ(back.formatText(), ulvo::String(version >= 30 ? "#0.00" : ""));
        ASSERT_TRUE(back.hasTable());
        EXPECT_EQ(back.table()->entries().size(), 2u);
        EXPECT_EQ(back.attribute("kind"), ulvo::String(version >= 34 ? "wideband" : ""));
    }
    Definition plain;
    ulvocom::UserScalar scalar(plain.ort.get(), "s");
    EXPECT_EQ(save(16, [&](OrtArchive& a) { ulvocom::serializeUserScalarRecord(a, scalar); }).size(), 207u);
}

} // namespace

namespace
{

TEST(OrtObjectRecord, NewestKeepsEveryFieldAndOlderGateDiscrete)
{
    Definition source, target;
    Parameter& p = richParameter(source);
    const std::vector<std::uint8_t> data =
        save(35, [&](OrtArchive& a) { ulvocom::serializeObjectRecord(a, p); });
    Parameter& q = target.add<Parameter>(L"");
    load(data, 35, [&](OrtArchive& a) { ulvocom::serializeObjectRecord(a, q); });
    EXPECT_EQ(q.name(), p.name());
    EXPECT_EQ(q.storedDataRef(), p.storedDataRef());
    EXPECT_EQ(q.flags() & 0x7F, p.flags() & 0x7F);
    EXPECT_EQ(q.profiles(), p.profiles());
    EXPECT_EQ(q.oldNames(), p.oldNames());
    EXPECT_EQ(q.attributes(), p.attributes());
    EXPECT_EQ(q.defaultBytes(), p.defaultBytes());
    EXPECT_EQ(q.categories(), p.categories());
    EXPECT_EQ(q.identifier(), p.identifier());
    EXPECT_EQ(q.bitShift(), 3);

    std::vector<ulvo::String> warnings;
    p.setDataRef(EcuDataRef{0x10, 1, 0});
    p.setIdentifiers(L"", L"", L"");
    const std::vector<std::uint8_t> old = save(
        30, [&](OrtArchive& a) { ulvocom::serializeObjectRecord(a, p); }, &warnings);
    EXPECT_EQ(utf8(warnings),
              (std::vector<std::string>{"DISCRETE specifier not supported in ORT verions < 3.32."}));
    Parameter& r = target.add<Parameter>(L"");
    load(old, 30, [&](OrtArchive& a) { ulvocom::serializeObjectRecord(a, r); });
    EXPECT_EQ(r.attributes(), p.attributes());
    Var minimum, maximum;
    r.validRangeBounds(&minimum, &maximum);
    EXPECT_EQ(minimum.signedPayload(), -5);
    EXPECT_EQ(maximum.signedPayload(), 8000);
}

} // namespace

namespace
{

TEST(OrtEnumerationRecord, TheOldFormHoldsSixteenBitValuesAndOemTexts)
{
    Definition source, target;
    ulvocom::Enumeration e(source.ort.get(), "Gear");
    e.addEntry(Var::fromSigned(-3, Var::kI32), ulvo::fromUtf8("Rückwärts"));
    e.addEntry(Var::fromDouble(2.9), "Second");
    const std::vector<std::uint8_t> data =
        save(17, [&](OrtArchive& a) { ulvocom::serializeOldEnumerationRecord(a, e); });
    EXPECT_EQ(data.size(), 2u + 4 + 9 + 4 + 6);
    ulvocom::Enumeration back(target.ort.get());
    load(data, 17, [&](OrtArchive& a) { ulvocom::serializeOldEnumerationRecord(a, back); });
    ASSERT_EQ(back.entries().size(), 2u);
    EXPECT_EQ(back.entries()[0].text, ulvo::fromUtf8("Rückwärts"));
    EXPECT_EQ(back.entries()[0].value.type(), Var::kI16);
    EXPECT_EQ(back.entries()[0].value.signedPayload(), -3);
    EXPECT_EQ(back.entries()[1].value.signedPayload(), 2);

    const std::vector<std::uint8_t> negative{1, 0, 5, 0, 0xFF, 0xFF};
    ulvocom::Enumeration bad(target.ort.get());
    OrtArchive archive;
    archive.openMemory(negative.data(), negative.size());
    archive.setVersion(17);
    try
    {
        ulvocom::serializeOldEnumerationRecord(archive, bad);
        ADD_FAILURE();
    }
    catch (const ulvo::Exception& error)
    {
        EXPECT_EQ(error.message(), ulvo::String("Enumeration: Invalid length value"));
    }
}

} // namespace
