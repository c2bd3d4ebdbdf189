// Carrying a calibration over to another definition: pairing, the per-cell converters against
// numpy and scipy, enumerations, com codes, security and the report lists.
#include "../ecu/ort_fixture.h"
#include "calibration_messages.h"
#include "python_oracle.h"
#include "ulvocom_calibrationconverter.h"
#include "ulvocom_calibrationfile.h"
#include "ulvocom_calibrationselection.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_parameter.h"
#include "ulvocom_siteconverters.h"
#include "ulvocom_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{

using calibrationtest::text;
using calibrationtest::texts;

using ecutest::FakeCalibration;
using ulvocom::Dimensions;
using ulvocom::EcuDataRef;
using ulvocom::Var;
namespace ItemKind = ulvocom::ItemKind;

// One definition over a plain 0x2000-byte image.
struct Side
{
    // Both members are already built when this body runs, so it only fills in the identity and
    // hands the calibration to the definition. The two sides of a test share the name CONV and
    // differ in the version.
    explicit Side(const char* version)
    {
        ulvocom::EcuIdentity identity;
        identity.setUtf8("Name", "CONV");
        identity.setUtf8("Version", version);
        ort->setIdentity(identity);
        ort->setCalibration(calibration.get());
    }

    // Creates an item of type T with one cell's byte count in its data reference, then hands
    // ownership to the definition. The returned reference stays usable after the move because the
    // object itself stays on the heap.
    template<class T>
    T& place(const wchar_t* name, std::int32_t address, std::uint32_t type)
    {
        auto item = std::make_unique<T>(ort.get(), name, EcuDataRef{address, Var::sizeOf(type), 0});
        // The data reference carries only a size, so signedness and floating point must be given
        // as flags. Without kFlagFloat an eight-byte cell would not be marked as a double.
        std::uint32_t flags = Var::isSigned(type) ? ulvocom::EcuObject::kFlagSigned : 0;
        if (type == Var::kDouble || type == Var::kFloat)
            flags |= ulvocom::EcuObject::kFlagFloat;
        item->setFlags(flags);
        item->setRealFlag((flags & ulvocom::EcuObject::kFlagFloat) != 0);
        // addItem returns the general item type. The downcast is valid because the object was
        // created as a T a few lines above.
        return static_cast<T&>(ort->addItem(std::move(item)));
    }
    // The address is that of the first point and nothing checks for overlap, so callers must space
    // their items. Nine doubles from 0x400, for example, run up to 0x447.
    ulvocom::Table& table(const wchar_t* name, std::int32_t address, std::uint16_t points,
                          std::uint32_t type = Var::kDouble)
    {
        auto& t = place<ulvocom::Table>(name, address, type);
        t.setPointCount(points);
        return t;
    }
    ulvocom::Map& map(const wchar_t* name, std::int32_t address, std::uint32_t x, std::uint32_t y,
                      std::uint32_t type = Var::kDouble)
    {
        auto& m = place<ulvocom::Map>(name, address, type);
        m.setXPointCount(x);
        m.setYPointCount(y);
        return m;
    }

    // Reads the stored raw value and passes it through the item's own conversion. A destination
    // with a multiplier of 2 that stores 5 therefore reads as 10.
    double real(const ulvocom::EcuObject& item, const Dimensions& cell)
    {
        return item.toReal(calibration->readItemValue(item, cell), cell, calibration.get()).toDouble();
    }
    // Goes the opposite way to real(): the engineering value becomes raw before it is written. A
    // failed assertion leaves only this helper, which must return void for ASSERT_TRUE to compile;
    // the calling test goes on with the failure recorded.
    void setReal(ulvocom::EcuObject& item, const Dimensions& cell, double value)
    {
        ASSERT_TRUE(calibration->writeItemValue(
            item, item.toRaw(Var::fromDouble(value), cell, calibration.get()), cell, 0, 0));
    }
    // Gives direct access to the image bytes, past the item conversions. The cast relies on the
    // calibration member being initialised with a FakeCalibration.
    FakeCalibration& image() { return static_cast<FakeCalibration&>(*calibration); }

    // Must stay declared before calibration: members are initialised in declaration order, and the
    // calibration's initialiser takes this pointer.
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::ICalibrationPtr calibration{new FakeCalibration(ort.get(), 0x2000)};
};

// Compares addresses, not names, because the two sides often hold items with the same name and a
// test must tell them apart.
bool has(const std::vector<ulvocom::OrtItem*>& items, const ulvocom::OrtItem& item)
{
    return std::find(items.begin(), items.end(), &item) != items.end();
}

