#pragma once
// The next free version name of a project file: "run7.rynp" becomes "run008.rynp".
#include "ulvo_string.h"

#include <functional>

namespace ryn
{

// Every extension of the name is kept ("a.b.rynp" counts on "a"); `exists` answers whether a
// candidate is taken.
ulvo::String nextProjectVersionPath(const ulvo::String& path,
                                    const std::function<bool(const ulvo::String&)>& exists);

} // namespace ryn
