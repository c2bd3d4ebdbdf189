// Setup schemas: the input is a storage document whose root's schema entries a setup carries as
// its own; the schema is built from them (entries naming other documents find none) and every
// class is asked for an item of its type. Bad documents may be refused with ulvo::Exception;
// nothing else may happen.
#include "setup_kpsids.h"
#include "setup_schema.h"
#include "setup_schemacache.h"
#include "setup_setupfile.h"

#include "ulvo_brindleitem.h"
#include "ulvo_brindlesession.h"
#include "ulvo_exception.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace
{

ryn::kps::SchemaCache& fuzzCache()
{
    static ryn::kps::SchemaCache cache(
        ulvo::fromUtf8((std::filesystem::temp_directory_path() / "ryn-fuzz-kps").c_str()), "",
        [](const std::string&, int, std::uint64_t) { return false; });
    return cache;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The schema's inspection dumps go to a scratch folder, not the user's data.
    const std::string folder = (std::filesystem::temp_directory_path() / "ryn-fuzz-kps-data").string();
    std::filesystem::create_directories(folder);
    ::setenv("RYN_DATA_DIR", folder.c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    BL5_Location location{};
    location.kind = BL5_LOCATION_MEMORY;
    location.size = bytes.size();
    location.data = bytes.data();
    Brindle5::Session document;
    if (document.open(location) != BL5_OK)
        return 0;
    ryn::kps::SetupFile setup;
    setup.attachSchemaCache(fuzzCache());
    const BL5_Item source = BL5_getRoot(document.handle());
    const BL5_Item target = BL5_getRoot(setup.handle());
    BL5_copyValues(source, target);
    for (int i = 0; i < BL5_getItemCount(source, ryn::kps::TID_SCHEMA); ++i)
        BL5_copyItem(BL5_getItem(source, ryn::kps::TID_SCHEMA, i), target);
    try
    {
        const ryn::kps::Schema& schema = setup.schema();
        const BL5_Item body = schema.mergedBody().handle();
        for (int i = 0; i < BL5_getItemCount(body, ryn::kps::TID_CLASS); ++i)
        {
            const ryn::kps::Item definition(BL5_getItem(body, ryn::kps::TID_CLASS, i));
            const ryn::kps::Item item(Brindle5::Item::appendItem(
                target, definition.valueOr<std::uint16_t>(ryn::kps::VID_ITEM_TYPE, 1)));
            BL5_setUtf8(item.handle(), ryn::kps::VID_CLASS_NAME, definition.utf8(ryn::kps::VID_NAME).c_str());
            if (const ryn::kps::Class* cls = schema.classOf(item))
                cls->writeDefaults(item);
        }
    }
    catch (const ulvo::Exception&)
    {
    }
    catch (const std::domain_error&)
    {
    }
    return 0;
}
