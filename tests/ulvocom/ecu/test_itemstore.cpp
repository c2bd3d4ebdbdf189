// Items placed in a definition's item store, and their texts: they outlive the scope and definition
// that made them, may be freed in any order on any thread, and readers on separate threads keep
// separate stores.
#include "ulvocom_itemstore.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortarchive.h"
#include "ulvocom_ortversion.h"
#include "ulvocom_parameter.h"
#include "ulvocom_table.h"

#include <gtest/gtest.h>

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using ulvocom::ItemStore;

std::unique_ptr<ulvocom::ComType> makeItem(int i)
{
    const ulvocom::EcuDataRef ref{0x1000 + i * 4, 2, 0};
    const std::wstring name = L"Item number " + std::to_wstring(i);
    switch (i % 4)
    {
    case 0:
        return std::make_unique<ulvocom::Table>(nullptr, name, ref);
    case 1:
        return std::make_unique<ulvocom::Map>(nullptr, name, ref);
    case 2:
        return std::make_unique<ulvocom::Option>(nullptr, name, ref);
    default:
        return std::make_unique<ulvocom::Parameter>(nullptr, name, ref);
    }
}

std::vector<std::uint8_t> savedDefinition(int items)
{
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    for (int i = 0; i < items; ++i)
    {
        std::unique_ptr<ulvocom::ComType> item = makeItem(i);
        item->setUnits({"rpm", "speed"});
        item->setAttribute("group", "engine " + std::to_string(i));
        ort->addItem(std::move(item));
    }
    ulvocom::OrtArchive archive;
    archive.setVersion(ulvocom::kOrtVersionNewest);
    ort->serialize(archive);
    return {archive.data().begin(), archive.data().end()};
}

std::vector<std::uint8_t> reloaded(const std::vector<std::uint8_t>& file)
{
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    ulvocom::OrtArchive in;
    in.openMemory(file.data(), file.size());
    ort->serialize(in);
    ulvocom::OrtArchive out;
    out.setVersion(ulvocom::kOrtVersionNewest);
    ort->serialize(out);
    return {out.data().begin(), out.data().end()};
}

} // namespace

TEST(ItemStore, ItemsOutliveTheirScopeAndAreFreedInAnyOrderOnAnyThread)
{
    std::vector<std::unique_ptr<ulvocom::ComType>> items;
    {
        const ItemStore::Scope outer;
        for (int i = 0; i < 300; ++i)
        {
            // A nested scope takes over and hands back to the outer one.
            if (i == 100)
            {
                const ItemStore::Scope inner;
                items.push_back(makeItem(i));
                continue;
            }
            items.push_back(makeItem(i));
        }
    }
    items.push_back(makeItem(300));
    std::shuffle(items.begin(), items.end(), std::mt19937(7));
    for (const auto& item : items)
    {
        item->setName(item->name() + L" renamed");
        EXPECT_TRUE(item->name().EndsWith(L" renamed"));
    }
    std::vector<std::unique_ptr<ulvocom::ComType>> others(std::make_move_iterator(items.begin() + 150),
                                                          std::make_move_iterator(items.end()));
    items.resize(150);
    std::thread freeing([&others] { others.clear(); });
    items.clear();
    freeing.join();
}

TEST(ItemStore, DefinitionsReadOnSeveralThreadsAtOnceSaveAsOneReadAlone)
{
    const std::vector<std::uint8_t> file = savedDefinition(400);
    const std::vector<std::uint8_t> alone = reloaded(file);
    ASSERT_GT(alone.size(), 64u);
    std::vector<std::vector<std::uint8_t>> results(4);
    std::vector<std::thread> readers;
    for (auto& result : results)
        readers.emplace_back([&file, &result] { result = reloaded(file); });
    for (std::thread& reader : readers)
        reader.join();
    for (const auto& result : results)
        EXPECT_EQ(result, alone);
}

TEST(ItemStore, TextsSetWhileAScopeLivesLastAsLongAsTheirItem)
{
    // The fixed items of a definition are made before its file is read and named while it is.
    const std::unique_ptr<ulvocom::ComType> outside = makeItem(0);
    {
        const ItemStore::Scope scope;
        const std::unique_ptr<ulvocom::ComType> inside = makeItem(1);
        outside->setName(L"Named while a definition loads");
        outside->setAttribute("group", "loaded");
        outside->setUnitTexts(L"kilometres", L"distance");
        inside->setAttribute("group", "gone");
        inside->setUnitTexts(L"seconds", L"time");
    }
    EXPECT_EQ(outside->name(), L"Named while a definition loads");
    EXPECT_EQ(outside->attribute("group"), L"loaded");
    EXPECT_EQ(outside->units().unit, L"kilometres");
    EXPECT_EQ(outside->units().quantity, L"distance");
    outside->setAttribute("group", "after the scope");
    EXPECT_EQ(outside->attribute("group"), L"after the scope");
}

#if defined(__SANITIZE_ADDRESS__)
TEST(ItemStore, TheTextsOfAFreedItemReadAsFreedUnderTheAddressChecker)
{
    const ItemStore::Scope scope;
    std::unique_ptr<ulvocom::ComType> item = makeItem(5);
    item->setAttribute("group", "engine");
    item->setUnitTexts(L"revolutions per minute", L"speed");
    const wchar_t* name = item->plainDisplayName()->data();
    const wchar_t* key = item->attributes().begin().key().data();
    const wchar_t* unit = item->unitText().data();
    EXPECT_FALSE(__asan_address_is_poisoned(name));
    EXPECT_FALSE(__asan_address_is_poisoned(key));
    EXPECT_FALSE(__asan_address_is_poisoned(unit));
    item.reset();
    EXPECT_TRUE(__asan_address_is_poisoned(name));
    EXPECT_TRUE(__asan_address_is_poisoned(key));
    EXPECT_TRUE(__asan_address_is_poisoned(unit));
}
#endif
