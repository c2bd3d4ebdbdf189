// Aspect selections: lookup by the item's own kind and name, and the round trip through a
// calibration document's section item.
#include "../ecu/ort_fixture.h"
#include "ulvocom_calibrationselection.h"

#include "brindle5/brindle5.h"
#include "ulvo_brindleitem.h"

#include <gtest/gtest.h>

namespace
{

using ulvocom::AspectChildren;
using ulvocom::CalibrationAspectItem;
namespace ItemKind = ulvocom::ItemKind;

class MemorySession
{
public:
    MemorySession() : m_session(BL5_newSession()) { BL5_addRefCount(m_session); }
    ~MemorySession() { BL5_remRefCount(m_session); }
    MemorySession(const MemorySession&) = delete;
    MemorySession& operator=(const MemorySession&) = delete;
    BL5_Item root() const { return BL5_getRoot(m_session); }
    BL5_Item section() const
    {
        BL5_Item item = BL5_getItem(root(), ulvocom::kTidAspectSection, 0);
        return item ? item : Brindle5::Item::appendItem(root(), ulvocom::kTidAspectSection);
    }

private:
    BL5_Session m_session;
};

void select(AspectChildren& children, std::int32_t kind, const wchar_t* name, bool secondary = false)
{
    auto& entry = children[kind];
    (secondary ? entry.secondary : entry.primary)[ulvo::toUtf8(name)] =
        std::make_shared<CalibrationAspectItem>(name);
}

std::vector<std::string> namesOf(BL5_Item section, std::uint16_t tid)
{
    std::vector<std::string> names;
    for (int i = 0; i < BL5_getItemCount(section, tid); ++i)
    {
        std::string name;
        Brindle5::Item::getUtf8(BL5_getItem(section, tid, i), 1002, name);
        names.push_back(name);
    }
    return names;
}

TEST(CalibrationAspect, ItemsAreFoundByTheirOwnKindAndNameInEitherTable)
{
    ecutest::OrtFixture f;
    AspectChildren children;
    select(children, ItemKind::kMap, L"Cold Start");
    select(children, ItemKind::kMap, L"Fuel", true);
    select(children, ItemKind::kOption, L"Boost Mode");
    select(children, ItemKind::kParameter, L"Engine Speed");

    EXPECT_FALSE(ulvocom::hasAspectItem(children, *f.coldStart)) << "a table named as a selected map";
    EXPECT_TRUE(ulvocom::hasAspectItem(children, *f.fuel)) << "secondary entries take part in lookups";
    EXPECT_EQ(ulvocom::findAspectItem(children, *f.boostMode)->name, ulvo::String(L"Boost Mode"));
    EXPECT_FALSE(ulvocom::hasAspectItem(children, *f.boostModeLower)) << "names are compared exactly";
    EXPECT_FALSE(ulvocom::hasAspectItem(children, *f.ignition));
    EXPECT_FALSE(ulvocom::hasAspectItem(AspectChildren{}, *f.fuel));
}

TEST(CalibrationAspect, SelectionsRoundTripThroughAMemorySession)
{
    AspectChildren children;
    select(children, ItemKind::kOption, L"Boost Mode");
    select(children, ItemKind::kOption, L"Launch");
    select(children, ItemKind::kTable, L"Cold Start");
    select(children, ItemKind::kMap, L"Zündung \U0001F525");
    select(children, ItemKind::kMap, L"Hidden", true);
    select(children, ItemKind::kParameter, L"Engine Speed");
    MemorySession session;
    ulvocom::saveAspectChildren(children, session.section());

    EXPECT_EQ(namesOf(session.section(), 179), (std::vector<std::string>{"Boost Mode", "Launch"}));
    EXPECT_EQ(namesOf(session.section(), 128), (std::vector<std::string>{"Cold Start"}));
    EXPECT_EQ(namesOf(session.section(), 129), (std::vector<std::string>{"Zündung \U0001F525"}))
        << "no secondary entry is written";
    std::vector<std::uint16_t> tids(8);
    tids.resize(BL5_getTypeList(session.section(), tids.data(), 8));
    EXPECT_EQ(tids.size(), 3u) << "nothing for kinds without a tag";

    AspectChildren loaded;
    ulvocom::loadAspectChildren(loaded, session.section());
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[ItemKind::kOption].primary.size(), 2u);
    EXPECT_EQ(loaded[ItemKind::kMap].primary.at("Zündung \U0001F525")->name,
              ulvo::String(L"Zündung \U0001F525"));
    EXPECT_TRUE(loaded[ItemKind::kMap].secondary.empty());
}

TEST(CalibrationAspect, LoadingKeepsTheLaterOfTwoNamesAndWhatWasThere)
{
    MemorySession session;
    for (const char16_t* name : {u"Launch", u"Launch"})
        BL5_setUtf16(Brindle5::Item::appendItem(session.section(), 179), 1002, name);
    BL5_Item unknown = Brindle5::Item::appendItem(session.section(), 180);
    BL5_setUtf16(unknown, 1002, u"Other");
    Brindle5::Item::appendItem(session.section(), 129);

    AspectChildren children;
    select(children, ItemKind::kOption, L"Kept");
    const CalibrationAspectItem* kept = children[ItemKind::kOption].primary.at("Kept").get();
    ulvocom::loadAspectChildren(children, session.section());
    EXPECT_EQ(children[ItemKind::kOption].primary.size(), 2u);
    EXPECT_EQ(children[ItemKind::kOption].primary.at("Kept").get(), kept);
    EXPECT_EQ(children.count(180), 0u);
    ASSERT_EQ(children.count(ItemKind::kMap), 1u);
    EXPECT_EQ(children[ItemKind::kMap].primary.count(""), 1u) << "a child without a name";
}

} // namespace
