// ECU log streams imported from a loaded ECU definition and its calibration: the log code
// options' values name the words, the definition's channels are carved out of them.
#include "vmf_kvt_ortlog.h"
#include "vmf_loggersetupkvt.h"

#include "../../ulvocom/ecu/ort_fixture.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace
{

using ulvocom::Var;

// Builds a definition with three two-byte log code options and checks which of them turn into
// logged words and outputs. The first two are marked with setComCodeValue(true) and are expected
// as words; the third is not marked and is expected to be left out. EcuLogSetupBuilder derives the
// words from a view of definition plus calibration, and importEcuLogStreams() turns them into
// input streams and outputs of a setup. A calibration has to be handed to the setup before the
// import.
struct LogCodeDefinition : ecutest::OrtFixture
{
    LogCodeDefinition()
    {
        for (const auto& [name, address] : {std::pair{L"log code 1", 0x120}, std::pair{L"Log Code 2", 0x122}})
            place<ulvocom::Option>(name, address, Var::kU16).setComCodeValue(true);
        place<ulvocom::Option>(L"log code 3", 0x124, Var::kU16);
        // Two-byte codes of 0x200 and 0x202.
        image().setBytes(0x120, {0x00, 0x22, 0x02, 0x22});
        // The LOG_TYPE section with the value Normal is what the test expects to read back as
        // logType() 0.
        ort->addSection({L"LOG_TYPE", L"Normal"});
    }
};

TEST(KvtOrtLogImport, LogCodeOptionsOfTheDefinitionBecomeEcuLogStreams)
{
    LogCodeDefinition f;
    const ryn::OrtLogDefinition view(f.ort, f.calibration.get());
    const ryn::EcuLogSetupBuilder rates(view);
    ASSERT_EQ(2u, rates.logCodes().size());
    EXPECT_EQ(0x200, rates.logCodes()[0].address);
    EXPECT_EQ(2u, rates.logCodes()[1].byteCount);
    EXPECT_EQ(1, rates.logCodes()[1].index);
    EXPECT_EQ(0, rates.logType());
    EXPECT_EQ(L"ECU Fast 2", rates.rateName(1));
    // The channel at 0x200 of the other page is no part of the first word.
    ASSERT_EQ(1u, rates.logCodes()[0].variables.size());
    EXPECT_EQ(L"Engine Speed", rates.logCodes()[0].variables[0].name);

    ryn::LoggerSetupKvt setup;
    setup.newSetup(30);
    const ulvocom::ICalibrationPtr other(new ecutest::FakeCalibration(f.ort.get(), 0x2000));
    // Makes a foreign calibration current on purpose. Once the setup holds the log calibration,
    // the definition must point at that calibration's own image again, or the code values would be
    // read from the wrong one.
    f.ort->setCalibration(other.get());
    setup.setEcuCalibration(
        ulvo::RefCountedGuardedPtr<ryn::EcuLogCalibration>(new ryn::OrtLogCalibration(f.ort, f.calibration)));
    EXPECT_EQ(f.calibration.get(), f.ort->currentCalibration());
    setup.importEcuLogStreams();
    ASSERT_EQ(2, setup.ecuLogInputs().count());
    EXPECT_EQ(L"ECU Fast 1", setup.ecuLogInputs().element(0)->name);
    ASSERT_TRUE(setup.findOutput(L"Engine Speed"));
    ASSERT_TRUE(setup.findOutput(L"Coolant"));
    EXPECT_EQ(16, setup.findOutput(L"Coolant")->sampleFormat.bitLength);
    // The channel on the other page must not slip in as an output of its own either.
    EXPECT_EQ(nullptr, setup.findOutput(L"Page One Speed"));

    const auto copy = setup.ecuCalibration()->clone();
    EXPECT_EQ(f.ort->objectCount(), copy->definition()->objectCount());
}

TEST(KvtOrtLogImport, WithoutADefinitionOrCalibrationNothingIsImported)
{
    LogCodeDefinition f;
    ryn::LoggerSetupKvt setup;
    setup.newSetup(30);
    setup.setEcuCalibration(ulvo::RefCountedGuardedPtr<ryn::EcuLogCalibration>(
        new ryn::OrtLogCalibration(ulvocom::OrtPtr(), f.calibration)));
    EXPECT_THROW(setup.importEcuLogStreams(), ulvo::InternalException);
    // A missing calibration is treated more mildly than a missing definition: the builder yields
    // no words instead of throwing.
    const ryn::OrtLogDefinition noCalibration(f.ort, nullptr);
    EXPECT_TRUE(ryn::EcuLogSetupBuilder(noCalibration).logCodes().empty());
}

} // namespace
