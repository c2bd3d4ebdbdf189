// A calibration made for one definition version carried into another through the mediator: the
// converter's lists reach whoever asked.
#include "ecu_fixture.h"
#include "mediator_basicecumediator.h"

#include "ulvocom_table.h"

#include <gtest/gtest.h>

namespace
{

using ulvocom::Var;

// One definition with its calibration image. The name is the same on both sides and only the
// version differs, so the two stand for versions of one definition. The calibration is built from
// the definition's pointer, so ort must stay declared before it.
struct Side
{
    explicit Side(const char* version)
    {
        ulvocom::EcuIdentity identity;
        identity.setUtf8("Name", "CONV");
        identity.setUtf8("Version", version);
        ort->setIdentity(identity);
        ort->setCalibration(calibration.get());
    }
    // The data reference holds the size of one cell, and the point count is set separately: four
    // kU16 points take 8 bytes. The definition owns the item, so the returned reference is good
    // only while this Side lives.
    ulvocom::Table& table(const wchar_t* name, std::int32_t address, std::uint16_t points, std::uint32_t type)
    {
        auto item = std::make_unique<ulvocom::Table>(ort.get(), name,
                                                     ulvocom::EcuDataRef{address, Var::sizeOf(type), 0});
        item->setPointCount(points);
        return static_cast<ulvocom::Table&>(ort->addItem(std::move(item)));
    }
    ecutest::FakeCalibration& image() { return static_cast<ecutest::FakeCalibration&>(*calibration); }

    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::ICalibrationPtr calibration{new ecutest::FakeCalibration(ort.get(), 0x2000)};
};

TEST(MediatorCalibration, ConversionPairsBinaryCompatibleItemsAndKeepsItsLists)
{
    Side from("1.00");
    Side to("2.00");
    // This pair differs in letter case and address and must still match. The "Wider" pair agrees
    // in name and point count, but its cells are one byte against two, so it must stay unpaired on
    // both sides.
    auto& same = from.table(L"Same", 0x100, 4, Var::kU16);
    auto& sameTo = to.table(L"same", 0x300, 4, Var::kU16);
    auto& wider = from.table(L"Wider", 0x120, 4, Var::kU8);
    auto& widerTo = to.table(L"Wider", 0x320, 4, Var::kU16);
    // Eight bytes, 0xA0 to 0xA7, fill the four 16-bit cells of "Same" exactly.
    for (std::uint32_t i = 0; i < 8; ++i)
        from.image().image[0x100 + i] = std::uint8_t(0xA0 + i);

    ulvo::RefCountedGuardedPtr<ryn::BasicEcuMediator> mediator(new ryn::BasicEcuMediator);
    EXPECT_EQ(mediator->lastConversion(), nullptr);
    ASSERT_TRUE(mediator->convertCalibration(*from.calibration, *to.calibration, 1));
    for (std::uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(to.image().image[0x300 + i], 0xA0 + i);
    const ulvocom::CalibrationConverter* report = mediator->lastConversion();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->convertedTargetItems, (std::vector<ulvocom::OrtItem*>{&sameTo}));
    EXPECT_EQ(report->unmatchedTargetItems, (std::vector<ulvocom::OrtItem*>{&widerTo}));
    EXPECT_EQ(report->convertedSourceItems, (std::vector<ulvocom::OrtItem*>{&same}));
    EXPECT_EQ(report->leftOverSourceItems, (std::vector<ulvocom::OrtItem*>{&wider}));
}

} // namespace
