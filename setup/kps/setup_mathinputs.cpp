// The input expressions of channels that have no script: datastore reads, function tables and
// the channel's own scaling.
#include "setup_issuelist.h"
#include "setup_loggroups.h"
#include "setup_mathcompiler.h"

#include "ulvo_brindleitem.h"
#include "ulvo_stringarg.h"

#include <charconv>
#include <cmath>

namespace ryn::kps
{

namespace
{

// The two type ids are matched against the type of the item in a channel's scaling slot; the two
// slots index the channel's item references.
constexpr std::uint16_t kMiTidLinear = 101;
constexpr std::uint16_t kMiTidFunctionTable = 102;
constexpr std::uint16_t kMiScalingSlot = 65;
constexpr std::uint16_t kMiPrimarySlot = 1;

ulvo::String miText(const std::string& text)
{
    return ulvo::fromUtf8(text.c_str());
}

// Ten significant digits, the shortest form, into `buffer`; returns the end. to_chars never looks
// at the process locale. A whole number of at most ten digits reads as its integer; -0 keeps its
// sign through the general form.
char* miNumberChars(double value, char* buffer, char* last)
{
    // The tests run before the cast so that it never gets a value outside int64: NaN is unequal to
    // itself and fails the first one, infinity fails the 1e10 limit. 2500.0 gives "2500", while
    // 1e10 takes the general form and gives "1e+10".
    if (std::trunc(value) == value && std::fabs(value) < 1e10 && (value != 0 || !std::signbit(value)))
        return std::to_chars(buffer, last, static_cast<std::int64_t>(value)).ptr;
    return std::to_chars(buffer, last, value, std::chars_format::general, 10).ptr;
}

// ", p, q, r, s)": what closes "rational1(" after its expression.
template<class Text>
void miAppendRational1Tail(const RationalScaling& scaling, Text& text)
{
    // The order p, q, r, s is the argument order of rational1. Terms 2, 1, 0 and 1 append ", 2, 1,
    // 0, 1)".
    for (const double term : {scaling.p, scaling.q, scaling.r, scaling.s})
    {
        // Ten significant digits with sign, point and exponent stay below 20 characters, so
        // to_chars can't run out of room, and the wide buffer has two more places for the comma
        // and the space.
        char digits[64];
        const char* const end = miNumberChars(term, digits, digits + sizeof digits);
        // Number texts are plain ASCII.
        wchar_t wide[66] = {L',', L' '};
        std::size_t length = 2;
        for (const char* c = digits; c != end; ++c)
            wide[length++] = static_cast<wchar_t>(*c);
        text.append(wide, length);
    }
    text.append(L")", 1);
}

} // namespace

std::string mathsNumberText(double value)
{
    char buffer[64];
    // to_chars writes no terminating zero, so the text is built from the two ends.
    return std::string(buffer, miNumberChars(value, buffer, buffer + sizeof buffer));
}

ulvo::String rational1Text(const ulvo::String& expression, const RationalScaling& scaling)
{
    // An identity scaling adds no wrapper, so the caller gets its expression back unchanged.
    if (scaling.isIdentity())
        return expression;
    // Written straight into the result: every logged input has one, and a text between makes
    // each one twice.
    ulvo::String text;
    // Ten characters of head, four separators of two and the closing bracket take 19 of the 64,
    // which leaves 45 for the four numbers.
    text.reserve(expression.length() + 64);
    text.append(L"rational1(", 10);
    text.append(expression);
    miAppendRational1Tail(scaling, text);
    return text;
}

std::uint16_t MathCompiler::sourceDatastoreIndex(const Item& channel)
{
    std::vector<ItemPath> paths;
    collectSourcePaths(channel, {}, paths, m_issues);
    if (paths.empty())
    {
        addErrorIssue(*m_issues,
                      ulvo::translate("Channel Compiler: Could not find any sources for item '%0'")
                          .arg(itemDisplayName(channel)),
                      channel);
        // 0xFFFF stands for "no datastore" here and in dataStoreReadFor, which then returns an
        // empty name.
        return 0xFFFF;
    }
    std::uint16_t index = 0xFFFF;
    // The last item of a path is the source itself. With several paths, the index returned is that
    // of the last source with a known size, since each such source overwrites the one before.
    for (const ItemPath& path : paths)
        storeIndexOfSource(path.back(), sourceSize(path.back()), channel, index);
    return index;
}

void MathCompiler::storeIndexOfSource(const Item& source, std::uint16_t size, const Item& channel,
                                      std::uint16_t& index)
{
    // The index is left alone here, so a caller that started it at 0xFFFF still sees the failure.
    if (size == 0)
    {
        addErrorIssue(*m_issues,
                      ulvo::translate("Channel Compiler: '%0' does not have a known source size and can't "
                                      "be used")
                          .arg(miText(source.name())),
                      channel);
        return;
    }
    index = datastoreIndexOf(source, size);
}

ulvo::String MathCompiler::dataStoreReadFor(const Item& channel)
{
    // An empty owner makes the other overload search the channel's source paths.
    return dataStoreReadFor(channel, Item());
}

ulvo::String MathCompiler::dataStoreReadFor(const Item& channel, const Item& owner)
{
    // A channel has one read, keyed by its handle. Later calls return its name without looking at
    // `owner`, so the first successful call settles the source.
    if (const auto found = m_readsByItem.find(channel.handle()); found != m_readsByItem.end())
        return found->second->name();
    std::uint16_t storeIndex = 0xFFFF;
    // The sources of an attached channel with an owning source are that source alone.
    if (owner.handle())
        storeIndexOfSource(owner, sourceSize(owner), channel, storeIndex);
    else
        storeIndex = sourceDatastoreIndex(channel);
    // Nothing is registered before this point, so a channel that failed is tried, and reported,
    // again on the next call.
    if (storeIndex == 0xFFFF)
        return {};
    // The id is the position the read is about to take in m_reads; it stays unique only while
    // reads are appended and none is removed.
    auto read =
        std::make_unique<MathCompilerDataStoreRead>(channel, owner.handle() ? owner : owningSource(channel),
                                                    static_cast<std::uint32_t>(m_reads.size()), storeIndex);
    // The plain pointer is taken before the move. m_reads holds the object through a smart
    // pointer, so the pointer kept in the map survives growth of the list.
    MathCompilerDataStoreRead* entry = read.get();
    m_reads.push_back(std::move(read));
    m_readsByItem[channel.handle()] = entry;
    addFunction(entry->name(), 0);
    return entry->name();
}

ulvo::String MathCompiler::functionTableFor(const Item& tableItem)
{
    // Counted for known tables too: cachedInputExpression compares this counter before and after
    // to learn whether a text used a table.
    ++m_tableLookups;
    if (const auto found = m_tablesByItem.find(tableItem.handle()); found != m_tablesByItem.end())
        return found->second->name();
    auto table =
        std::make_unique<MathCompilerFunctionTable>(tableItem, static_cast<std::uint32_t>(m_tables.size()));
    // The key comes from the table's content, so the table has to be built before it can be
    // compared. If items A and B hold equal content, A becomes table 0, B's object is dropped, B's
    // handle maps to table 0, and the next new table gets id 1.
    if (const auto same = m_tablesByDigest.find(table->contentKey()); same != m_tablesByDigest.end())
    {
        m_tablesByItem[tableItem.handle()] = same->second;
        return same->second->name();
    }
    MathCompilerFunctionTable* entry = table.get();
    m_tables.push_back(std::move(table));
    m_tablesByDigest[entry->contentKey()] = entry;
    m_tablesByItem[tableItem.handle()] = entry;
    m_tablesByName[entry->name()] = entry;
    // Reached for new content only, so equal tables share one copy of the data in the code.
    entry->writeData(m_code);
    // The number matches the call that inputExpression writes: a table takes the expression as its
    // one argument, a read is called with empty brackets.
    addFunction(entry->name(), 1);
    return entry->name();
}

void MathCompiler::reportInput(const ulvo::String& text, const CompileUnit& unit)
{
    addErrorIssue(*m_issues, text.arg(miText(unit.name)), unit.item);
}

// A text that reported an issue or used a function table is built again: a reset drops both.
MathCompiler::SharedText MathCompiler::cachedInputExpression(const CompileUnit& unit, const InputAhead* input)
{
    if (const auto found = m_inputTexts.find(unit.item.handle()); found != m_inputTexts.end())
        return found->second;
    // Both counts are taken before the text is built. A channel scaled by a function table moves
    // m_tableLookups even when the table is already known, so its text is never kept here.
    const std::size_t issues = m_issues->issues().size();
    const std::size_t tableLookups = m_tableLookups;
    auto text =
        std::make_shared<const ulvo::String>(input ? inputExpression(unit, *input) : inputExpression(unit));
    if (m_issues->issues().size() == issues && m_tableLookups == tableLookups)
        m_inputTexts.emplace(unit.item.handle(), text);
    return text;
}

ulvo::String MathCompiler::inputExpression(const CompileUnit& unit)
{
    const Item& item = unit.item;
    ulvo::String text;
    // The text starts as a datastore read if there is an attached owning source, or as the quoted
    // name of the primary channel for other channel-like items. For the rest it stays empty and is
    // reported below.
    if (const Item owner = owningSource(item); owner.isAttached())
    {
        // An item that is not attached passes no owner, so its read goes through the source path
        // search instead.
        text = dataStoreReadFor(item, item.isAttached() ? owner : Item());
        // A failed read must stay empty; with the brackets added it would slip past the check
        // below.
        if (!text.empty())
            text += L"()";
    }
    else if (Item::isChannelLike(item.handle()))
    {
        const Item primary = item.reference(kMiPrimarySlot);
        if (!primary.isAttached())
        {
            reportInput(ulvo::translate("Maths Compiler: '%0': channel does not have a primary source."),
                        unit);
            return {};
        }
        text = L"'" + miText(primary.name()) + L"'";
    }
    if (text.empty())
    {
        reportInput(ulvo::translate("Maths Compiler: '%0': script not specified."), unit);
        return {};
    }
    // The channel's own scaling goes innermost and the scaling item's around it. With terms 2, 0,
    // 0, 1 on the channel and 3, 0, 0, 1 on a linear scaling, a read R becomes
    // "rational1(rational1(R(), 2, 0, 0, 1), 3, 0, 0, 1)".
    text = rational1Text(text, rationalScaling(item));
    const Item scaling = item.reference(kMiScalingSlot);
    if (!scaling.isAttached())
        return text;
    switch (scaling.type())
    {
    case kMiTidLinear:
        return rational1Text(text, rationalScaling(scaling));
    case kMiTidFunctionTable:
        return functionTableFor(scaling) + L"(" + text + L")";
    case 120:
    case 132:
        return text;
    case 130:
        reportInput(ulvo::translate("Maths Compiler: '%0': internal error: maths sensor not expected here."),
                    unit);
        // The text is still returned after an issue. The issue alone marks the failure, and it
        // also keeps the text out of the cache.
        return text;
    default:
        reportInput(
            ulvo::translate("Maths Compiler: '%0': scaling type not currently supported by maths.  Use "
                            "the raw() function in scripts to bypass scaling."),
            unit);
        return text;
    }
}

// As inputExpression reads it, for the channels it reads from their owning source alone.
void MathCompiler::readInputAhead(const Item& channel, InputAhead& input)
{
    // Each early return leaves `known` as it was; it is set only at the very end, once all other
    // fields are filled.
    if (!channel.isAttached() || hasMathsScaling(channel))
        return;
    const Item owner = owningSource(channel);
    if (!owner.isAttached())
        return;
    const Item scaling = channel.reference(kMiScalingSlot);
    const std::uint16_t scalingType = scaling.isAttached() ? scaling.type() : 0;
    // Function tables are left to the full walk because functionTableFor registers the table and
    // writes its data, and the remaining types because they report an issue.
    if (scaling.isAttached() && scalingType != kMiTidLinear && scalingType != 120 && scalingType != 132)
        return;
    input.name.assign(channel.name());
    input.owner = owner;
    input.ownerSize = sourceSize(owner);
    // Without a size the walk reports it as it reads.
    if (input.ownerSize == 0)
        return;
    // The channel's scaling must come first: tails close from the inside out, in the nesting that
    // inputExpression produces. `wraps` counts the heads that go in front later.
    for (const RationalScaling& each :
         {rationalScaling(channel),
          scalingType == kMiTidLinear ? rationalScaling(scaling) : RationalScaling()})
        if (!each.isIdentity())
        {
            ++input.wraps;
            miAppendRational1Tail(each, input.tail);
        }
    input.known = true;
}

// The read is named in its place among the reads; while the walk's writes wait, its datastore is
// made, and the read settled on it, with them.
ulvo::String MathCompiler::deferredReadFor(const Item& channel, const InputAhead& input)
{
    // The same map and numbering as in dataStoreReadFor, so a channel gets one read whichever way
    // it is reached first.
    if (const auto found = m_readsByItem.find(channel.handle()); found != m_readsByItem.end())
        return found->second->name();
    const auto id = static_cast<std::uint32_t>(m_reads.size());
    // While writes are deferred, datastoreIndexOf must not run yet, so the read is built without
    // an index. Its id is fixed now, which keeps the numbering in walk order.
    auto read = m_writesDeferred
                    ? std::make_unique<MathCompilerDataStoreRead>(channel, id)
                    : std::make_unique<MathCompilerDataStoreRead>(
                          channel, input.owner, id, datastoreIndexOf(input.owner, input.ownerSize));
    MathCompilerDataStoreRead* entry = read.get();
    m_reads.push_back(std::move(read));
    m_readsByItem[channel.handle()] = entry;
    addFunction(entry->name(), 0);
    if (m_writesDeferred)
        m_deferredWrites.push_back({Item(), 0, entry, input.owner, input.ownerSize});
    return entry->name();
}

ulvo::String MathCompiler::inputExpression(const CompileUnit& unit, const InputAhead& input)
{
    const ulvo::String read = deferredReadFor(unit.item, input);
    ulvo::String text;
    // This is the exact final length. One wrap, a name of 4 characters and the tail ", 2, 1, 0,
    // 1)" need 10 + 4 + 2 + 13 = 29.
    text.reserve(10 * input.wraps + read.length() + 2 + input.tail.size());
    // The heads are all alike, so only their number matters; what tells the scalings apart is in
    // the tail.
    for (std::uint8_t i = 0; i < input.wraps; ++i)
        text.append(L"rational1(", 10);
    text.append(read);
    text.append(L"()", 2);
    text.append(input.tail.data(), input.tail.size());
    return text;
}

} // namespace ryn::kps
