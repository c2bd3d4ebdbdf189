/*
 * Hashes one buffer with SHA-1 through a fresh incremental context.
 */
#include "ulvo_sha1.h"

namespace ulvo::hash
{

void sha1(const void* data, std::size_t length, std::uint8_t* digest)
{
    Sha1 context;
    context.update(data, length);
    context.final(digest);
}

} // namespace ulvo::hash