// Sends one command line to the Python script and parses its reply into numbers. The first word
// selects the routine, followed by the sizes and the source values.
std::vector<double> oracle(const std::string& line)
{
    return ryn::testing::pythonOracleNumbers(
        ryn::testing::runPythonOracle("calibration_interp.py", "", line));
}

// The plain processor pairs by name alone, so that resized items are interpolated.
void convert(ulvocom::CalibrationProcessor& processor, Side& to, Side& from)
{
    // The destination comes first and the source second, here as in the helper's own parameters.
    // Swapping them would still compile, since both have the same type.
    processor.convert(*to.calibration, *from.calibration);
}

// Checks resizing in both directions. Going from 5 to 9 points, destination point i lies at source
// position i * 4 / 8, so point 3 falls halfway between source points 1 and 2. From 1 to 4 the step
// is zero, and 4 to 1 covers a destination with no interval to divide by.
TEST(CalibrationConversion, TablesAreInterpolatedAtProportionalPositionsAsNumpyDoes)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "numpy and scipy are not installed (scripts/install-deps.sh installs it)";
    struct Case
    {
        std::uint16_t from;
        std::uint16_t to;
    };
    for (const Case c : {Case{5, 9}, Case{9, 5}, Case{4, 1}, Case{1, 4}, Case{7, 7}})
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        Side from("1.00");
        Side to("2.00");
        // The two names differ only in case, so the pair is found only if names are matched
        // without regard to case. The expected message shows that each side keeps its own
        // spelling.
        auto& source = from.table(L"Curve", 0x100, c.from);
        auto& destination = to.table(L"curve", 0x400, c.to);
        std::vector<double> values;
        for (std::uint32_t i = 0; i < c.from; ++i)
        {
            // A curve rather than a straight line: the first values are 1.5, -2.75, -1 and 6.75.
            // On a straight line, interpolating between the wrong neighbours could still give the
            // right result.
            values.push_back(3.0 * i * i - 7.25 * i + 1.5);
            from.setReal(source, {i}, values.back());
        }
        ulvocom::CalibrationProcessor processor;
        convert(processor, to, from);

        const std::vector<double> expected =
            oracle("interp1 " + std::to_string(c.to) + " " + ryn::testing::pythonOracleLine(values));
        // Has to be fatal, because the loop below indexes expected by destination point.
        ASSERT_EQ(expected.size(), c.to);
        for (std::uint32_t i = 0; i < c.to; ++i)
            EXPECT_NEAR(to.real(destination, {i}), expected[i], 1e-12) << "point " << i;
        EXPECT_TRUE(has(processor.convertedTargetItems, destination));
        EXPECT_TRUE(has(processor.convertedSourceItems, source));
        const bool resized = c.from != c.to;
        // A size change is reported once for the whole table, not once per point, and the 7 to 7
        // case must report nothing.
        EXPECT_EQ(processor.messages.size(), resized ? 1u : 0u);
        if (resized)
        {
            EXPECT_EQ(text(processor.messages[0]),
                      "Dimensions changed when converting Table \"Curve\" to Table \"curve\"");
        }
    }
}

