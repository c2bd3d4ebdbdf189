// ECU logs: parameter outputs expanded into the definition's objects at their address, and the
// embedded calibration deciphered, inflated and bound, with a fake definition.
#include "vmf_file.h"

#include "ulvocom_ecucomcode.h"

#include "../../fixtures/fixture_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace
{

class VmfEcuObject : public ulvocom::EcuObject
{
public:
    VmfEcuObject(const wchar_t* name, std::int32_t address, std::uint32_t length)
        : EcuObject(nullptr, name, {address, length, 0})
    {
        setEndianMode(1);
    }
    std::unique_ptr<ulvocom::MetaObject> clone() const override
    {
        return std::make_unique<VmfEcuObject>(*this);
    }
    int kind() const override { return ulvocom::ItemKind::kParameter; }
    std::uint32_t dependencyCount(ulvocom::ICalibration* = nullptr) const override { return 1; }
    ulvocom::OrtItem* getDependency(int, ulvocom::ICalibration* = nullptr) const override { return nullptr; }
};

// Objects at 0x100-0x103, 0x104-0x105 and 0x1A2B, over one region of the fixtures' 1100 bytes,
// with the logs' identity.
class VmfFakeOrt : public ulvocom::Ort
{
public:
    VmfFakeOrt()
    {
        addRegion(RegionSpan{{0, 1100, 0}});
        ulvocom::EcuIdentity identity;
        identity.parse(std::string(R"({"Name": "QZ80", "Version": "1.2"})"));
        setIdentity(identity);
    }
    std::size_t objectCount() const override { return m_objects.size(); }
    const ulvocom::EcuObject& objectAt(std::size_t index) const override { return m_objects.at(index); }

private:
    std::vector<VmfEcuObject> m_objects{{L"Wide", 0x100, 4}, {L"Pair", 0x104, 2}, {L"Code", 0x1A2B, 1}};
};

class VmfEcu : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<ulvo::testing::FixtureFolder>();
        ASSERT_TRUE(s_folder->generate("ecu", {}, "make_vmf.py"));
        ulvocom::EcuInstall::setInstalledPathHook([](void*, const ulvocom::EcuIdentity&) { return true; },
                                                  nullptr);
    }
    static void TearDownTestSuite()
    {
        ulvocom::EcuInstall::setInstalledPathHook(nullptr, nullptr);
        s_folder.reset();
    }

    bool openWithDefinition(const char* name, bool withDefinition = true)
    {
        file.setZorAzainitionResolver(
            [withDefinition](const ulvocom::EcuIdentity& identity)
            {
                EXPECT_FALSE(identity.empty());
                return withDefinition ? ulvocom::OrtPtr(new VmfFakeOrt) : ulvocom::OrtPtr();
            });
        return file.open(ulvo::String::FromUTF8(s_folder->path(name).c_str()));
    }

    std::vector<std::wstring> listedNames() const
    {
        std::vector<std::wstring> names;
        for (std::size_t i = 0; i < file.outputCount(); ++i)
            if (file.outputAt(i)->info->flags.listed)
                names.push_back(file.outputAt(i)->info->name.ToStdWstring());
        return names;
    }

    static std::unique_ptr<ulvo::testing::FixtureFolder> s_folder;
    ryn::vmf::File file;
};

std::unique_ptr<ulvo::testing::FixtureFolder> VmfEcu::s_folder;

TEST_F(VmfEcu, ParametersBecomeTheObjectsTheyOverlap)
{
    ASSERT_TRUE(openWithDefinition("ecu.vmf")) << file.lastError();
    EXPECT_TRUE(file.isEcuLog());
    EXPECT_TRUE(file.hasZorAzainition());
    // 0x1A2B (4 digits) is one byte at 0x1A2B; 0x010102 one byte at 0x102 inside Wide;
    // 0x02000104 two bytes at 0x104; five digits make nothing.
    std::vector<std::wstring> names = listedNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Code", L"Pair", L"Wide"}));
    for (std::size_t i = 0; i < file.outputCount(); ++i)
    {
        const auto& output = file.outputAt(i);
        if (!output->info->flags.listed)
            continue;
        ASSERT_TRUE(output->info->sensor());
        EXPECT_TRUE(output->info->sensor()->name.EndsWith(L" Generated Scalar"));
        ASSERT_TRUE(output->base);
        EXPECT_TRUE(output->base->info->name.StartsWith(L"Param_0x"));
    }
}

