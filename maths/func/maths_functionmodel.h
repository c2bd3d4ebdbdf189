#pragma once
// The item model of callable maths functions: one column, the signature as text and the help as
// tool tip. The compiler looks functions up in it by name and argument count.
#include "maths_function.h"

#include "ulvo_elementmodel.h"

#include <cstdint>

namespace ryn
{

class MathFunctionModelTraits : public ulvo::ModelTraits<ulvo::RCPtrConst<MathFunction>>
{
public:
    MathFunctionModelTraits();
    ulvo::String getDisplayText(const ulvo::RCPtrConst<MathFunction>& function, int column) const override;
};

// What a failed lookup found of the name: nothing at all, or the range of argument counts taken.
struct MathFunctionLookupReport
{
    bool nameNotFound = true;
    std::int32_t smallestArity = 0;
    std::int32_t largestArity = 0;
};

template<class Row>
class TMathFunctionModel : public ulvo::DequeModel<Row, MathFunctionModelTraits>
{
public:
    // Exact names, enabled rows only; an exact count wins at once, else the last variadic row.
    const MathFunction* findFunction(const ulvo::String& name, std::int32_t argumentCount,
                                     MathFunctionLookupReport* report = nullptr) const
    {
        const MathFunction* variadic = nullptr;
        MathFunctionLookupReport found;
        for (const Row& row : this->elements())
        {
            if (!row || !row->enabled || row->name != name)
                continue;
            if (row->arity == argumentCount)
                return row.get();
            if (row->arity < 0)
                variadic = row.get();
            noteArity(found, row->arity);
        }
        if (!variadic && report)
            *report = found;
        return variadic;
    }

private:
    static void noteArity(MathFunctionLookupReport& report, std::int32_t arity)
    {
        if (report.nameNotFound || arity < report.smallestArity)
            report.smallestArity = arity;
        if (report.nameNotFound || arity > report.largestArity)
            report.largestArity = arity;
        report.nameNotFound = false;
    }
};

class ConstMathFunctionModel : public TMathFunctionModel<ulvo::RCPtrConst<MathFunction>>
{
public:
    ConstMathFunctionModel() = default;
    // Shares the other model's rows, in order.
    explicit ConstMathFunctionModel(const ConstMathFunctionModel& other);
};

} // namespace ryn