// Runs the same three source values, 10, 20 and 30, into five destination points under different
// attributes and names. The expected values alone reveal which way of carrying cells was chosen.
TEST(CalibrationConversion, ConversionAttributesAndToothControlChooseHowCellsAreCarried)
{
    struct Case
    {
        const wchar_t* name;
        std::vector<const wchar_t*> attributes;
        std::vector<double> expected;
    };
    // Three points spread over five give a step of 0.5, so destination point 1 is halfway between
    // 10 and 20, which is 15.
    const std::vector<double> interpolated{10, 15, 20, 25, 30};
    // Cells are carried index by index through their real values: 10 is stored as 5 under the
    // multiplier and reads as 10 again. Points 3 and 4 have no source cell and become 0.
    const std::vector<double> staticReal{10, 20, 30, 0, 0};
    // Raw bytes under a destination multiplier of 2.
    const std::vector<double> raw{20, 40, 60, 0, 0};
    // The last two rows fix the precedence: the name Tooth Control alone selects the static way,
    // and convert_lerp restores interpolation even when convert_static is also present.
    const Case cases[] = {
        {L"Trim", {}, interpolated},
        {L"Trim", {L"convert_static"}, staticReal},
        {L"Trim", {L"convert_raw"}, raw},
        {L"Tooth Control", {}, staticReal},
        {L"Tooth Control", {L"convert_static", L"convert_lerp"}, interpolated},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(text(c.name) + " " + std::to_string(c.attributes.size()));
        Side from("1.00");
        Side to("2.00");
        auto& source = from.table(c.name, 0x100, 3);
        auto& destination = to.table(c.name, 0x400, 5);
        // Only the destination is scaled. With equal scaling on both sides, a raw copy and a
        // real-value copy would give the same numbers and the cases could not be told apart.
        destination.setMultiplier(Var::fromDouble(2.0));
        for (const wchar_t* attribute : c.attributes)
            destination.setAttribute(attribute, L"1");
        for (std::uint32_t i = 0; i < 3; ++i)
            from.setReal(source, {i}, 10.0 * (i + 1));
        ulvocom::CalibrationProcessor processor;
        convert(processor, to, from);
        for (std::uint32_t i = 0; i < 5; ++i)
            EXPECT_DOUBLE_EQ(to.real(destination, {i}), c.expected[i]) << i;
        // Interpolation fills the five points without gaps. The two static ways leave points 3 and
        // 4 without a source, which adds two messages to the one about the changed size.
        const std::size_t missing = c.expected == interpolated ? 0 : 2;
        ASSERT_EQ(processor.messages.size(), 1 + missing);
        if (missing > 0)
        {
            // Index 2 is the last message, the one for point 4. Site messages follow the size
            // message in cell order.
            EXPECT_EQ(text(processor.messages[2]), "No matching site in Table \"" + text(c.name) +
                                                       "\" at offset [4] when converting to Table \"" +
                                                       text(c.name) + "\" at offset [4]. Setting value to 0" +
                                                       (c.expected == raw ? "" : " (raw)"));
        }
    }
}

// Both axes grow, from 3 by 4 to 5 by 6, giving steps of 0.5 in x and 0.6 in y. Destination cell
// (1, 1) mixes source cells 0, 1, 10 and 10.5: 0.6 along x = 0, 10.3 along x = 1, and 5.45 halfway
// between them.
TEST(CalibrationConversion, MapsAreInterpolatedBilinearlyAsScipyDoes)
{
    ASSERT_TRUE(ryn::testing::pythonOracleAvailable())
        << "numpy and scipy are not installed (scripts/install-deps.sh installs it)";
    Side from("1.00");
    Side to("2.00");
    auto& source = from.map(L"Fuel", 0x100, 3, 4);
    auto& destination = to.map(L"Fuel", 0x400, 5, 6);
    std::vector<double> values;
    for (std::uint32_t x = 0; x < 3; ++x)
        for (std::uint32_t y = 0; y < 4; ++y)
        {
            // The product term makes the slope in x depend on y. With separate terms for x and y
            // only, a mistake in combining the two axes would be harder to notice.
            values.push_back(10.0 * x + y * y - 0.5 * x * y);
            from.setReal(source, {x, y}, values.back());
        }
    ulvocom::CalibrationProcessor processor;
    convert(processor, to, from);

    const std::vector<double> expected = oracle("bilinear 5 6 3 4 " + ryn::testing::pythonOracleLine(values));
    // Guards the flat index x * 6 + y used below, whose largest value is 4 * 6 + 5 = 29.
    ASSERT_EQ(expected.size(), 30u);
    for (std::uint32_t x = 0; x < 5; ++x)
        for (std::uint32_t y = 0; y < 6; ++y)
            EXPECT_NEAR(to.real(destination, {x, y}), expected[x * 6 + y], 1e-12) << x << ", " << y;
}

TEST(CalibrationConversion, AnEmptySourceAxisGivesZeroesNeverTheBytesBeforeTheMap)
{
    // A source axis without points: the fractional index i * (0 - 1) / (n - 1) would be negative.
    Side from("1.00");
    Side to("2.00");
    // One double at 0xF8 ends exactly where the map begins at 0x100. Reading one cell before the
    // map would bring in -999, which the zero check below would catch.
    from.setReal(from.table(L"Before", 0xF8, 1), {0}, -999.0);
    from.map(L"Trim", 0x100, 3, 0);
    auto& destination = to.map(L"Trim", 0x400, 3, 2);
    // A nonzero starting value shows that the cell is actually overwritten with zero and not
    // merely left as the image began.
    to.setReal(destination, {1, 1}, 5.0);
    ulvocom::CalibrationProcessor processor;
    convert(processor, to, from);
    for (std::uint32_t x = 0; x < 3; ++x)
        for (std::uint32_t y = 0; y < 2; ++y)
            EXPECT_EQ(to.real(destination, {x, y}), 0.0) << x << ", " << y;
    // Each of the 3 * 2 destination cells reports its missing site, and one more message covers
    // the item as a whole, so the last cell, [2, 1], is at index 6.
    ASSERT_EQ(processor.messages.size(), 7u);
    EXPECT_EQ(text(processor.messages[6]),
              "No matching site in Map \"Trim\" at offset [0, 0] when converting to "
              "Map \"Trim\" at offset [2, 1]. Setting value to 0 (raw)");
}