TEST_F(VmfEcu, WithoutDefinitionParametersStayInvisible)
{
    ASSERT_TRUE(openWithDefinition("ecu.vmf", false));
    EXPECT_FALSE(file.hasZorAzainition());
    EXPECT_TRUE(listedNames().empty());
    EXPECT_EQ(file.outputCount(), 4u);
    ulvo::String error;
    EXPECT_FALSE(file.checkCalibration(&error));
    EXPECT_EQ(error, L"Failed to load calibration data.");
}

TEST_F(VmfEcu, CalibrationsBindOnlyWhenTheyReadWhole)
{
    struct Case
    {
        const char* name;
        bool calibration;
    };
    for (const Case& c : {Case{"ecu.vmf", true}, Case{"ecu_odd.vmf", false}, Case{"ecu_big.vmf", false}})
    {
        file.close();
        ASSERT_TRUE(openWithDefinition(c.name)) << c.name << ": the log opens either way";
        EXPECT_EQ(static_cast<bool>(file.calibration()), c.calibration) << c.name;
        ulvo::String error;
        EXPECT_EQ(file.checkCalibration(&error), c.calibration) << c.name;
        if (!c.calibration)
        {
            EXPECT_EQ(error, L"Failed to load calibration data.");
        }
        EXPECT_EQ(file.checkCalibration(nullptr), c.calibration) << "without a text";
        std::array<std::uint8_t, 11> bytes{};
        EXPECT_EQ(file.readCalibration(0, 11, bytes), c.calibration) << c.name;
        if (c.calibration)
        {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "CALIBRATION") << "read from the image";
        }
        EXPECT_FALSE(file.readCalibration(0, 1100, bytes)) << "past the image";
    }
}

TEST(EcuComCode, CodesAndDataReferences)
{
    struct Case
    {
        std::uint16_t code;
        std::int32_t address;
        std::uint32_t bytes;
    };
    for (const Case& c :
         {Case{0x1A2B, 0x1A2B, 1}, Case{0x2010, 0x10, 2}, Case{32600, -1, 1}, Case{0x8005, 0x5, 1}})
    {
        const ulvocom::EcuDataRef ref = ulvocom::EcuComCode::fromCode(c.code).toDataRef();
        EXPECT_EQ(ref.address, c.address) << c.code;
        EXPECT_EQ(ref.byteCount, c.bytes) << c.code;
    }
    EXPECT_EQ(ulvocom::EcuComCode::fromDataRef({0x123456, 16, 5}).toValue(),
              0x123456u | (6u << 24) | (5u << 29));
    EXPECT_THROW(ulvocom::EcuComCode::fromDataRef({0, 3 + 3, 0}), std::domain_error);
}

TEST_F(VmfEcu, AnEmbeddedCalibrationFileBindsWithItsStatesAndTexts)
{
    ASSERT_TRUE(openWithDefinition("ecu_cal.vmf")) << file.lastError();
    ASSERT_TRUE(file.calibration());
    EXPECT_TRUE(file.checkCalibration(nullptr));
    std::array<std::uint8_t, 11> bytes{};
    EXPECT_TRUE(file.readCalibration(0, 11, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "CALIBRATION");
    ulvocom::Calibration& calibration = *file.calibration();
    EXPECT_EQ(calibration.regionBytes(0).states[10], 0x81);
    EXPECT_EQ(calibration.regionBytes(0).states[11], 0);
    EXPECT_EQ(calibration.notes(), ulvo::String(L"Embedded"));
    EXPECT_EQ(calibration.property(L"Car"), ulvo::String(L"7"));
}

} // namespace
