/*
 * Turns setup items into the pieces a logger maths program is put together from, and walks item
 * trees for the compiler. A function table is copied, keyed by its content and given its column
 * types when it is made; writeData must then place its breakpoints in the blob before emitLookup
 * can refer to them. A datastore read may be made with just its name and settled on a datastore
 * later, and it has to be settled before it is emitted. Bad tables and sources are refused by
 * exception, while the lookup helpers return an empty item or text for the caller to test.
 */
#include "setup_mathblocks.h"

#include "setup_issuelist.h"
#include "setup_kpsids.h"
#include "setup_loggroups.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_archivexml.h"
#include "ulvo_exception.h"
#include "ulvo_narrowcast.h"
#include "ulvo_sha1.h"
#include "ulvo_stringarg.h"

#include <bit>
#include <charconv>

namespace ryn::kps
{

namespace
{

constexpr std::uint16_t kMbVidReciprocal = 1142;
constexpr std::uint16_t kMbVidGain = 1011;
constexpr std::uint16_t kMbVidOffset = 1012;
constexpr std::uint16_t kMbVidSize = 1044;
constexpr std::uint16_t kMbVidDatastore = 8058;
constexpr std::uint16_t kMbVidProgramIndex = 8207;

// Two lower-case digits for each byte, high half first: 0x3A becomes "3a", so a 20-byte digest
// gives 40 characters.
std::string hexOf(const std::uint8_t* bytes, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i)
    {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

// Hashes the table's XML text rather than its item, so two tables that serialize alike get the
// same key wherever they are stored.
std::string contentKeyOf(ulvocom::FunctionTable& table)
{
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    archive.enterChild(L"table");
    table.serialize(archive);
    archive.leaveChild();
    ulvo::String text;
    archive.toString(text, false);
    const std::string utf8 = ulvo::toUtf8(text);
    std::uint8_t digest[20];
    ulvo::hash::sha1(utf8.data(), utf8.size(), digest);
    return hexOf(digest, sizeof digest);
}

// Appends the value in little-endian order: 1.0 as a float gives 00 00 80 3F. The float form
// rounds without notice, so the caller picks it only for a column whose values all pass fitsFloat.
// Another type throws before anything is appended.
void appendNumber(CodeBytes& blob, double value, std::uint8_t type, const char* refusal)
{
    std::uint64_t bits = 0;
    int width = 0;
    if (type == kTypeFloat)
        bits = std::bit_cast<std::uint32_t>(static_cast<float>(value)), width = 4;
    else if (type == kTypeDouble)
        bits = std::bit_cast<std::uint64_t>(value), width = 8;
    else
        throw ulvo::Exception(ulvo::translate(refusal));
    for (int i = 0; i < width; ++i)
        blob.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// The low two bits of a type code are the power of two of its byte width: 10 & 3 = 2 gives 4 bytes
// for a float, 11 & 3 = 3 gives 8 for a double. kTypeNone (15) would come out as 8 by that rule,
// hence its own case.
std::uint32_t widthOf(std::uint8_t type)
{
    return type == kTypeNone ? 0 : 1u << (type & 3);
}

// Made once for every logged input: written as wide text, with no conversion between.
ulvo::String readName(std::uint32_t id)
{
    char digits[16];
    const char* const end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    wchar_t name[24] = L"__dsr_";
    // The length of the prefix. With at most ten digits after it the name takes 16 of the 24
    // places. MathCompiler::readNamed turns the digits back into a place among the reads and
    // refuses leading zeros, which to_chars never writes.
    std::size_t length = 6;
    for (const char* c = digits; c != end; ++c)
        name[length++] = static_cast<wchar_t>(*c);
    return ulvo::String(name, length);
}

ulvocom::FunctionTable tableOfItem(const Item& tableItem)
{
    ulvocom::FunctionTable table;
    table.readBrindle(Brindle5::Item(tableItem.handle()));
    return table;
}

} // namespace

MathCompilerFunctionTable::MathCompilerFunctionTable(const Item& tableItem, std::uint32_t id)
    : MathCompilerFunctionTable(tableOfItem(tableItem), id)
{
}

MathCompilerFunctionTable::MathCompilerFunctionTable(const ulvocom::FunctionTable& source, std::uint32_t id)
    : m_table(source), m_id(id)
{
    m_contentKey = contentKeyOf(m_table);
    // The narrowing refuses 256 entries or more before the limit below is tested.
    m_count = ulvo::narrow_cast<std::uint8_t>(m_table.entries().size());
    // emitLookup keeps the interpolation flag in bit 7 of the count byte, so the count itself has
    // seven bits.
    if (m_count >= 128)
        throw ulvo::Exception(ulvo::translate("MathCompilerFunctionTable too large: max 128 elements"));
    // Each column starts as float and turns to double for good at the first value a float cannot
    // hold exactly: 0.5 keeps it, a single 0.1 widens the whole column. The two columns are
    // decided separately.
    m_inputType = kTypeFloat;
    m_outputType = kTypeFloat;
    for (const ulvocom::FunctionTable::Entry& entry : m_table.entries())
    {
        if (!fitsFloat(entry.raw.toDouble()))
            m_inputType = kTypeDouble;
        if (!fitsFloat(entry.real.toDouble()))
            m_outputType = kTypeDouble;
    }
    // MathCompiler::resetKeepingUnits finds table functions by this "__ft_" prefix when it drops
    // them.
    m_name = ulvo::fromUtf8(("__ft_" + std::to_string(id)).c_str());
}

void MathCompilerFunctionTable::writeData(CodeBytes& blob)
{
    // Taken before anything is appended, so it is the position of the first breakpoint.
    m_offset = static_cast<std::int32_t>(ulvo::narrow_cast<std::uint32_t>(blob.size()));
    // Raw and real values alternate, each in its column's width: 3 entries with float input and
    // double output take 3 * (4 + 8) = 36 bytes.
    blob.reserve(blob.size() + m_count * (widthOf(m_inputType) + widthOf(m_outputType)));
    for (const ulvocom::FunctionTable::Entry& entry : m_table.entries())
    {
        appendNumber(blob, entry.raw.toDouble(), m_inputType,
                     "MathCompilerFunctionTable: Unsupported input type");
        appendNumber(blob, entry.real.toDouble(), m_outputType,
                     "MathCompilerFunctionTable: Unsupported ouput type");
    }
}

// The lookup works on a real, so integer arguments are converted first. Before writeData the
// offset is still -1, which becomes 0xFFFFFFFF here and is refused by emitVarUInt.
MathValueType MathCompilerFunctionTable::emitLookup(MathValueType argument, CodeBytes& code) const
{
    if (argument == MathValueType::Int)
        code.push_back(op::IntToReal);
    else if (argument == MathValueType::UInt)
        code.push_back(op::UIntToReal);
    code.push_back(op::TableLookup);
    emitVarUInt(code, static_cast<std::uint32_t>(m_offset));
    // Five entries with interpolation give 0x85, without it 0x05.
    code.push_back(static_cast<std::uint8_t>(m_count | (m_table.interpolate() ? 0x80 : 0)));
    // Output type in the high half, input type in the low: double output from float input is 0xBA.
    code.push_back(static_cast<std::uint8_t>((m_outputType << 4) | m_inputType));
    return MathValueType::Real;
}

MathCompilerDataStoreRead::MathCompilerDataStoreRead(const Item& source, std::uint32_t id,
                                                     std::uint16_t storeIndex)
    : MathCompilerDataStoreRead(source, owningSource(source), id, storeIndex)
{
}

MathCompilerDataStoreRead::MathCompilerDataStoreRead(const Item& source, const Item& owner, std::uint32_t id,
                                                     std::uint16_t storeIndex)
    : MathCompilerDataStoreRead(source, id)
{
    settle(owner, storeIndex);
}

// Leaves the store index and size at 0 and the type at UInt until settle fills them in.
MathCompilerDataStoreRead::MathCompilerDataStoreRead(const Item& source, std::uint32_t id)
    : m_source(source), m_id(id), m_name(readName(id))
{
}

// The datastore is found through the owner, but the value type comes from the source itself, so
// the two items may differ. The store index is kept even when a check below throws.
void MathCompilerDataStoreRead::settle(const Item& owner, std::uint16_t storeIndex)
{
    m_storeIndex = storeIndex;
    const Item datastore = datastoreOfOwner(owner);
    if (!datastore.isAttached())
        throw ulvo::Exception(ulvo::translate("MathCompilerDataStoreRead: Invalid source"));
    // A datastore without a size value reads as 0 and is refused like one of size 0.
    m_storeSize = datastore.valueOr<std::uint16_t>(kMbVidSize, 0);
    if (m_storeSize == 0)
        throw ulvo::Exception(ulvo::translate("MathCompilerDataStoreRead: Invalid datastore size"));
    m_type = sampleValueType(m_source);
}

std::uint8_t MathCompilerDataStoreRead::operandClass() const
{
    switch (m_type)
    {
    case MathValueType::Int:
        return 25;
    case MathValueType::Real:
        return 27;
    // UInt lands here, and so would None, which sampleValueType never returns.
    default:
        return 26;
    }
}

void MathCompilerDataStoreRead::emit(CodeBytes& code) const
{
    emitDatastoreRead(code, m_source, m_storeIndex, m_storeSize, m_type);
}

RationalScaling rationalScaling(const Item& item)
{
    // Missing values give gain 1 and offset 0, the identity.
    const double gain = item.valueOr<double>(kMbVidGain, 1);
    const double offset = item.valueOr<double>(kMbVidOffset, 0);
    // Reciprocal scaling is Y = offset + gain / X, written as (offset X + gain) / X. With gain 10,
    // offset 2 and X = 5 that is (10 + 10) / 5 = 4.
    if (item.valueOr<std::uint8_t>(kMbVidReciprocal, 0) != 0)
        return {offset, gain, 1, 0};
    return {gain, offset, 0, 1};
}

Item datastoreOf(const Item& channel)
{
    // A datastore stands for itself; any other item is resolved through its owning source.
    if (channel.isAttached() && channel.type() == TID_DATASTORE)
        return channel;
    return datastoreOfOwner(owningSource(channel));
}

Item datastoreOfOwner(const Item& source)
{
    // The stored value is the datastore's position among the logger's datastore children. Without
    // one the result is an empty item, which settle turns into its "Invalid source" exception.
    std::uint16_t index = 0;
    if (!Item::readValue(source.handle(), kMbVidDatastore, index))
        return {};
    return source.loggerItem().child(TID_DATASTORE, index);
}

ulvo::String issueDisplayName(const Item& item)
{
    if (const std::string own = item.name(); !own.empty())
        return ulvo::fromUtf8(own.c_str());
    // An item without a name of its own, such as a reference to a channel, is shown under the name
    // of what its reference slot 1 points to.
    if (const Item target = item.reference(1); target.isAttached())
        return ulvo::fromUtf8(target.name().c_str());
    return {};
}

ulvo::String itemDisplayName(const Item& item)
{
    if (ulvo::String shown = item.displayName(); !shown.empty())
        return shown;
    std::string className;
    Brindle5::Item::getUtf8(item.handle(), VID_CLASS_NAME, className);
    return ulvo::fromUtf8(className.c_str());
}

void addErrorIssue(IssueList& issues, const ulvo::String& text, const Item& item)
{
    issues.add(Issue(text, item, ulvo::logging::Level::Error));
}

// The scope is returned whether or not a macro was opened, so callers need not tell the cases
// apart before they close it.
std::unique_ptr<SetupUndoScope> openDependencyUpdateScope(const Item& item)
{
    SetupFile* file = item.setupFile();
    auto scope = std::make_unique<SetupUndoScope>(file);
    // Without an undo handler no macro opens, so neither the name nor the macro is made.
    if (!scope->canOpen() || !file->undoHandler())
        return scope;
    if (file->isUndoMacroOpen())
    {
        // Inside an open macro the changes simply join it, unless an adjustment is under way.
        if (!SetupFile::isAdjusting())
            return scope;
        // The flag is cleared before the new macro opens, so one adjustment asks for one macro and
        // later calls inside it take the return above.
        SetupFile::setAdjusting(false);
        SetupUndoScope::requestNewMacro();
    }
    scope->openNamed(ulvo::translate("Update maths channel dependencies"));
    return scope;
}

std::unique_ptr<SetupUndoScope> beginDependencyMacro(const Item& item)
{
    return openDependencyUpdateScope(item);
}

void visitItems(const Item& item, const std::function<void(const Item&)>& visit)
{
    visitItemsIf(
        item, [](const Item&) { return true; }, visit);
}

void visitItemsIf(const Item& item, const std::function<bool(const Item&)>& test,
                  const std::function<void(const Item&)>& visit)
{
    if (!item.isAttached())
        return;
    // A failed test skips this item's visit only; its descendants are still walked.
    if (test(item))
        visit(item);
    // Child types are asked for after the visit and the count again at each step, so the walk
    // follows the tree as the visit leaves it.
    for (const std::uint16_t type : item.childTypes())
        for (int i = 0; i < item.childCount(type); ++i)
            visitItemsIf(item.child(type, i), test, visit);
}

namespace
{

// Works on raw handles and expects an attached item; the caller and the recursion both test for
// that first.
void clearProgramIndicesOfAttached(BL5_Item item)
{
    // Items without an index are not written to.
    if (BL5_valueHandle(item, kMbVidProgramIndex))
        BL5_deleteValue(item, kMbVidProgramIndex);
    forEachChildOfAttached(item,
                           [](BL5_Item child)
                           {
                               if (Item::isAttached(child))
                                   clearProgramIndicesOfAttached(child);
                           });
}

} // namespace

void clearProgramIndices(const Item& item)
{
    if (item.isAttached())
        clearProgramIndicesOfAttached(item.handle());
}

} // namespace ryn::kps
