#pragma once
// The program's pictures as compiled-in data (the build turns a resources folder into a table)
// and the catalogue that picks the best one for a picture name and a display scale.
#include "ulvo_string.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ulvo::gui::wx
{

struct ImageResource
{
    std::string type;
    std::string name;
    // Percent of the nominal size for pictures; 0 for texts.
    int scale = 0;
    // Belongs to the program image; never freed.
    const unsigned char* data = nullptr;
    std::uint64_t size = 0;
};

// One row of a generated table: "name@scale.type" in the resources folder.
struct ImageResourceRow
{
    const char* type;
    const char* name;
    int scale;
    const char* resourceName;
    const unsigned char* data;
    std::uint64_t size;
};
using ImageResourceTable = std::vector<ImageResourceRow>;

// The bytes of the table's resource of that file name; false (record incomplete) when none.
bool loadDataResource(const ImageResourceTable& table, const String& resourceName, ImageResource& record);

class ImageResourceCatalogue
{
public:
    // One entry per scale: a second one of the same scale replaces the first.
    void add(const ImageResource& resource);
    // Ascending by scale; null when the type or the name is unknown.
    const std::vector<ImageResource>* find(const std::string& type, const std::string& name) const;
    // The first entry of at least that scale, else the largest; null when there is none.
    const ImageResource* best(const std::string& type, const std::string& name, int scale) const;
    // Every row whose data loads.
    void addTable(const ImageResourceTable& table);

private:
    std::map<std::string, std::map<std::string, std::vector<ImageResource>>> m_resources;
};

} // namespace ulvo::gui::wx
