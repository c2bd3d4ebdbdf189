#include "tqcore_enginehistorylog.h"

#include "python_oracle.h"
#include "scratch_folder.h"

#include "ulvocom_calibration.h"
#include "ulvocom_parameter.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace
{

using tqcore::EngineHistoryLog;
using Bytes = std::vector<std::uint8_t>;

Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ulvocom::EngineHistoryLogPtr containerOf(const Bytes& image)
{
    ulvocom::EngineHistoryLogPtr container(new ulvocom::EngineHistoryLog);
    container->setData(image.data(), image.size());
    return container;
}

std::string failureOf(const std::function<void()>& operation)
{
    try
    {
        operation();
        return "";
    }
    catch (const ulvo::Exception& e)
    {
        return e.message().ToStdString();
    }
}

class EhlModel : public ::testing::Test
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
    static std::string path(const std::string& name) { return *folder / name; }
    static Bytes fixture(const std::string& name) { return readAll(path(name)); }

    static ulvo::testing::ScratchFolder* folder;
};

ulvo::testing::ScratchFolder* EhlModel::folder = nullptr;

TEST_F(EhlModel, DecodesVersion2FromAContainerFile)
{
    EngineHistoryLog log;
    log.loadFile(path("v2.uehl"));
    EXPECT_EQ(log.version(), 2);
    EXPECT_EQ(log.values().logStart.toString(), "18:30:00, 4 Jul 25");
    EXPECT_EQ(log.values().runDistance, 0xFFFFFFFEu);
    EXPECT_EQ(log.calibration().control[0], 0x81);
    const auto& coolant = log.calibration().channels[tqcore::kEhlCoolant];
    EXPECT_EQ(coolant.rpmFilter.raw.payload(), 800u);
    EXPECT_EQ(coolant.valueFilter.raw.payload(), 120u);
    EXPECT_EQ(coolant.binStart.name, "Coolant");
    EXPECT_EQ(coolant.binCount, 8);
    EXPECT_EQ(log.histogram(tqcore::kEhlCoolant).bins,
              (std::vector<std::uint32_t>{7, 0, 300, 4000, 25, 1, 2, 3}));
    EXPECT_EQ(log.histogram(tqcore::kEhlOilTemperature).bins, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(log.histogram(tqcore::kEhlFuelPressure).bins.size(), 5u);
    EXPECT_EQ(log.histogram(tqcore::kEhlEngineSpeed).title(nullptr), "Engine RPM [rpm]");
    EXPECT_EQ(log.histogram(tqcore::kEhlCoolant).title(nullptr), "Coolant Temperature");
    EXPECT_FALSE(log.isCalibrationModified());
}

TEST_F(EhlModel, DecodesVersion1AndIgnoresBytesPastItsSize)
{
    Bytes image = fixture("v1.img");
    image.resize(EngineHistoryLog::kVersion2Size, 0xEE);
    EngineHistoryLog log;
    log.parse(containerOf(image));
    EXPECT_EQ(log.version(), 1);
    const auto& speed = log.calibration().channels[tqcore::kEhlEngineSpeed];
    EXPECT_EQ(speed.pedalFilter.raw.payload(), 12u);
    EXPECT_EQ(speed.binStart.raw.payload(), 1000u);
    EXPECT_EQ(speed.binSize.raw.payload(), 250u);
    EXPECT_EQ(log.calibration().filters[0].raw.payload(), 95u);
    EXPECT_EQ(log.calibration().filters[3].raw.payload(), 110u);
    EXPECT_EQ(log.histogram(0).bins.size(), 42u);
    EXPECT_EQ(log.histogram(0).bins[41], 42000u);
    EXPECT_EQ(log.values().runDistance, 123456u);
    EXPECT_EQ(log.values().extremes[2].value.raw.payload(), 9u);
    EXPECT_EQ(log.values().extremes[3].when.toString(), "23:59:59, 31 Dec 24");
    EXPECT_EQ(log.values().extremes[0].value.name, "Coolant");
}

TEST_F(EhlModel, RefusedImagesLeaveTheModelAsItWas)
{
    Bytes badHeader = fixture("v2.img");
    badHeader[13] = '3';
    badHeader[3] = 0x07;
    badHeader[4] = 0xC3;
    Bytes cut = fixture("v2.img");
    cut.resize(1097);
    // Channel 0 takes all 255 bins; one more for coolant passes the end.
    Bytes overrun(EngineHistoryLog::kVersion2Size, 0);
    std::memcpy(overrun.data(), "EHL FILE V0.02", 14);
    overrun[24 + 9] = 255;
    overrun[34 + 9] = 1;
    const struct
    {
        Bytes image;
        const char* message;
    } cases[] = {
        {badHeader, "Engine history log file header invalid or unsupported: \"EHL??ILE V0.03\""},
        {cut, "Invalid engine history log file.  The file is smaller than expected."},
        {overrun,
         "Corrupted engine history log: bin count would lead to buffer overrun [Coolant Temperature]=1."},
    };
    for (const auto& c : cases)
    {
        EngineHistoryLog log;
        log.loadFile(path("v1.uehl"));
        const auto kept = log.container();
        EXPECT_EQ(failureOf([&] { log.parse(containerOf(c.image)); }), c.message);
        EXPECT_EQ(log.version(), 1);
        EXPECT_EQ(log.container(), kept);
        EXPECT_EQ(log.histogram(0).bins.size(), 42u);
    }
    overrun[34 + 9] = 0;
    EngineHistoryLog log;
    log.parse(containerOf(overrun));
    EXPECT_EQ(log.histogram(0).bins.size(), 255u);
}

TEST_F(EhlModel, WritingAChangedFilterResetsOnlyThatHistogram)
{
    EngineHistoryLog log;
    log.loadFile(path("v2.uehl"));
    const Bytes before = log.container()->image();
    log.calibration().channels[tqcore::kEhlCoolant].valueFilter.raw = ulvocom::Var(121, ulvocom::Var::kU16);
    EXPECT_TRUE(log.isCalibrationModified());
    log.writeCalibration();
    EXPECT_FALSE(log.isCalibrationModified());
    EXPECT_EQ(log.histogram(tqcore::kEhlCoolant).bins, std::vector<std::uint32_t>(8, 0));
    EXPECT_EQ(log.histogram(tqcore::kEhlOilPressure).bins, (std::vector<std::uint32_t>{5, 50, 500, 5000}));

    // The image decodes to what the model shows.
    EngineHistoryLog reread;
    reread.parse(containerOf(log.container()->image()));
    EXPECT_EQ(reread.calibration().channels[tqcore::kEhlCoolant].valueFilter.raw.payload(), 121u);
    EXPECT_EQ(reread.histogram(tqcore::kEhlCoolant).bins, std::vector<std::uint32_t>(8, 0));
    EXPECT_EQ(reread.histogram(tqcore::kEhlOilTemperature).bins,
              (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(Bytes(before.begin(), before.begin() + 34),
              Bytes(log.container()->image().begin(), log.container()->image().begin() + 34));
}

TEST_F(EhlModel, ControlByteAloneRewritesOnlyThatByte)
{
    EngineHistoryLog log;
    log.loadFile(path("v2.uehl"));
    Bytes expected = log.container()->image();
    log.calibration().control[0] = 0x80;
    EXPECT_FALSE(log.isCalibrationModified());
    log.writeCalibration();
    expected[20] = 0x80;
    EXPECT_EQ(log.container()->image(), expected);
}

TEST_F(EhlModel, FailedWritesLeaveImageAndModelUnchanged)
{
    const struct
    {
        const char* file;
        int channel;
        std::uint16_t binCount;
        const char* message;
    } cases[] = {
        {"v2.uehl", tqcore::kEhlCoolant, 256,
         "The histogram calibration does not fit in the available data area."},
        {"v2.uehl", tqcore::kEhlCoolant, 230,
         "The histogram calibration does not fit in the available data area."},
        {"v1.uehl", tqcore::kEhlEngineSpeed, 60, "Buffer overrun"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.binCount);
        EngineHistoryLog log;
        log.loadFile(path(c.file));
        const Bytes image = log.container()->image();
        const auto bins = log.histogram(c.channel).bins;
        log.calibration().channels[std::size_t(c.channel)].binCount = c.binCount;
        EXPECT_EQ(failureOf([&] { log.writeCalibration(); }), c.message);
        EXPECT_EQ(log.container()->image(), image);
        EXPECT_EQ(log.histogram(c.channel).bins, bins);
        EXPECT_TRUE(log.isCalibrationModified());
    }
}

TEST_F(EhlModel, ClearThenWriteKeepsHeaderAndSettingsOnly)
{
    for (const char* name : {"v1", "v2"})
    {
        SCOPED_TRACE(name);
        EngineHistoryLog log;
        log.loadFile(path(std::string(name) + ".uehl"));
        const Bytes original = log.container()->image();
        log.clearValues();
        log.writeCalibration();
        const Bytes& image = log.container()->image();
        const std::size_t valuesAt = std::string(name) == "v1" ? 27 : 74;
        EXPECT_EQ(Bytes(image.begin(), image.begin() + 14), Bytes(original.begin(), original.begin() + 14));
        EXPECT_EQ(Bytes(image.begin() + 14, image.begin() + 20), Bytes(6, 0));
        EXPECT_EQ(Bytes(image.begin() + 20, image.begin() + std::ptrdiff_t(valuesAt)),
                  Bytes(original.begin() + 20, original.begin() + std::ptrdiff_t(valuesAt)));
        EXPECT_EQ(Bytes(image.begin() + std::ptrdiff_t(valuesAt), image.end()),
                  Bytes(image.size() - valuesAt, 0));
        EXPECT_FALSE(log.histogram(0).loaded);
        EXPECT_EQ(log.values().runDistance, tqcore::EHLValues::kNoRunDistance);
    }
}

TEST_F(EhlModel, BlankLogsAndTheirErrors)
{
    EngineHistoryLog log;
    EXPECT_EQ(failureOf([&] { log.clearValues(); }), "Unexpected values_start_ value.");
    EXPECT_EQ(failureOf([&] { log.saveFile(path("none.uehl")); }), "Can't save - No data is loaded.");
    EXPECT_EQ(failureOf([&] { log.newLog(3, {}); }), "Unexpected EHL version.");

    log.newLog(2, {});
    for (int channel = 0; channel < tqcore::kEhlChannelCount; ++channel)
    {
        EXPECT_TRUE(log.histogram(channel).loaded);
        EXPECT_TRUE(log.histogram(channel).bins.empty());
    }
    log.saveFile(path("blank.uehl"));
    ulvocom::EngineHistoryLog saved;
    saved.load(path("blank.uehl"));
    Bytes expected(EngineHistoryLog::kVersion2Size, 0);
    std::memcpy(expected.data(), "EHL FILE V0.02", 14);
    EXPECT_EQ(saved.image(), expected);

    log.newLog(1, {});
    EXPECT_EQ(log.histogram(0).bins, std::vector<std::uint32_t>(42, 0));
}

TEST_F(EhlModel, ContainerImageSizeLimits)
{
    for (const auto& [size, message] :
         {std::pair<std::size_t, const char*>{19, "Invalid engine history log file.  The file is too small."},
          {131073, "Invalid engine history log file.  The file is too big."}})
    {
        ulvocom::EngineHistoryLog container;
        Bytes image(size);
        for (std::size_t i = 0; i < size; ++i)
            image[i] = std::uint8_t(i * 97 + 13);
        container.setData(image.data(), image.size());
        container.save(path("sized.uehl"));
        EngineHistoryLog log;
        EXPECT_EQ(failureOf([&] { log.loadFile(path("sized.uehl")); }), message);
    }
}

// A definition whose setting names the coolant item in apostrophes, the way definitions quote it.
TEST_F(EhlModel, BindsToTheItemTheDefinitionNames)
{
    ulvocom::OrtPtr ort(new ulvocom::Ort);
    ort->addSection({L"EHL_COOLANT", L"'Coolant Temp'"});
    auto& item = static_cast<ulvocom::Parameter&>(ort->addItem(
        std::make_unique<ulvocom::Parameter>(ort.get(), L"Coolant Temp", ulvocom::EcuDataRef{0x100, 4, 0})));
    ulvocom::CalibrationPtr calibration(new ulvocom::Calibration(ort));
    const Bytes image = fixture("v2.img");
    auto container = containerOf(image);
    container->setCalibration(calibration);
    EngineHistoryLog log;
    log.parse(container);
    const auto& coolant = log.calibration().channels[tqcore::kEhlCoolant];
    EXPECT_EQ(coolant.valueFilter.name, "Coolant Temp");
    EXPECT_EQ(coolant.valueFilter.item, &item);
    EXPECT_EQ(coolant.binStart.item, &item);
    EXPECT_EQ(coolant.valueFilter.raw.type(), item.valueType());
    EXPECT_EQ(coolant.valueFilter.raw.toDouble(), 120);
    // Unnamed keys keep their default names and stay unbound.
    EXPECT_EQ(log.calibration().channels[tqcore::kEhlOilPressure].valueFilter.name, "Oil Pressure");
    EXPECT_EQ(log.calibration().channels[tqcore::kEhlOilPressure].valueFilter.item, nullptr);
    EXPECT_EQ(log.histogram(tqcore::kEhlCoolant).name(), "Coolant Temp");
}

TEST(EhlValues, TextsAndComparison)
{
    tqcore::EHLScaledValue value;
    value.raw = ulvocom::Var(200, ulvocom::Var::kU8);
    EXPECT_EQ(value.text(), "200");
    value.setText(L"12.5");
    EXPECT_EQ(value.raw.type(), ulvocom::Var::kU8);
    EXPECT_EQ(value.raw.payload(), 12u);
    EXPECT_THROW(value.setText(L"abc"), ulvo::Exception);
    EXPECT_EQ(value.raw.payload(), 12u);

    tqcore::EHLChannelSettings a(1);
    tqcore::EHLChannelSettings b(1);
    b.binStart.name = L"Other";
    EXPECT_FALSE(a.differsFrom(b));
    b.binStart.raw = ulvocom::Var(0, ulvocom::Var::kU16);
    EXPECT_TRUE(a.differsFrom(b));

    EXPECT_EQ(tqcore::ehlVersionText(1), "0.01");
    EXPECT_EQ(tqcore::ehlVersionText(3), "");
    EXPECT_EQ(tqcore::EHLHistogram().binSize.raw.payload(), 250u);
    tqcore::EHLTimestamp bad;
    bad.low = 13u << 8;
    EXPECT_EQ(bad.toString(), "Invalid");
}

} // namespace
