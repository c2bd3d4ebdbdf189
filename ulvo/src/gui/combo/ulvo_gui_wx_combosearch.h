#pragma once
// How combo boxes find an item from typed text: the nearest item by edit distance over as many
// words as the text has, and the next item starting with a typed letter. Plain functions over the
// item texts, so they are tested without windows.
#include "ulvo_string.h"

#include <functional>

namespace ulvo::gui::wx
{

// The items of a list: their number and the text of each.
struct ComboItemTexts
{
    int count = 0;
    std::function<String(int)> text;
};

// The text cut after its first `words` words (runs between spaces; empty runs do not count).
String leadingWords(const String& text, int words);
// The number of words in the text, counted as leadingWords counts them.
int wordCount(const String& text);
// Insertions, deletions and substitutions of one character each, case-sensitive.
int editDistance(const String& a, const String& b);

// The item nearest to the text, comparing each item's leading words; the earlier item wins a tie;
// -1 without items.
int findClosestItem(const ComboItemTexts& items, const String& text);
// The next item after `current` (wrapping round to it) that starts with the character; else the
// closest item to the one-character text.
int findItemByInitial(const ComboItemTexts& items, int current, wchar_t character);

} // namespace ulvo::gui::wx
