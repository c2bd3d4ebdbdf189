/*
 * Finds list items from typed text, working on strings and an item accessor alone. forEachWordEnd
 * defines what a word is for both wordCount and leadingWords, so findClosestItem can cut an item
 * to as many words as were typed before measuring the edit distance. findItemByInitial looks for a
 * first letter and falls back on that search.
 */
#include "ulvo_gui_wx_combosearch.h"

#include <algorithm>
#include <vector>

namespace ulvo::gui::wx
{

namespace
{

// Calls visit(end) at the end of every word; stops when visit answers false.
template<class Visit>
void forEachWordEnd(const String& text, Visit visit)
{
    const std::size_t length = text.length();
    std::size_t position = 0;
    while (position < length)
    {
        while (position < length && text[position] == ' ')
            ++position;
        // Trailing spaces end no word: " a  bc " is visited at 2 and 6 and then stops here.
        if (position == length)
            return;
        while (position < length && text[position] != ' ')
            ++position;
        if (!visit(position))
            return;
    }
}

} // namespace

int wordCount(const String& text)
{
    int count = 0;
    forEachWordEnd(text,
                   [&count](std::size_t)
                   {
                       ++count;
                       return true;
                   });
    return count;
}

String leadingWords(const String& text, int words)
{
    if (words <= 0)
        return String();
    int seen = 0;
    // A text with fewer words than asked for is returned whole.
    std::size_t cut = text.length();
    forEachWordEnd(text,
                   [&](std::size_t end)
                   {
                       if (++seen < words)
                           return true;
                       cut = end;
                       return false;
                   });
    return String(text, 0, cut);
}

int editDistance(const String& a, const String& b)
{
    const std::size_t n = b.length();
    std::vector<int> row(n + 1);
    for (std::size_t j = 0; j <= n; ++j)
        row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.length(); ++i)
    {
        // One row replaces the full table: diagonal holds the value up and to the left, which
        // row[j - 1] has already overwritten. For "cat" and "cut" the row goes from 0 1 2 3 to 3 2
        // 2 1, so the distance is 1.
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= n; ++j)
        {
            const int above = row[j];
            const int substitute = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, substitute});
            diagonal = above;
        }
    }
    return row[n];
}

int findClosestItem(const ComboItemTexts& items, const String& text)
{
    // "New Yrk" has two words, so "New York City" is compared as "New York", at distance 1. Blank
    // text has none, every item ties, and the first wins.
    const int words = wordCount(text);
    int best = -1;
    int bestDistance = 0;
    for (int i = 0; i < items.count; ++i)
    {
        const int distance = editDistance(text, leadingWords(items.text(i), words));
        if (best == -1 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

int findItemByInitial(const ComboItemTexts& items, int current, wchar_t character)
{
    const auto startsWith = [&](int index)
    {
        const String text = items.text(index);
        return !text.empty() && static_cast<wchar_t>(text[0]) == character;
    };
    for (int i = current + 1; i < items.count; ++i)
        if (startsWith(i))
            return i;
    // The wrap ends with the current item, so a sole match finds itself again; with no selection
    // (-1) this loop does nothing.
    for (int i = 0; i <= current && i < items.count; ++i)
        if (startsWith(i))
            return i;
    return findClosestItem(items, String(&character, 1));
}

} // namespace ulvo::gui::wx
