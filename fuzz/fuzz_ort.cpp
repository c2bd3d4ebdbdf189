// Definition-file records: the first byte chooses the version (0 to 35), the rest is read as a
// parameter, option, table, map, enumeration, category and scaling-table record in turn until
// one fails; whatever was read is written again in the same version.
#include "ulvocom_category.h"
#include "ulvocom_enumeration.h"
#include "ulvocom_map.h"
#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_ortrecords.h"
#include "ulvocom_parameter.h"
#include "ulvocom_table.h"

#include <exception>
#include <memory>

namespace
{

using ulvocom::OrtArchive;

template<class T>
T& add(ulvocom::Ort& ort)
{
    return static_cast<T&>(ort.addItem(std::make_unique<T>(&ort)));
}

void records(OrtArchive& archive, ulvocom::Ort& ort)
{
    ulvocom::serializeParameterRecord(archive, add<ulvocom::Parameter>(ort));
    ulvocom::serializeOptionRecord(archive, add<ulvocom::Option>(ort));
    ulvocom::serializeTableRecord(archive, add<ulvocom::Table>(ort));
    ulvocom::serializeMapRecord(archive, add<ulvocom::Map>(ort));
    ulvocom::serializeEnumerationRecord(archive, add<ulvocom::Enumeration>(ort));
    ulvocom::serializeCategoryRecord(archive, add<ulvocom::Category>(ort));
    ulvo::RCPtr<ulvocom::FunctionTable> table;
    ulvocom::serializeFunctionTable(archive, table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::int32_t version = data[0] % 36;
    ulvocom::OrtPtr ort{new ulvocom::Ort};
    OrtArchive reader;
    reader.openMemory(data + 1, size - 1);
    reader.setVersion(version);
    try
    {
        records(reader, *ort);
    }
    catch (const std::exception&)
    {
    }
    // What was read is written again; old com codes of wide items are refused there.
    OrtArchive writer;
    writer.setVersion(version);
    try
    {
        ort->forEachItem([&](ulvocom::OrtItem& item) {
            if (auto* parameter = dynamic_cast<ulvocom::Parameter*>(&item))
                ulvocom::serializeParameterRecord(writer, *parameter);
            else if (auto* map = dynamic_cast<ulvocom::Map*>(&item))
                ulvocom::serializeMapRecord(writer, *map);
        });
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
