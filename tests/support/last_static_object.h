#pragma once
// Work for the very end of a test process that ends by exiting: the object is made before every
// other static object of the program, so it is destroyed after them all, and its work runs where a
// thread that nobody stopped may still start or end while the process exits.
#include <functional>

namespace ulvo::testing
{

struct LastStaticObject
{
    std::function<void()> work;
    ~LastStaticObject()
    {
        if (work)
            work();
    }
};

[[gnu::init_priority(101)]] inline LastStaticObject lastStaticObject;

} // namespace ulvo::testing
