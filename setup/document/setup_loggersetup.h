#pragma once
// What every in-memory logger setup answers, whatever its storage generation.
#include "ulvo_guarded.h"

#include <cstdint>

namespace ryn
{

class LoggerSetup : public ulvo::GuardedObject
{
public:
    ~LoggerSetup() override = default;

    // 33 for a schema-based setup; any other value is a KVT logger type code.
    virtual std::uint16_t loggerType() const = 0;
};

} // namespace ryn
