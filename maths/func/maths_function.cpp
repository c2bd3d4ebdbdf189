#include "maths_function.h"

#include "ulvo_archive.h"
#include "ulvo_logging.h"

#include <string>

namespace ryn
{

MathFunction::MathFunction() : uuid(true) {}

MathFunction::MathFunction(const MathFunction& other)
    : ulvo::RCObject(), implementation(other.implementation), arity(other.arity), name(other.name),
      uuid(other.uuid), spec(other.spec), description(other.description), flags(other.flags),
      lookupTable(other.lookupTable), enabled(other.enabled)
{
}

MathFunction::MathFunction(const ulvo::String& name, const ulvo::String& spec,
                           MathFunctionImplementation implementation, std::int32_t arity,
                           const ulvo::String& description)
    : MathFunction(name, spec, implementation, arity, 0, description)
{
}

MathFunction::MathFunction(const ulvo::String& name, const ulvo::String& spec,
                           MathFunctionImplementation implementation, std::int32_t arity, std::int32_t flags,
                           const ulvo::String& description)
    : implementation(implementation), arity(arity), name(name), uuid(true), spec(spec),
      description(description), flags(flags)
{
}

MathFunction::MathFunction(const ulvo::String& name, const ulvo::RCPtr<MathLookupTable>& table,
                           const ulvo::String& description)
    : arity(table ? static_cast<std::int32_t>(table->axisCount()) : 0), name(name), uuid(true),
      description(description), lookupTable(table)
{
    updateSpec();
}

MathFunction::~MathFunction() = default;

void MathFunction::updateSpec()
{
    if (lookupTable)
        spec = name + lookupTable->argumentText();
}

void MathFunction::setName(const ulvo::String& newName)
{
    name = newName;
    updateSpec();
}

void MathFunction::serialize(ulvo::Archive& archive)
{
    archive.namedValue(L"name", name);
    std::string uuidText = archive.isLoading() ? std::string() : ulvo::uuidToNarrowString(uuid);
    if (archive.namedValue(L"uuid", uuidText) && archive.isLoading())
        ulvo::Uuid::tryParse(uuidText, uuid);
    archive.namedValue(L"arity", arity);
    archive.namedValue(L"spec", spec);
    archive.serializeNamedText(L"description", description);
    archive.namedValue(L"enabled", enabled);
    serializeTable(archive);
}

void MathFunction::serializeTable(ulvo::Archive& archive)
{
    if (!archive.isLoading())
    {
        if (lookupTable)
            archive.serializeObjectChild(L"lut", *lookupTable);
        return;
    }
    if (!archive.hasChild(L"lut"))
        return;
    ulvo::RCPtr<MathLookupTable> table(new MathLookupTable);
    archive.serializeObjectChild(L"lut", *table);
    lookupTable = table;
    // The machine passes one argument per axis: a stored arity that says otherwise would index
    // past the table or leave axes unset.
    const auto axes = static_cast<std::int32_t>(table->axisCount());
    if (arity != axes)
    {
        if (ulvo::logging::Logger* logger = ulvo::logging::logger())
            logger->write(ulvo::logging::Level::Warning, "Lookup table function " + ulvo::toUtf8(name) +
                                                             " takes one argument per axis: arity " +
                                                             std::to_string(arity) + " becomes " +
                                                             std::to_string(axes));
        arity = axes;
    }
}

} // namespace ryn
