#pragma once
// The pieces the logger maths compiler is built from: function-table lookups with their data
// blocks, datastore reads, the rational form of linear scalings and the names and issues of items.
#include "setup_item.h"
#include "setup_mathcode.h"

#include "ulvocom_functiontable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ryn::kps
{

class IssueList;
class SetupUndoScope;

class MathCompilerFunctionTable
{
public:
    // Throws ulvo::Exception from 128 breakpoints, the narrowing error from 256.
    MathCompilerFunctionTable(const ulvocom::FunctionTable& source, std::uint32_t id);
    // The table a function-table scaling item holds.
    MathCompilerFunctionTable(const Item& tableItem, std::uint32_t id);

    // Appends the breakpoints to the blob and remembers where.
    void writeData(CodeBytes& blob);
    MathValueType emitLookup(MathValueType argument, CodeBytes& code) const;

    const ulvo::String& name() const { return m_name; }
    std::uint32_t id() const { return m_id; }
    const std::string& contentKey() const { return m_contentKey; }
    std::int32_t offset() const { return m_offset; }
    std::uint8_t inputType() const { return m_inputType; }
    std::uint8_t outputType() const { return m_outputType; }
    std::uint8_t count() const { return m_count; }

private:
    ulvocom::FunctionTable m_table;
    std::uint32_t m_id;
    std::int32_t m_offset = -1;
    std::uint8_t m_inputType = kTypeDouble;
    std::uint8_t m_outputType = kTypeDouble;
    std::uint8_t m_count = 0;
    std::string m_contentKey;
    ulvo::String m_name;
};

class MathCompilerDataStoreRead
{
public:
    // Throws ulvo::Exception without a datastore or for one of size 0.
    MathCompilerDataStoreRead(const Item& source, std::uint32_t id, std::uint16_t storeIndex);
    // With the source's owning source found already.
    MathCompilerDataStoreRead(const Item& source, const Item& owner, std::uint32_t id,
                              std::uint16_t storeIndex);
    // Named only, until it is settled on the owner's datastore.
    MathCompilerDataStoreRead(const Item& source, std::uint32_t id);
    // Throws as the constructors do.
    void settle(const Item& owner, std::uint16_t storeIndex);

    void emit(CodeBytes& code) const;

    const ulvo::String& name() const { return m_name; }
    MathValueType valueType() const { return m_type; }
    // The value type as an operand class: 25 signed, 26 unsigned, 27 floating point.
    std::uint8_t operandClass() const;
    std::uint32_t id() const { return m_id; }
    std::uint16_t storeIndex() const { return m_storeIndex; }
    std::uint16_t storeSize() const { return m_storeSize; }

private:
    Item m_source;
    std::uint32_t m_id;
    std::uint16_t m_storeIndex = 0;
    std::uint16_t m_storeSize = 0;
    MathValueType m_type = MathValueType::UInt;
    ulvo::String m_name;
};

// Y = (p X + q) / (r X + s).
struct RationalScaling
{
    double p = 1, q = 0, r = 0, s = 1;
    bool isIdentity() const { return p == 1 && q == 0 && r == 0 && s == 1; }
};
RationalScaling rationalScaling(const Item& item);
inline RationalScaling linearScalingCoefficients(const Item& item)
{
    return rationalScaling(item);
}

// The datastore item that holds the samples of a channel, or none.
Item datastoreOf(const Item& channel);
// The datastore of a channel whose owning source is `source`.
Item datastoreOfOwner(const Item& source);
ulvo::String issueDisplayName(const Item& item);
// The item's display name, else its class name.
ulvo::String itemDisplayName(const Item& item);
void addErrorIssue(IssueList& issues, const ulvo::String& text, const Item& item);

// "Update maths channel dependencies"; inside another macro only while an adjustment asks for it.
std::unique_ptr<SetupUndoScope> openDependencyUpdateScope(const Item& item);
std::unique_ptr<SetupUndoScope> beginDependencyMacro(const Item& item);

// Pre-order over an item and its descendants, child types in the item's order.
void visitItems(const Item& item, const std::function<void(const Item&)>& visit);
void visitItemsIf(const Item& item, const std::function<bool(const Item&)>& test,
                  const std::function<void(const Item&)>& visit);
// Deletes every program index (8207) at and below the item.
void clearProgramIndices(const Item& item);

} // namespace ryn::kps