// The axes swap places between the definitions, so cells must be matched through the names of the
// tables that drive them. Destination cell (0, 2) has load 0 and rpm 2 and must read 200; treating
// the map as merely resized would take source cell (0, 1) and give 1.
TEST(CalibrationConversion, SwappedTableDrivenAxesFollowTheirTablesByName)
{
    Side from("1.00");
    Side to("2.00");
    // Adds both axis tables before linking the map, because an axis refers to its table by
    // position in the definition. The tables are added in the same order on both sides; only the
    // links and the point counts are swapped.
    const auto axisTables = [](Side& side, bool swapped)
    {
        auto& rpm = side.table(L"RPM Axis", 0x10, 3);
        auto& load = side.table(L"Load Axis", 0x40, 2);
        auto& grid = side.map(L"Spark", 0x100, swapped ? 2 : 3, swapped ? 3 : 2);
        grid.xAxis().setFlags(ulvocom::Axis::kLegacyTable);
        grid.xAxis().setSourceIndex((swapped ? load : rpm).position());
        grid.yAxis().setFlags(ulvocom::Axis::kLegacyTable);
        grid.yAxis().setSourceIndex((swapped ? rpm : load).position());
        return &grid;
    };
    // Source: x = rpm (3 points), y = load (2); destination: x = load, y = rpm.
    ulvocom::Map& source = *axisTables(from, false);
    ulvocom::Map& destination = *axisTables(to, true);
    for (std::uint32_t r = 0; r < 3; ++r)
        for (std::uint32_t l = 0; l < 2; ++l)
            from.setReal(source, {r, l}, 100.0 * r + l);
    ulvocom::CalibrationProcessor processor;
    convert(processor, to, from);
    for (std::uint32_t l = 0; l < 2; ++l)
        for (std::uint32_t r = 0; r < 3; ++r)
            EXPECT_DOUBLE_EQ(to.real(destination, {l, r}), 100.0 * r + l) << l << ", " << r;
}

// Unlike the plain processor, CalibrationConverter refuses a pair whose cell type or point count
// differs, even when the names match. Nothing is interpolated or widened here.
TEST(CalibrationConversion, BinaryCompatiblePairsAreCopiedByteForByteAndOthersStayUnmatched)
{
    Side from("1.00");
    Side to("2.00");
    auto& same = from.table(L"Same", 0x100, 4, Var::kU16);
    auto& sameTo = to.table(L"same", 0x300, 4, Var::kU16);
    auto& wider = from.table(L"Wider", 0x120, 4, Var::kU8);
    auto& widerTo = to.table(L"Wider", 0x320, 4, Var::kU16);
    auto& longer = from.table(L"Longer", 0x140, 4, Var::kU8);
    auto& longerTo = to.table(L"Longer", 0x340, 5, Var::kU8);
    auto& unused = from.table(L"Unused", 0x160, 2, Var::kU8);
    // Eight bytes cover the four 16-bit cells of the first table. Each byte is different, so a
    // swapped or shifted copy would show.
    for (std::uint32_t i = 0; i < 8; ++i)
        from.image().image[0x100 + i] = static_cast<std::uint8_t>(0xA0 + i);
    // A marker in the first byte of the refused 16-bit table. It must survive, since an unmatched
    // destination keeps its contents.
    to.image().image[0x320] = 0x55;

    ulvocom::CalibrationConverter converter;
    convert(converter, to, from);
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(to.image().image[0x300 + i], 0xA0 + i);
    EXPECT_EQ(to.image().image[0x320], 0x55);
    EXPECT_TRUE(converter.messages.empty());
    EXPECT_EQ(converter.convertedTargetItems, (std::vector<ulvocom::OrtItem*>{&sameTo}));
    EXPECT_EQ(converter.unmatchedTargetItems, (std::vector<ulvocom::OrtItem*>{&widerTo, &longerTo}));
    EXPECT_EQ(converter.convertedSourceItems, (std::vector<ulvocom::OrtItem*>{&same}));
    // A refused pair appears on both sides: its destination among the unmatched and its source
    // here. The unused table is listed as well because it has no counterpart at all. The
    // comparison also fixes the order, which is the order in which the items were added.
    EXPECT_EQ(converter.leftOverSourceItems, (std::vector<ulvocom::OrtItem*>{&wider, &longer, &unused}));
    EXPECT_TRUE(converter.skippedSourceItems.empty());
    EXPECT_TRUE(converter.skippedTargetItems.empty());
}

