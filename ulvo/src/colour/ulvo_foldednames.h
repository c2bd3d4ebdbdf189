#pragma once
// Names folded to lower case, each to the first place of that name, so that a caseless lookup of
// a piece of text makes no string of it. Only ASCII is folded here: once a name is not all ASCII
// the index answers nothing, as the locale's folding decides those.
#include "ulvo_string.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace ulvo::gui::wx
{

class FoldedNameIndex
{
public:
    // What `find` gives when the index cannot answer: the caller walks the names instead.
    static constexpr int kUnanswered = -2;

    // Indexes `count` names, `nameAt(i)` giving the i-th.
    template<class NameAt>
    void build(int count, NameAt nameAt)
    {
        clear();
        for (int i = 0; i < count; ++i)
        {
            const String& name = nameAt(i);
            if (!add(std::wstring_view(name.wc_str(), name.length()), i))
            {
                clear();
                return;
            }
        }
        m_usable = true;
    }
    // The first place of the name ignoring case, -1 when none has it, or kUnanswered.
    int find(std::wstring_view name) const;

private:
    struct Hash
    {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view name) const { return std::hash<std::wstring_view>{}(name); }
    };

    void clear();
    bool add(std::wstring_view name, int place);

    std::unordered_map<std::wstring, int, Hash, std::equal_to<>> m_places;
    bool m_usable = false;
};

} // namespace ulvo::gui::wx
