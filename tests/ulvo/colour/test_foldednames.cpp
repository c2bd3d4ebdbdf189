/*
 * Checks an index that finds the place of a name in a list regardless of ASCII case. It separates
 * two kinds of failure: -1 means that the name is not in the list, while kUnanswered means that
 * the index cannot tell and the caller has to search in another way.
 */
#include "ulvo_foldednames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ulvo::String;
using ulvo::gui::wx::FoldedNameIndex;

FoldedNameIndex indexOf(const std::vector<String>& names)
{
    FoldedNameIndex index;
    // The callback refers to the caller's list, which may be a temporary that is gone before the
    // first find(). The index must therefore not call it after build() returns.
    index.build(static_cast<int>(names.size()),
                [&names](int i) -> const String& { return names[static_cast<std::size_t>(i)]; });
    return index;
}

TEST(FoldedNameIndex, FindsTheFirstPlaceOfANameInAnyCase)
{
    const std::wstring longName(100, L'x');
    const FoldedNameIndex index = indexOf({L"Window", L"MenuText", L"WINDOW", String(longName.c_str())});
    const struct
    {
        std::wstring name;
        int place;
    } cases[] = {
        {L"window", 0},
        {L"wInDoW", 0},
        {L"MENUTEXT", 1},
        {L"Menu", -1},
        {L"", -1},
        {std::wstring(100, L'X'), 3},
        {L"Wind\u00f6w", FoldedNameIndex::kUnanswered},
    };
    // Names that differ only in case share the first place, so "WINDOW" at 2 is found at 0. "Menu"
    // gives -1, since a mere beginning of "MenuText" is no match.
    for (const auto& [name, place] : cases)
        EXPECT_EQ(index.find(name), place) << std::string(name.begin(), name.end());
}

TEST(FoldedNameIndex, AnswersNothingUnbuiltOrOnceANameIsNotAscii)
{
    EXPECT_EQ(FoldedNameIndex().find(L"window"), FoldedNameIndex::kUnanswered);
    FoldedNameIndex index = indexOf({L"Window", L"Gr\u00fcn"});
    EXPECT_EQ(index.find(L"window"), FoldedNameIndex::kUnanswered);
    // Built again over ASCII names alone, it answers again.
    const std::vector<String> names{L"Gr\u00fcn", L"Window"};
    // The callback ignores its argument and gives "Window" for the only place, 0. The answer 0 is
    // thus a place in the numbering passed to build(), not in the vector.
    index.build(1, [&names](int) -> const String& { return names[1]; });
    EXPECT_EQ(index.find(L"WINDOW"), 0);
}

} // namespace
