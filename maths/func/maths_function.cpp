#include "maths_function.h"

#include "ulvo_archive.h"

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

MathFunction::~MathFunction() = default;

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
}

} // namespace ryn
