#pragma once
// A list of the calling thread's own that stays usable to the thread's very end. A plain
// thread_local vector is destroyed with the thread's other objects, and on the main thread that
// is before any static object: a static object that takes a lock as it goes would then write
// into freed memory. Here only the list is freed at thread exit; a use after that makes a new
// one, kept until the process ends.
#include <vector>

namespace ulvo::thread
{

// `Tag` keeps the lists of different users apart.
template<class Tag, class T>
class ThreadList
{
public:
    static std::vector<T>& here()
    {
        if (!list_)
        {
            list_ = new std::vector<T>();
            thread_local const Release release;
        }
        return *list_;
    }

private:
    struct Release
    {
        ~Release()
        {
            delete list_;
            list_ = nullptr;
        }
    };

    // Trivially destructible, so it outlives every object of the thread that has a destructor.
    static inline thread_local std::vector<T>* list_ = nullptr;
};

} // namespace ulvo::thread