TEST(CalibrationConversion, OldNamesPairItemsAndAliasedItemsAreSkipped)
{
    Side from("1.00");
    Side to("2.00");
    auto& spark = from.place<ulvocom::Option>(L"Spark Trim", 0x100, Var::kU8);
    auto& ignition = to.place<ulvocom::Option>(L"Ignition Trim", 0x200, Var::kU8);
    // The renamed destination lists its former name in capitals, so old names too must be compared
    // without regard to case.
    ignition.setOldNames({L"SPARK TRIM"});
    auto& shared = from.place<ulvocom::Option>(L"Shared", 0x101, Var::kU8);
    auto& sharedTo = to.place<ulvocom::Option>(L"Shared", 0x201, Var::kU8);
    // The flag is set on the destination alone, yet both partners are expected in the skipped
    // lists. The source must not turn up as left over, because it did have a match by name.
    sharedTo.setFlags(ulvocom::EcuObject::kFlagIgnoreInConversion);
    from.image().image[0x100] = 42;
    from.image().image[0x101] = 43;

    ulvocom::CalibrationConverter converter;
    convert(converter, to, from);
    EXPECT_EQ(to.image().image[0x200], 42);
    EXPECT_EQ(to.image().image[0x201], 0);
    EXPECT_TRUE(has(converter.convertedTargetItems, ignition));
    EXPECT_TRUE(has(converter.convertedSourceItems, spark));
    EXPECT_EQ(converter.skippedTargetItems, (std::vector<ulvocom::OrtItem*>{&sharedTo}));
    EXPECT_EQ(converter.skippedSourceItems, (std::vector<ulvocom::OrtItem*>{&shared}));
    EXPECT_TRUE(converter.leftOverSourceItems.empty());
}

// Both destination options share the byte at 0x200 while their sources have separate bytes.
// Converting 1 and 2 writes the byte twice with different results and must be reported; 0 and 0
// agree, so no message is expected.
TEST(CalibrationConversion, AliasedDestinationsAreReportedOnlyWhenTheConversionChangedThem)
{
    struct Case
    {
        std::uint8_t low;
        std::uint8_t high;
        std::size_t messages;
    };
    for (const Case c : {Case{1, 2, 1}, Case{0, 0, 0}})
    {
        SCOPED_TRACE(std::to_string(c.low) + ", " + std::to_string(c.high));
        Side from("1.00");
        Side to("2.00");
        from.place<ulvocom::Option>(L"Low", 0x100, Var::kU8);
        from.place<ulvocom::Option>(L"High", 0x101, Var::kU8);
        to.place<ulvocom::Option>(L"Low", 0x200, Var::kU8);
        to.place<ulvocom::Option>(L"High", 0x200, Var::kU8);
        from.image().image[0x100] = c.low;
        from.image().image[0x101] = c.high;
        ulvocom::CalibrationConverter converter;
        convert(converter, to, from);
        ASSERT_EQ(converter.messages.size(), c.messages);
        if (c.messages > 0)
        {
            EXPECT_EQ(text(converter.messages[0]), "Alias conflict: Option \"High\" is aliased with Option "
                                                   "\"Low\", which had different conversion results.");
        }
        // A second run of the same processor leaves what it converted alone.
        from.image().image[0x101] = 9;
        // The same converter object is needed here, as it carries the record of finished items
        // between runs. The changed source byte 9 must not reach the destination, and the count
        // stays at 2 instead of growing to 4.
        convert(converter, to, from);
        // High is converted after Low, so its value is the one left in the shared byte: 2 in the
        // first case.
        EXPECT_EQ(to.image().image[0x200], c.high);
        EXPECT_EQ(converter.convertedTargetItems.size(), 2u);
    }
}

// The destination has no enumeration in which to look up the text, so the stored number 3 is
// carried as it is, with one message to say so.
TEST(CalibrationConversion, EnumeratedSourcesIntoPlainItemsFallBackToRawValues)
{
    Side from("1.00");
    Side to("2.00");
    auto& modes = from.ort->addItem(std::make_unique<ulvocom::Enumeration>(from.ort.get(), L"Modes"));
    static_cast<ulvocom::Enumeration&>(modes).addEntry(Var(3, Var::kU8), L"Three");
    // Options refer to an enumeration by its position, so the enumeration has to be added to the
    // definition first.
    from.place<ulvocom::Option>(L"Mode", 0x100, Var::kU8).setEnumerationIndex(modes.position());
    to.place<ulvocom::Option>(L"Mode", 0x200, Var::kU8);
    from.image().image[0x100] = 3;
    ulvocom::CalibrationProcessor processor;
    convert(processor, to, from);
    EXPECT_EQ(to.image().image[0x200], 3);
    EXPECT_EQ(
        texts(processor.messages),
        (std::vector<std::string>{"Using raw value conversion from Option \"Mode\" to Option \"Mode\""}));
}

