#pragma once
// Case-insensitive wildcard patterns ("*" any run, "?" one character) kept as one list.
#include "ulvo_string.h"

#include <vector>

namespace ulvo
{

// Whether the whole `name` matches `pattern`. Letters fold by ASCII rules only.
bool wildcardMatch(const String& name, const String& pattern);

class WildcardList
{
public:
    WildcardList() = default;
    // Patterns separated by ";"; empty parts are skipped.
    explicit WildcardList(const String& patterns);

    void assign(const String& patterns);
    // True when the name matches at least one pattern.
    bool matches(const String& name) const;

    const std::vector<String>& patterns() const { return patterns_; }

private:
    std::vector<String> patterns_;
};

} // namespace ulvo
