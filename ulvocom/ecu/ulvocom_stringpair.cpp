/*
 * Keeps text pairs in insertion order and searches them linearly, so the first of several equal
 * keys is the one that set changes and valueOf returns.
 */
#include "ulvocom_stringpair.h"

#include <algorithm>

namespace ulvocom
{

namespace
{

const StringPair& emptyPair()
{
    static const StringPair empty;
    return empty;
}

} // namespace

void StringPairList::set(const ulvo::String& key, const ulvo::String& value)
{
    for (StringPair& pair : m_pairs)
        if (pair.key == key)
        {
            pair.value = value;
            return;
        }
    if (m_pairs.size() == m_pairs.capacity())
        m_pairs.reserve((2 * m_pairs.size() + 2 + 31) / 32 * 32);
    m_pairs.push_back({key, value});
}

void StringPairList::remove(const ulvo::String& key)
{
    m_pairs.erase(std::remove_if(m_pairs.begin(), m_pairs.end(),
                                 [&key](const StringPair& pair) { return pair.key == key; }),
                  m_pairs.end());
}

const StringPair& StringPairList::pairAt(int index) const
{
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    return index >= 0 && index < count() ? m_pairs[static_cast<std::size_t>(index)] : emptyPair();
}

const ulvo::String& StringPairList::valueOf(const ulvo::String& key) const
{
    for (const StringPair& pair : m_pairs)
        if (pair.key == key)
            return pair.value;
    return emptyPair().value;
}

} // namespace ulvocom
