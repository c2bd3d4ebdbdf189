#include "tqcore_enginehistorylog.h"

#include "python_oracle.h"
#include "scratch_folder.h"

#include "ulvo_propertymodel.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using tqcore::EngineHistoryLog;

ulvo::Property* findProperty(ulvo::PropertyNode* node, const ulvo::String& key)
{
    for (const auto& child : node->children())
    {
        if (child->property()->name() == key)
            return child->property();
        if (ulvo::Property* found = findProperty(child.get(), key))
            return found;
    }
    return nullptr;
}

class EhlProperties : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new ulvo::testing::ScratchFolder;
        const std::string command = "/usr/bin/python3 " + ryn::testing::pythonFixturePath("make_ehl.py") +
                                    " " + folder->path().string();
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static void TearDownTestSuite() { delete folder; }

    ulvo::Property* property(const char* key) { return findProperty(log.properties().root(), key); }
    void load(const char* name) { log.loadFile(*folder / name); }

    static ulvo::testing::ScratchFolder* folder;
    EngineHistoryLog log;
};

ulvo::testing::ScratchFolder* EhlProperties::folder = nullptr;

TEST_F(EhlProperties, EachVersionHasItsOwnSet)
{
    EXPECT_TRUE(log.properties().root()->children().empty());
    load("v2.uehl");
    ASSERT_NE(property("coolant_temperature"), nullptr);
    EXPECT_EQ(property("coolant_temperature")->label(), "Coolant Temperature");
    EXPECT_EQ(property("coolant_temperature_value_f")->valueText(), "120");
    EXPECT_EQ(property("engine_rpm_bin_count")->valueText(), "12");
    EXPECT_EQ(property("version")->valueText(), "0.02");
    EXPECT_EQ(property("ecuver")->valueText(), "");
    EXPECT_NE(property("logbook_enable"), nullptr);
    EXPECT_EQ(property("filters"), nullptr);
    EXPECT_EQ(property("rpm_histogram"), nullptr);

    load("v1.uehl");
    EXPECT_EQ(property("control"), nullptr);
    EXPECT_EQ(property("coolant_temperature"), nullptr);
    EXPECT_EQ(property("coolant_f")->valueText(), "95");
    EXPECT_EQ(property("version")->valueText(), "0.01");
    EXPECT_FALSE(property("rpm_h_bincount")->isEditable());
    EXPECT_NE(property("rss"), nullptr);
}

TEST_F(EhlProperties, EditsChangeTheSettingsOnly)
{
    load("v2.uehl");
    const auto image = log.container()->image();
    property("coolant_temperature_bin_start")->setValue(L"65");
    EXPECT_EQ(log.calibration().channels[tqcore::kEhlCoolant].binStart.raw.payload(), 65u);
    EXPECT_TRUE(log.isCalibrationModified());
    EXPECT_EQ(log.container()->image(), image);

    // One channel may not claim more bins than its count byte holds.
    property("oil_pressure_bin_count")->setValue(L"300");
    EXPECT_EQ(log.calibration().channels[tqcore::kEhlOilPressure].binCount, 255);
}

TEST_F(EhlProperties, LogBookTogglesOnlyItsBit)
{
    load("v2.uehl");
    ulvo::Property* logBook = property("logbook_enable");
    EXPECT_EQ(logBook->valueText(), "Yes");
    logBook->setValue(L"No");
    EXPECT_EQ(log.calibration().control[0], 0x80);
    logBook->setValue(L"Yes");
    EXPECT_EQ(log.calibration().control[0], 0x81);
    EXPECT_FALSE(log.isCalibrationModified());
}

} // namespace
