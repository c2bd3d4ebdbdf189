// A KVT setup of the display logger: a new one composes from the fragment folders, and a saved
// file opens again with the same choices, its path and copies of its own.
#include "vmf_loggersetupkvt.h"

#include "../../setup/px10/px10_fixture.h"

namespace
{

using namespace px10test;

TEST(KvtPx10, ANewSetupSavesAndReopensComposed)
{
    Sandbox sandbox;
    sandbox.write("px10", "main.px10df", standardMain());
    const ulvo::String path = ulvo::fromUtf8(sandbox.path("setup.px10").c_str());

    ryn::LoggerSetupKvt setup;
    setup.newSetup(26);
    EXPECT_EQ(setup.loggerType(), 23);
    ASSERT_NE(setup.legacySetup(), nullptr);
    setup.legacySetup()->rpmMax = 9500;
    setup.setNotes(L"dry");
    ASSERT_TRUE(setup.save(path));
    EXPECT_EQ(setup.fileName(), path);

    ryn::LoggerSetupKvt opened;
    ASSERT_TRUE(opened.load(path));
    ASSERT_NE(opened.legacySetup(), nullptr);
    EXPECT_EQ(opened.fileName(), path);
    EXPECT_EQ(opened.legacySetup()->rpmMax, 9500);
    EXPECT_EQ(opened.legacySetup()->notes, L"dry");
    EXPECT_TRUE(opened.legacySetup()->mainSlot().embedded);

    const std::unique_ptr<ryn::LoggerSetupKvt> copy = opened.copy();
    ASSERT_NE(copy->legacySetup(), nullptr);
    EXPECT_NE(copy->legacySetup(), opened.legacySetup());
    EXPECT_EQ(copy->legacySetup()->rpmMax, 9500);
    EXPECT_TRUE(sameTree(copy->legacySetup()->mainSlot().root(), opened.legacySetup()->mainSlot().root()));

    const ulvo::String other = ulvo::fromUtf8(sandbox.path("copy.px10").c_str());
    ASSERT_TRUE(opened.saveCopy(other));
    EXPECT_EQ(opened.fileName(), path);

    ryn::LoggerSetupKvt plain;
    plain.newSetup(25);
    EXPECT_EQ(plain.legacySetup(), nullptr);
}

} // namespace
