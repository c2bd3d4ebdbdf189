#include "ulvo_imageresources.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace ulvo::gui::wx
{

bool loadDataResource(const ImageResourceTable& table, const String& resourceName, ImageResource& record)
{
    const std::string wanted = toUtf8(resourceName);
    for (const ImageResourceRow& row : table)
    {
        if (wanted == row.resourceName)
        {
            record.data = row.data;
            record.size = row.size;
            return true;
        }
    }
    return false;
}

void ImageResourceCatalogue::add(const ImageResource& resource)
{
    std::vector<ImageResource>& entries = m_resources[resource.type][resource.name];
    const auto at =
        std::lower_bound(entries.begin(), entries.end(), resource.scale,
                         [](const ImageResource& entry, int scale) { return entry.scale < scale; });
    if (at != entries.end() && at->scale == resource.scale)
        *at = resource;
    else
        entries.insert(at, resource);
}

const std::vector<ImageResource>* ImageResourceCatalogue::find(const std::string& type,
                                                               const std::string& name) const
{
    const auto byType = m_resources.find(type);
    if (byType == m_resources.end())
        return nullptr;
    const auto byName = byType->second.find(name);
    return byName == byType->second.end() ? nullptr : &byName->second;
}

const ImageResource* ImageResourceCatalogue::best(const std::string& type, const std::string& name,
                                                  int scale) const
{
    const std::vector<ImageResource>* entries = find(type, name);
    if (!entries || entries->empty())
        return nullptr;
    const auto at =
        std::lower_bound(entries->begin(), entries->end(), scale,
                         [](const ImageResource& entry, int wanted) { return entry.scale < wanted; });
    return at == entries->end() ? &entries->back() : &*at;
}

void ImageResourceCatalogue::addTable(const ImageResourceTable& table)
{
    // The bytes of a file name are its first row's, as loadDataResource finds them, without a
    // search of the table per row.
    std::unordered_map<std::string_view, const ImageResourceRow*> firstOfName;
    firstOfName.reserve(table.size());
    for (const ImageResourceRow& row : table)
        firstOfName.try_emplace(row.resourceName, &row);
    for (const ImageResourceRow& row : table)
    {
        const ImageResourceRow& first = *firstOfName.at(row.resourceName);
        add(ImageResource{row.type, row.name, row.scale, first.data, first.size});
    }
}

} // namespace ulvo::gui::wx
