#pragma once
// What opening a file as a logger setup finds before either generation loads it: whether the
// storage library reads it, which generation its logger item belongs to, and in words what is
// wrong with a file that is no setup.
#include "ulvo_string.h"

namespace ryn
{

struct SetupFileProbe
{
    static SetupFileProbe of(const ulvo::String& path);

    // The storage library read the document.
    bool opens = false;
    // Its root holds an attached schema-based logger item.
    bool schemaBased = false;
    // Empty when nothing is known to be wrong: not readable, empty, not a setup file, cut short
    // at a byte, a checksum that does not match, a format version this program does not read.
    ulvo::String fault;
};

} // namespace ryn
