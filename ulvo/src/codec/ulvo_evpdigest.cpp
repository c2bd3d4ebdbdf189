/*
 * Wraps an OpenSSL digest context so that it is always primed for a message: construction and
 * finishing both end in a reset, which binds the algorithm again. Each object owns its context,
 * and library failures become exceptions.
 */
#include "ulvo_evpdigest.h"

#include "ulvo_exception.h"

#include <openssl/evp.h>

#include <utility>

namespace ulvo::hash::detail
{
namespace
{

[[noreturn]] void throwDigestFailure()
{
    throw InternalException("OpenSSL digest failed");
}

// Fetched once: an implicit fetch on every start would cost more than hashing a short message.
const EVP_MD* fetchedDigest(EvpDigest::Algorithm algorithm)
{
    // Both algorithms are fetched on the first call and kept for the life of the process. A failed
    // fetch is kept too, so each later request for that algorithm throws.
    static EVP_MD* const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    const EVP_MD* md = algorithm == EvpDigest::Algorithm::Sha1 ? sha1 : sha256;
    if (!md)
        throwDigestFailure();
    return md;
}

} // namespace

EvpDigest::EvpDigest(Algorithm algorithm) : m_algorithm(algorithm), m_context(EVP_MD_CTX_new())
{
    if (!m_context)
        throwDigestFailure();
    try
    {
        reset();
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor threw, so the context is
        // freed here.
        EVP_MD_CTX_free(m_context);
        throw;
    }
}

EvpDigest::EvpDigest(const EvpDigest& other) : m_algorithm(other.m_algorithm), m_context(EVP_MD_CTX_new())
{
    if (!m_context || !EVP_MD_CTX_copy_ex(m_context, other.m_context))
    {
        EVP_MD_CTX_free(m_context);
        throwDigestFailure();
    }
}

// Leaves the source with a null context, fit only to be destroyed or assigned to.
EvpDigest::EvpDigest(EvpDigest&& other) noexcept
    : m_algorithm(other.m_algorithm), m_context(std::exchange(other.m_context, nullptr))
{
}

EvpDigest& EvpDigest::operator=(EvpDigest other) noexcept
{
    // The parameter is already a separate object, so self-assignment works and the old context is
    // freed with it.
    std::swap(m_algorithm, other.m_algorithm);
    std::swap(m_context, other.m_context);
    return *this;
}

EvpDigest::~EvpDigest()
{
    EVP_MD_CTX_free(m_context);
}

void EvpDigest::reset()
{
    if (!EVP_DigestInit_ex2(m_context, fetchedDigest(m_algorithm), nullptr))
        throwDigestFailure();
}

void EvpDigest::update(const void* data, std::size_t length)
{
    if (length > 0 && !EVP_DigestUpdate(m_context, data, length))
        throwDigestFailure();
}

void EvpDigest::final(std::uint8_t* digest)
{
    if (!EVP_DigestFinal_ex(m_context, digest, nullptr))
        throwDigestFailure();
    reset();
}

} // namespace ulvo::hash::detail
