/*
 * Reads a maths formula stored as tokens in a Brindle5 item and turns it into script text through
 * LegacyMathsConversion. readBrindle runs readEquation for the range and tokens, then
 * readInputNames, and toScript later works from what both left in the object. Input tokens carry
 * only a running number, so the writer is given inputNames beside them.
 */
#include "log_mathtokenlist.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"

namespace ryn
{

namespace
{

constexpr std::uint16_t kTokenListTokenItem = 110;
constexpr std::uint16_t kTokenListInputItem = 112;
constexpr std::uint16_t kTokenListVidCode = 1055;
constexpr std::uint16_t kTokenListVidNumber = 1056;
constexpr std::uint16_t kTokenListVidPosition = 1052;
constexpr std::uint16_t kTokenListVidName = 1002;
constexpr std::uint16_t kTokenListVidAutoRange = 1082;
constexpr std::uint16_t kTokenListVidFixedMinimum = 1005;
constexpr std::uint16_t kTokenListVidFixedMaximum = 1006;
constexpr std::uint16_t kTokenListVidAutoMinimum = 1087;
constexpr std::uint16_t kTokenListVidAutoMaximum = 1088;
constexpr std::int32_t kTokenListNumber = 255;

// Only a value of exactly the field's width counts.
template<class T>
bool tokenListRead(BL5_Item item, std::uint16_t vid, T& value)
{
    // When the field is missing or has another width, `value` keeps what it held; callers rely on
    // this for their defaults.
    T read{};
    if (BL5_getValue(item, vid, &read, sizeof read) != static_cast<int>(sizeof read))
        return false;
    value = read;
    return true;
}

// Children of one type are read in order up to the first missing or detached one.
template<class Visit>
void forEachTokenListChild(BL5_Item item, std::uint16_t tid, Visit visit)
{
    const int count = BL5_getItemCount(item, tid);
    for (int i = 0; i < count; ++i)
    {
        const BL5_Item child = BL5_getItem(item, tid, i);
        if (!child || BL5_isItemDetached(child))
            return;
        visit(child);
    }
}

} // namespace

bool MathTokenList::readBrindle(BL5_Item item)
{
    Brindle5::Item::readUtf16(item, kTokenListVidName, name);
    const bool hasTokens = readEquation(item);
    readInputNames(item);
    return hasTokens;
}

bool MathTokenList::readEquation(BL5_Item item)
{
    std::uint8_t automatic = 1;
    tokenListRead(item, kTokenListVidAutoRange, automatic);
    const bool hasMinimum = tokenListRead(item, kTokenListVidFixedMinimum, minimum);
    const bool hasMaximum = tokenListRead(item, kTokenListVidFixedMaximum, maximum);
    // Fixed limits count only as a pair and then override the stored automatic flag. A fixed
    // minimum alone stays in `minimum` only until a stored automatic minimum replaces it.
    if (hasMinimum && hasMaximum)
    {
        autoRange = false;
    }
    else
    {
        autoRange = automatic != 0;
        tokenListRead(item, kTokenListVidAutoMinimum, minimum);
        tokenListRead(item, kTokenListVidAutoMaximum, maximum);
    }

    tokens.clear();
    // Inputs are numbered 0, -1, -2 ... in the order they appear; the stored number is not kept.
    std::int32_t inputs = 0;
    forEachTokenListChild(item, kTokenListTokenItem,
                          [&](BL5_Item token)
                          {
                              std::int16_t code = 0;
                              double number = 0;
                              // A code wins over a number, and a token with neither is dropped.
                              // Stored codes 3, 0, -7, 5 become 3, 0, -1, 5: the two that are not
                              // positive are renumbered as inputs.
                              if (tokenListRead(token, kTokenListVidCode, code))
                                  tokens.push_back({code > 0 ? code : -inputs++, 0.0});
                              else if (tokenListRead(token, kTokenListVidNumber, number))
                                  tokens.push_back({kTokenListNumber, number});
                          });
    // This counts the stored children, not the tokens kept, so it can be true while hasTokens() is
    // false, for instance when the first child is detached.
    return BL5_getItemCount(item, kTokenListTokenItem) > 0;
}

void MathTokenList::readInputNames(BL5_Item item)
{
    inputNames.clear();
    forEachTokenListChild(item, kTokenListInputItem,
                          [&](BL5_Item input)
                          {
                              std::uint16_t position = 0;
                              if (!tokenListRead(input, kTokenListVidPosition, position) || position < 1 ||
                                  position > kMaxInputs)
                                  return;
                              // Positions may come in any order: position 3 first makes three
                              // slots, two of them empty, and a later position 1 fills slot 0.
                              if (inputNames.size() < position)
                                  inputNames.resize(position);
                              Brindle5::Item::readUtf16(input, kTokenListVidName, inputNames[position - 1]);
                          });
}

void MathTokenList::toScript(ulvo::String& text) const
{
    // A formula that only partly converts would give a script that computes something else.
    LegacyMathsConversion conversion;
    // Parsing must succeed before anything is written, so `text` is untouched when the tokens make
    // no expression.
    const MathCompileStatus status = conversion.parse(tokens);
    if (!status.ok)
        throw ulvo::Exception(status.message);
    conversion.write(text, &inputNames);
}

} // namespace ryn
