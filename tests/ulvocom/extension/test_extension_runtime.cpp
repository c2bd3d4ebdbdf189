/*
 * Loads extension functions into a fixture definition and checks which maps, tables and channels
 * they switch on or off through a calibration. The usual path is load(), which attaches the
 * calibration and builds the runtime, then option writes, then isEnabled() on the fixture's items.
 * Formula errors are read from the extension's reporter.
 */
#include "../ecu/ort_fixture.h"
#include "ulvocom_calibration.h"
#include "ulvocom_extensionruntime.h"

#include <gtest/gtest.h>

namespace
{

struct RuntimeTest : ::testing::Test
{
    void load(const std::string& text)
    {
        // The order matters: the source is added first, then the calibration is attached, and only
        // the rebuild provides the runtime fetched after it.
        f.ort->addExtension(ulvocom::makeExtensionFileSource(L"/ecu/functions.edx", text));
        calibration = new ulvocom::Calibration(f.ort);
        f.ort->setCalibration(calibration.get());
        calibration->rebuildExtensions();
        runtime = calibration->extensionRuntime();
        ASSERT_NE(runtime, nullptr);
    }
    void setOption(double value)
    {
        // The lookup returns a const object, so the cast is needed to write the option's value
        // through the calibration.
        const ulvocom::MetaObject* option = f.ort->findOption(L"Boost Mode");
        ASSERT_TRUE(const_cast<ulvocom::MetaObject*>(option)->writeReal(ulvocom::Var::fromDouble(value), {},
                                                                        0, calibration.get()));
    }

    ecutest::OrtFixture f;
    ulvocom::CalibrationPtr calibration;
    // Borrowed from the calibration, so it must not be used once that is released.
    ulvocom::ExtensionRuntime* runtime = nullptr;
};

TEST_F(RuntimeTest, AnOptionSwitchesItsFunctionsItems)
{
    load(R"({"functions": [
        {"id": "boost", "enable_if": {"option": "Boost Mode"}, "maps": "Fuel", "channels": "Coolant",
         "functions": ["sub", "free"], "enable_if": {"option": "Boost Mode", "exclude": {"functions": "free"}}},
        {"id": "sub", "tables": "Cold Start"},
        {"id": "free", "maps": "Ignition"},
        {"id": "always", "channels": "Coolant", "enable_if": {"expr": "1"}}]})");
    EXPECT_FALSE(f.fuel->isEnabled());
    EXPECT_FALSE(f.coldStart->isEnabled());
    // free is listed under boost, but the exclusion keeps it out of boost's condition, so its map
    // stays enabled while the option is off.
    EXPECT_TRUE(f.ignition->isEnabled());
    // Another function keeps the shared channel enabled.
    EXPECT_TRUE(f.coolant->isEnabled());
    setOption(1);
    EXPECT_TRUE(f.fuel->isEnabled());
    EXPECT_TRUE(f.coldStart->isEnabled());
    ulvocom::ICalibration::Changes changes;
    // Writing the option has already switched the items, so another update finds nothing to change
    // and reports nothing.
    EXPECT_FALSE(runtime->update(&changes));
    EXPECT_TRUE(changes.empty());
    setOption(0);
    EXPECT_FALSE(f.fuel->isEnabled());
    calibration->rebuildExtensions();
    EXPECT_FALSE(f.fuel->isEnabled());
    // The calibration is detached before its reference is dropped, and the items then return to
    // being enabled.
    f.ort->setCalibration(nullptr);
    calibration = nullptr;
    EXPECT_TRUE(f.fuel->isEnabled());
}

TEST_F(RuntimeTest, FunctionsListingEachOtherEnd)
{
    load(R"({"functions": [{"id": "a", "functions": "b", "maps": "Fuel", "enable_if": {"expr": "0"}},
        {"id": "b", "functions": "a", "tables": "Cold Start"}, {"id": "c", "functions": "a"}]})");
    // The zero condition on a also reaches b's table, although b has no condition itself.
    EXPECT_FALSE(f.fuel->isEnabled());
    EXPECT_FALSE(f.coldStart->isEnabled());
    // Both a and b are listed by another function, which leaves c as the only root.
    ASSERT_EQ(runtime->roots().size(), 1u);
}

TEST_F(RuntimeTest, FormulaErrorsArePlacedInTheFile)
{
    load("{\"functions\": {\"id\": \"bad\",\n  \"enable_if\": {\"expr\": \"option('Nope')\"}}}");
    const auto& records = calibration->extension()->reporter().diagnostics();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().code, 2005);
    EXPECT_EQ(records.back().location.line, 2);
    EXPECT_EQ(records.back().location.file, "/ecu/functions.edx");
}

} // namespace
