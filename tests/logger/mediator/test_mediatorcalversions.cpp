// A calibration made for one file version of a definition carried into another through the
// mediator, both definitions written by make_ort.py: what the versions share is converted and
// what only one holds is listed.
#include "mediator_basicecumediator.h"

#include "ulvocom_calibration.h"
#include "ulvocom_calibrationconverter.h"

#include "../../fixtures/fixture_folder.h"
#include "../../ulvocom/ort/ort_memoryfiles.h"

#include <gtest/gtest.h>

namespace
{

using Texts = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

Texts itemTexts(const std::vector<ulvocom::OrtItem*>& items)
{
    Texts out;
    for (const ulvocom::OrtItem* item : items)
        out.push_back(ulvocom::conversionItemText(*item).utf8_string());
    return out;
}

Bytes bytesAt(ulvocom::ICalibration& calibration, std::int32_t address, std::uint32_t count)
{
    Bytes bytes, states;
    EXPECT_TRUE(calibration.readBytes({address, count, 0}, bytes, states));
    return bytes;
}

TEST(MediatorCalibrationVersions, TheConverterListsWhatTheTwoVersionsDoNotShare)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("definitions", {"00112233445566778899aabbccddeeff"}, "make_ort.py"));
    ASSERT_TRUE(folder.generate("old-definitions", {}, "make_ort.py"));
    const Texts shared{"Option \"Log code Mode\"", "Table \"Warm-up\"", "Map \"Fuel\""};
    const Texts stream{"Data Stream \"Data Stream\""};
    const auto with = [](Texts texts, const Texts& more)
    {
        texts.insert(texts.end(), more.begin(), more.end());
        return texts;
    };
    struct Case
    {
        const char* file;
        Texts converted;
        Texts leftOver;
        Texts unmatched;
        Texts messages;
        // Before 3.13 a definition keeps no byte order: its 16-bit cells are little-endian.
        bool swapped;
    };
    const Case cases[] = {
        {"definition_315.ort", with(shared, stream), {}, {}, {}, false},
        // The older data stream does not fit the newer one byte for byte.
        {"definition_308.ort", shared, stream, stream, {}, true},
        // No data stream and no security yet.
        {"definition_300.ort", shared, {}, stream, {"Set security to 0xFF"}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        ulvocom::CalibrationPtr source(new ulvocom::Calibration(orttest::loaded(folder.bytes(c.file))));
        ulvocom::CalibrationPtr target(
            new ulvocom::Calibration(orttest::loaded(folder.bytes("definition_323.ort"))));
        Bytes pattern(0x1000);
        for (std::size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = std::uint8_t(i * 13 + 7);
        ASSERT_TRUE(source->writeBytes({0x4000, 0x1000, 0}, pattern, 0, 0));
        const Bytes untouched = bytesAt(*target, 0x4800, 16);

        ulvo::RefCountedGuardedPtr<ryn::BasicEcuMediator> mediator(new ryn::BasicEcuMediator);
        ulvocom::ITransactionMediator& host = *mediator;
        ASSERT_TRUE(host.convertCalibration(*target, *source));
        const ulvocom::CalibrationConverter* report = mediator->lastConversion();
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(itemTexts(report->convertedSourceItems), c.converted);
        EXPECT_EQ(itemTexts(report->convertedTargetItems), c.converted);
        EXPECT_EQ(itemTexts(report->leftOverSourceItems), c.leftOver);
        EXPECT_EQ(itemTexts(report->unmatchedTargetItems), c.unmatched);
        Texts messages;
        for (const ulvo::String& text : report->messages)
            messages.push_back(text.utf8_string());
        EXPECT_EQ(messages, c.messages);
        // The map's values came across; bytes no item holds did not.
        Bytes cells(pattern.begin() + 0x200, pattern.begin() + 0x200 + 16 * 12);
        for (std::size_t i = 0; c.swapped && i < cells.size(); i += 2)
            std::swap(cells[i], cells[i + 1]);
        EXPECT_EQ(bytesAt(*target, 0x4200, 16 * 12), cells);
        EXPECT_EQ(bytesAt(*target, 0x4800, 16), untouched);
    }
}

} // namespace
