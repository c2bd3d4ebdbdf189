#pragma once
// The ordered key/value texts a calibration keeps as its free properties; keys compare exactly
// and need not be unique.
#include "ulvo_string.h"

#include <vector>

namespace ulvocom
{

struct StringPair
{
    ulvo::String key;
    ulvo::String value;
    bool operator==(const StringPair&) const = default;
};

class StringPairList
{
public:
    // The first pair with the key takes the value; else the pair is appended.
    void set(const ulvo::String& key, const ulvo::String& value);
    // Every pair with the key.
    void remove(const ulvo::String& key);
    // A shared empty pair outside the list.
    const StringPair& pairAt(int index) const;
    const ulvo::String& valueAt(int index) const { return pairAt(index).value; }
    // The first pair's value; the shared empty text without one.
    const ulvo::String& valueOf(const ulvo::String& key) const;
    int count() const { return static_cast<int>(m_pairs.size()); }
    void clear() { std::vector<StringPair>().swap(m_pairs); }

private:
    std::vector<StringPair> m_pairs;
};

} // namespace ulvocom