TEST(CalibrationConversion, ADestinationSelectionSkipsEveryPairOutsideIt)
{
    ecutest::OrtFixture f;
    // Copying the definition gives the destination its own item objects. The checks below
    // therefore look up target items in next, while source items come from the fixture.
    ulvocom::OrtPtr next(new ulvocom::Ort(*f.ort));
    ulvocom::CalibrationPtr source(new ulvocom::Calibration(f.ort));
    ulvocom::Calibration destination(next);
    ulvocom::CalibrationAspect aspect;
    aspect.select(ItemKind::kMap, L"Fuel");
    // The converter is never handed the selection directly. Attaching it to the destination before
    // the conversion is what makes it take effect.
    aspect.attach(&destination);
    ulvocom::CalibrationConverter converter;
    converter.convert(destination, *source);
    EXPECT_EQ(converter.convertedTargetItems, (std::vector<ulvocom::OrtItem*>{next->findMap(L"Fuel")}));
    EXPECT_EQ(converter.convertedSourceItems, (std::vector<ulvocom::OrtItem*>{f.fuel}));
    EXPECT_TRUE(has(converter.skippedTargetItems, *next->findMap(L"Ignition")));
    EXPECT_TRUE(has(converter.skippedTargetItems, *next->findOption(L"Boost Mode")));
    EXPECT_TRUE(has(converter.skippedSourceItems, *f.coldStart));
    // Items outside the selection count as skipped. Listing them as unmatched would wrongly
    // suggest that they had no partner.
    EXPECT_TRUE(converter.unmatchedTargetItems.empty());
}

TEST(CalibrationConversion, SecurityIntroducedSetsSixBytesAndKeepsUlvoecOptions)
{
    Side from("1.00");
    Side to("2.00");
    for (std::uint32_t i = 0; i < ulvocom::Security::kCharCount; ++i)
        to.ort->securityChar(i)->setDataRef({static_cast<std::int32_t>(0x1F0 + i), 1, 0});
    // Security is enabled only on the destination, which makes it newly introduced by this
    // conversion. The loop above has given each security character its own byte, from 0x1F0
    // upwards.
    to.ort->security().setEnabled(true);
    from.place<ulvocom::Option>(L"ULVOEC Lock", 0x100, Var::kU8);
    to.place<ulvocom::Option>(L"ulvoec lock", 0x200, Var::kU8);
    from.image().image[0x100] = 9;
    to.image().image[0x200] = 3;

    ulvocom::CalibrationConverter converter;
    convert(converter, to, from);
    for (std::uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(to.image().image[0x1F0 + i], 0xFF) << i;
    // The names match apart from case, and for an ordinary option the source's 9 would be copied.
    // Options named with this prefix keep the destination's value instead.
    EXPECT_EQ(to.image().image[0x200], 3);
    ASSERT_FALSE(converter.messages.empty());
    EXPECT_EQ(text(converter.messages[0]), "Set security to 0xFF");
}

// Two rules are covered: a source with an enumeration is matched by entry text, and a plain source
// by value. If neither finds an entry, the destination's first entry is used, whose value here is
// 5, not 0.
TEST(CalibrationConversion, EnumeratedDestinationsTakeEntriesByTextOrValueElseEntryZero)
{
    Side from("1.00");
    Side to("2.00");
    const auto modes = [](Side& side, std::initializer_list<std::pair<int, const wchar_t*>> entries)
    {
        auto& e = side.ort->addItem(std::make_unique<ulvocom::Enumeration>(side.ort.get(), L"Modes"));
        for (const auto& [value, text] : entries)
            static_cast<ulvocom::Enumeration&>(e).addEntry(Var(value, Var::kU8), text);
        return e.position();
    };
    // The shared texts have different numbers on each side, so copying the number would be
    // noticed: Race is 1 in the source and 7 in the destination, Road 0 and 9.
    const std::int32_t fromModes = modes(from, {{0, L"Road"}, {1, L"Race"}, {2, L"Wet"}});
    const std::int32_t toModes = modes(to, {{5, L"Off"}, {7, L"Race"}, {9, L"Road"}});
    auto& named = from.table(L"Mode Table", 0x100, 3, Var::kU8);
    named.setEnumerationIndex(fromModes);
    auto& namedTo = to.table(L"Mode Table", 0x200, 3, Var::kU8);
    namedTo.setEnumerationIndex(toModes);
    from.table(L"Plain", 0x110, 3, Var::kU8);
    auto& plainTo = to.table(L"Plain", 0x210, 3, Var::kU8);
    plainTo.setEnumerationIndex(toModes);
    // In the named table, 1 is Race and becomes 7, 0 is Road and becomes 9, and 2 is Wet, which
    // the destination lacks, so it becomes 5. In the plain table, 9 and 7 exist as values and
    // stay, while 4 does not and becomes 5.
    const std::uint8_t namedValues[] = {1, 0, 2};
    const std::uint8_t plainValues[] = {9, 4, 7};
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        from.image().image[0x100 + i] = namedValues[i];
        from.image().image[0x110 + i] = plainValues[i];
    }

    ulvocom::CalibrationProcessor processor;
    convert(processor, to, from);
    EXPECT_EQ(to.image().image[0x200], 7);
    EXPECT_EQ(to.image().image[0x201], 9);
    EXPECT_EQ(to.image().image[0x202], 5);
    EXPECT_EQ(to.image().image[0x210], 9);
    EXPECT_EQ(to.image().image[0x211], 5);
    EXPECT_EQ(to.image().image[0x212], 7);
    const std::vector<std::string> expected{
        "No matching enumeration name \"Wet\" when converting Table \"Mode Table\" to Table \"Mode Table\" "
        "at offset [2]. Setting value to default enumeration item",
        "Converting non-enumeration item Table \"Plain\" to enumeration item Table \"Plain\"",
        "No matching enumeration value \"4\" when converting non-Enumeration Table \"Plain\" to Table "
        "\"Plain\" at offset [1]. Setting value to default enumeration item"};
    EXPECT_EQ(texts(processor.messages), expected);
}

