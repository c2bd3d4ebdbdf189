#pragma once
// What a conversion table gives for values it does not list.
#include "a2l_layout.h"

namespace A2L
{

class DEFAULT_VALUE : public LaidOut<DEFAULT_VALUE, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::DEFAULT_VALUE;

    explicit DEFAULT_VALUE(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    String text{this};
};

class DEFAULT_VALUE_NUMERIC : public LaidOut<DEFAULT_VALUE_NUMERIC, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::DEFAULT_VALUE_NUMERIC;

    explicit DEFAULT_VALUE_NUMERIC(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Float<double> value{this};
};

} // namespace A2L
