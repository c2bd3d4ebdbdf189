#pragma once
// Simple keywords that refine characteristics, axes, blobs, instances and typedefs. They store
// what the file says and are not compared with the limits of the block that holds them.
#include "a2l_enum.h"
#include "a2l_layout.h"

namespace A2L
{

class CALIBRATION_ACCESS : public LaidOut<CALIBRATION_ACCESS, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::CALIBRATION_ACCESS;

    explicit CALIBRATION_ACCESS(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    CALIBRATION_ACCESS_Type access{this};
};

class EXTENDED_LIMITS : public LaidOut<EXTENDED_LIMITS, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::EXTENDED_LIMITS;

    explicit EXTENDED_LIMITS(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Float<double> lowerLimit{this};
    Float<double> upperLimit{this};
};

class GUARD_RAILS : public Flag
{
public:
    static constexpr std::uint16_t kTypeCode = Code::GUARD_RAILS;

    explicit GUARD_RAILS(Object* parent) : Flag(parent, typeField(kTypeCode)) {}
};

class STEP_SIZE : public LaidOut<STEP_SIZE, Tagged>
{
public:
    static constexpr std::uint16_t kTypeCode = Code::STEP_SIZE;

    explicit STEP_SIZE(Object* parent) : LaidOut(parent) {}
    static const Layout& layout();

    Float<double> stepSize{this};
};

} // namespace A2L