// A com code stores a channel's address and byte count, so copying it unchanged would point to the
// old location once the channel has moved. It has to be resolved to a name in the source and then
// looked up in the destination. The three options cover success and a failure at each of those two
// steps.
TEST(CalibrationConversion, ComCodesFollowTheirChannelByName)
{
    Side from("1.00");
    Side to("2.00");
    from.place<ulvocom::Parameter>(L"Engine Speed", 0x80, Var::kU16);
    to.place<ulvocom::Parameter>(L"Engine Speed", 0x90, Var::kU16);
    auto& code = from.place<ulvocom::Option>(L"Channel", 0x100, Var::kU32);
    code.setComCodeValue(true);
    auto& codeTo = to.place<ulvocom::Option>(L"Channel", 0x200, Var::kU32);
    codeTo.setComCodeValue(true);
    auto& lost = from.place<ulvocom::Option>(L"Lost", 0x104, Var::kU32);
    lost.setComCodeValue(true);
    auto& lostTo = to.place<ulvocom::Option>(L"Lost", 0x204, Var::kU32);
    lostTo.setComCodeValue(true);
    from.place<ulvocom::Parameter>(L"Throttle", 0x88, Var::kU16);
    auto& orphan = from.place<ulvocom::Option>(L"Orphan", 0x108, Var::kU32);
    orphan.setComCodeValue(true);
    auto& orphanTo = to.place<ulvocom::Option>(L"Orphan", 0x208, Var::kU32);
    orphanTo.setComCodeValue(true);
    // Packs the reference into a com code and writes it as a raw number of the option's own value
    // type, without using the engineering conversion.
    const auto write = [&](ulvocom::Option& item, const EcuDataRef& ref)
    {
        from.calibration->writeItemValue(
            item, Var::fromUnsigned(ulvocom::EcuComCode::fromDataRef(ref).toValue(), item.valueType()), {}, 0,
            0);
    };
    write(code, {0x80, 2, 0});
    // No parameter lies at 0x84, so the first step fails in the source. Throttle does lie at 0x88
    // but exists only in the source, so the option written next fails at the second step.
    write(lost, {0x84, 2, 0});
    write(orphan, {0x88, 2, 0});

    ulvocom::CalibrationProcessor processor;
    convert(processor, to, from);
    const Var written = to.calibration->readItemValue(codeTo, {});
    EXPECT_EQ(codeTo.comCodeOf(written).address(), 0x90u);
    EXPECT_EQ(codeTo.comCodeOf(written).byteCount(), 2u);
    // When the channel can't be followed, the raw code is kept as it was, so the payloads on both
    // sides must be equal.
    EXPECT_EQ(to.calibration->readItemValue(lostTo, {}).payload(),
              from.calibration->readItemValue(lost, {}).payload());
    EXPECT_EQ(to.calibration->readItemValue(orphanTo, {}).payload(),
              from.calibration->readItemValue(orphan, {}).payload());
    EXPECT_EQ(texts(processor.messages),
              (std::vector<std::string>{
                  "Cannot find channel with address 0x00000084 from Option \"Lost\" to convert "
                  "to Option \"Lost\". Setting to raw value",
                  "Cannot find match for channel \"Throttle\" in destination when converting "
                  "comcode Option \"Orphan\" to Option \"Orphan\". Setting to raw value"}));
}

