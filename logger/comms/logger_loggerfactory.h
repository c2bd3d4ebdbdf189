#pragma once
// What describes one reachable logger and makes its link. Counted and immutable: a link keeps
// the factory that made it alive, and the progress dialog shows its icon.
#include "ulvo_refcount.h"

namespace ryn
{

class LoggerFactory : public ulvo::RCObject
{
public:
    ~LoggerFactory() override = 0;
};

} // namespace ryn
