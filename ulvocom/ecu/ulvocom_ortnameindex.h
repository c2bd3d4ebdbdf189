#pragma once
// Finds the items of one definition table by name: exactly or ignoring case, optionally under
// their old names, and items named by an Option under their current name.
#include "ulvo_string.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace ulvocom
{

class Ort;
class OrtItem;

// How items are found by name: case-insensitive and under old names unless told otherwise.
struct FindOptions
{
    bool caseSensitive = false;
    bool withAliases = true;
};

class OrtNameIndex
{
public:
    // The last item added under a name wins.
    void add(OrtItem& item);
    OrtItem* find(const ulvo::String& name, FindOptions options = {}) const;
    void clear();

    // Lower case by the program's own folding, never the C locale's.
    static void fold(const ulvo::String& text, std::wstring& out);

private:
    struct Names
    {
        std::unordered_map<std::wstring, OrtItem*> exact;
        std::unordered_map<std::wstring, OrtItem*> folded;
    };
    void insert(Names& names, const ulvo::String& name, OrtItem& item);
    OrtItem* lookUp(const Names& names, const ulvo::String& name, bool caseSensitive) const;

    std::vector<OrtItem*> m_dynamic;
    Names m_names;
    Names m_oldNames;
    mutable std::wstring m_key;
    Ort* m_owner = nullptr;
};

} // namespace ulvocom
