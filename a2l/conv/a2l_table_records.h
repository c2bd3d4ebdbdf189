#pragma once
// The value records of conversion tables: keywordless runs of values that belong to the table.
#include "a2l_layout.h"

namespace A2L
{

// A record of a table: no keyword and no first token of its own; its values, like the record,
// have the table as parent.
template<class Derived>
class TableRecord : public LaidOut<Derived, Struct>
{
public:
    // The first value stays on the line of what came before.
    void write(Context& context) override
    {
        context.setSeparator(Context::kBlank);
        LaidOut<Derived, Struct>::write(context);
    }

protected:
    explicit TableRecord(Object* parent) : LaidOut<Derived, Struct>(parent) {}
};

// A record list that reads one record for each number that follows: the count the table announces
// plays no part.
template<auto F>
LayoutField recordsWhileNumber()
{
    return {&layout_detail::a2lFieldObject<F>, [](Object& owner, Context& context)
            {
                auto& list = layout_detail::a2lField<F>(owner);
                while (context.atNumber())
                    list.append().parse(context);
                return true;
            }};
}

} // namespace A2L