// Runs the whole path: write, save, reload, convert to an edited copy of the definition. The edits
// each cause a different mismatch: a removed map, a table with a new length and an added table.
TEST(CalibrationConversion, AReloadedCalibrationConvertsToTheNextVersionReportingWhatDidNotMatch)
{
    ecutest::OrtFixture f;
    f.ort->buildIdentity();
    ulvocom::OrtPtr next(new ulvocom::Ort(*f.ort));
    next->setVersionText(L"1.03");
    // Must follow the version change, since the identity is rebuilt from the definition's current
    // state.
    next->buildIdentity();
    next->removeItem(ItemKind::kMap, next->findMap(L"Boost Target")->position());
    next->findTable(L"Cold Start")->setPointCount(10);
    auto launch = std::make_unique<ulvocom::Table>(next.get(), L"Launch", EcuDataRef{0x600, 1, 0});
    launch->setPointCount(4);
    ulvocom::OrtItem& launchItem = next->addItem(std::move(launch));

    ulvocom::CalibrationPtr original(new ulvocom::Calibration(f.ort));
    std::vector<std::uint8_t> fuel(24);
    // The largest value is 23 * 11 = 253, so the bytes stay distinct and fit without wrapping.
    for (std::size_t i = 0; i < fuel.size(); ++i)
        fuel[i] = static_cast<std::uint8_t>(i * 11);
    ASSERT_TRUE(original->writeBytes({0x400, 24, 0}, fuel, 0, 0));
    // Gives the two options whose names differ only in case the values 1 and 2, so the result
    // shows which source each destination took.
    ASSERT_TRUE(original->writeBytes({0x100, 2, 0}, {1, 2}, 0, 0));
    original->setNotes(L"Session 3");
    original->setProperty(L"Car", L"7");
    std::vector<std::uint8_t> saved;
    ulvocom::CalibrationMessages messages;
    ASSERT_EQ(ulvocom::saveCalibrationToBuffer(*original, saved, messages), ulvocom::Calibration::kSaved);
    // Loads against the same definition as the original, which is why the fixture's item pointers
    // can still be compared with the converter's source lists.
    const ulvocom::CalibrationPtr reloaded =
        ulvocom::loadCalibrationFromMemory(saved.data(), saved.size(), f.ort, messages);
    // Both checks are fatal because the conversion below dereferences the reloaded pointer and
    // needs a load without messages.
    ASSERT_TRUE(reloaded);
    ASSERT_TRUE(messages.empty()) << text(messages.front());

    ulvocom::Calibration converted(next);
    ulvocom::CalibrationConverter converter;
    converter.convert(converted, *reloaded);
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> states;
    ASSERT_TRUE(converted.readBytes({0x400, 24, 0}, bytes, states));
    EXPECT_EQ(bytes, fuel);
    EXPECT_EQ(converted.regionBytes(0).data[0x100], 1);
    // This byte was 2 in the source. It becomes 1 because the second option also pairs with the
    // first source option.
    EXPECT_EQ(converted.regionBytes(0).data[0x101], 1);
    EXPECT_EQ(converted.notes(), ulvo::String(L"Session 3"));
    EXPECT_EQ(converted.property(L"Car"), ulvo::String(L"7"));
    EXPECT_TRUE(converted.checksumsValid()) << "recalculated at the end";
    EXPECT_EQ(converter.unmatchedTargetItems,
              (std::vector<ulvocom::OrtItem*>{next->findTable(L"Cold Start"), &launchItem}));
    EXPECT_EQ(converter.leftOverSourceItems,
              (std::vector<ulvocom::OrtItem*>{f.boostModeLower, f.coldStart, f.boostTarget}))
        << "names match ignoring case, so both destination options take the first source option";
    EXPECT_TRUE(converter.messages.empty()) << text(converter.messages.front());
}

} // namespace
