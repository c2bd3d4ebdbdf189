#pragma once
// One function a maths script can call: a built-in one or a user's lookup table. The compiler
// finds it by name and argument count, linking binds its implementation into the call and reads
// its flags.
#include "maths_lookuptable.h"

#include "ulvo_refcount.h"
#include "ulvo_string.h"
#include "ulvo_uuid.h"

#include <cstdint>

namespace ulvo
{
class Archive;
}

namespace ryn
{

class MathVM;
struct MathInstruction;

// Runs with the call's arguments in the top registers of the machine's stack (the last one on
// top) and leaves the result in the first argument's register, the others popped; false ends the
// run. The instruction is the call being run: variadic functions read their count from it.
using MathFunctionImplementation = bool (*)(MathVM& vm, const MathInstruction& call);

class MathFunction : public ulvo::RCObject
{
public:
    enum Flags : std::int32_t
    {
        NeedsTimeBase = 1,
        NeedsHistory = 2,
        NeedsLaps = 4,
        NeedsDistance = 8,
        IsFilter = 16,
    };

    MathFunction();
    // Keeps the uuid and shares the table.
    MathFunction(const MathFunction& other);
    MathFunction(const ulvo::String& name, const ulvo::String& spec,
                 MathFunctionImplementation implementation, std::int32_t arity,
                 const ulvo::String& description);
    MathFunction(const ulvo::String& name, const ulvo::String& spec,
                 MathFunctionImplementation implementation, std::int32_t arity, std::int32_t flags,
                 const ulvo::String& description);
    // A lookup-table function: one argument per axis, its call form from the table. Linking binds the
    // machine's table query to every function that has a table.
    MathFunction(const ulvo::String& name, const ulvo::RCPtr<MathLookupTable>& table,
                 const ulvo::String& description);
    // Copies every field, the uuid included.
    MathFunction& operator=(const MathFunction&) = default;
    ~MathFunction() override;

    // Without either flag the result depends on the arguments alone and calls may be folded.
    bool isPure() const { return (flags & (NeedsTimeBase | NeedsHistory)) == 0; }

    // With a table: the name followed by the table's argument list.
    void updateSpec();
    void setName(const ulvo::String& newName);

    // Loading keeps the uuid when the text is missing or no uuid. A loaded table replaces the
    // previous one and sets the arity to its axis count.
    void serialize(ulvo::Archive& archive);

    MathFunctionImplementation implementation = nullptr;
    // -1: any number of arguments.
    std::int32_t arity = 0;
    ulvo::String name;
    ulvo::Uuid uuid;
    ulvo::String spec;
    ulvo::String description;
    std::int32_t flags = 0;
    ulvo::RCPtr<MathLookupTable> lookupTable;
    bool enabled = true;

private:
    void serializeTable(ulvo::Archive& archive);
};

} // namespace ryn
