/*
 * Compares a generated table of embedded files with the originals on disk and checks how a
 * catalogue picks an entry by type, name and scale. The first test loads each row by name and
 * compares bytes. The others fill a catalogue from that table or by hand and query it.
 */
#include "string_printer.h"

#include <gtest/gtest.h>

#include "ulvo_imageresources.h"

#include <fstream>
#include <sstream>

const ulvo::gui::wx::ImageResourceTable& testImageResources();

namespace
{

using ulvo::gui::wx::ImageResource;
using ulvo::gui::wx::ImageResourceCatalogue;

// RYN_TEST_FIXTURES must be set to the fixture directory before the test runs. Binary mode keeps
// line ends unchanged, so the bytes can be compared exactly.
std::string resourceFixtureBytes(const std::string& name)
{
    std::ifstream in(std::string(std::getenv("RYN_TEST_FIXTURES")) + "/resources/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Built from pointer and size, so zero bytes inside an image do not end the string early.
std::string resourceBytes(const ImageResource& resource)
{
    return std::string(reinterpret_cast<const char*>(resource.data), resource.size);
}

TEST(ImageResources, TheGeneratedTableHoldsEveryFile)
{
    const auto& table = testImageResources();
    // Adding or removing an embedded file means changing this number.
    ASSERT_EQ(6u, table.size());
    for (const auto& row : table)
    {
        ImageResource record;
        ASSERT_TRUE(ulvo::gui::wx::loadDataResource(table, row.resourceName, record)) << row.resourceName;
        EXPECT_EQ(resourceFixtureBytes(row.resourceName), resourceBytes(record)) << row.resourceName;
    }
    ImageResource record;
    EXPECT_FALSE(ulvo::gui::wx::loadDataResource(table, L"missing.png", record));
}

TEST(ImageResources, CatalogueLookups)
{
    ImageResourceCatalogue catalogue;
    catalogue.addTable(testImageResources());
    // Returns -1 when nothing is found, because 0 is a real scale here, used by "licence".
    const auto scaleOf = [&](const char* type, const char* name, int scale)
    {
        const ImageResource* found = catalogue.best(type, name, scale);
        return found ? found->scale : -1;
    };
    const struct
    {
        const char* type;
        const char* name;
        int wanted;
        int scale;
    } cases[] = {
        {"png", "update", 100, 100},   {"png", "update", 125, 125}, {"png", "update", 150, 200},
        {"png", "update", 0, 100},     {"png", "update", 400, 200}, {"png", "Update", 100, 150},
        {"png", "nothing", 100, -1},   {"svg", "update", 100, -1},  {"string", "licence", 0, 0},
        {"string", "licence", 150, 0}, {"png", "blank", 100, 300},
    };
    // The smallest scale not below the wanted one wins, else the largest there is: for "update"
    // with 100, 125 and 200, a wanted 150 gives 200 and 400 gives 200 too. "Update" is a separate
    // name, as case counts.
    for (const auto& c : cases)
        EXPECT_EQ(c.scale, scaleOf(c.type, c.name, c.wanted)) << c.type << " " << c.name << " " << c.wanted;
    EXPECT_EQ(0u, catalogue.best("png", "blank", 100)->size);
    EXPECT_EQ(3u, catalogue.find("png", "update")->size());
    EXPECT_EQ(nullptr, catalogue.find("png", "UPDATE"));
}

// Entries are kept sorted by scale whatever the order of adding. The second entry for 200 replaces
// the first, so asking for 101 reaches the bytes of second.
TEST(ImageResources, SameScaleTwiceKeepsTheSecond)
{
    static const unsigned char first[] = {1};
    static const unsigned char second[] = {2, 2};
    ImageResourceCatalogue catalogue;
    catalogue.add({"png", "icon", 200, first, 1});
    catalogue.add({"png", "icon", 100, first, 1});
    catalogue.add({"png", "icon", 200, second, 2});
    const auto* entries = catalogue.find("png", "icon");
    ASSERT_EQ(2u, entries->size());
    EXPECT_EQ(100, (*entries)[0].scale);
    // Compares addresses: the catalogue refers to the caller's bytes, which must therefore outlive
    // it.
    EXPECT_EQ(second, catalogue.best("png", "icon", 101)->data);
}

} // namespace
