#pragma once
// The references of a conversion method to its tables; REF_UNIT belongs to the units.
#include "a2l_layout.h"
#include "a2l_units.h"

namespace A2L
{

class COMPU_TAB_REF : public LaidOut<COMPU_TAB_REF, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::COMPU_TAB_REF;

    explicit COMPU_TAB_REF(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier tableName{this};
};

class STATUS_STRING_REF : public LaidOut<STATUS_STRING_REF, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::STATUS_STRING_REF;

    explicit STATUS_STRING_REF(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Identifier tableName{this};
};

} // namespace A2L
