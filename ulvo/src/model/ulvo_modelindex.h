#pragma once
// The address of one cell of an item model: row, column and, for tree models, a counted node.
#include "ulvo_refcount.h"

#include <cstdint>

namespace ulvo
{

class Model;

// Roles are plain ints; models may answer roles of their own beside these.
using ModelRole = int;

enum ValueRole : int
{
    RoleText = 5,
    RoleToolTip = 6,
    RoleCheckState = 9,
    RoleIcon = 10,
    RoleSelectedIcon = 11,
    RoleColumnTag = 12,
    RoleDisplayValue = 13,
    RoleSortValue = 14,
    RoleTextColour = 15,
    RoleBackgroundColour = 16,
    RoleUserData = 18,
};

using ItemFlags = std::uint32_t;

enum : ItemFlags
{
    ItemNoFlags = 0,
    ItemSelectable = 0x01,
    ItemEditable = 0x02,
    ItemDefaultBit = 0x04,
    ItemCheckable = 0x20,
    ItemGreyed = 0x40,
    ItemCheckReadOnly = 0x80,
    ItemDefaultFlags = ItemSelectable | ItemEditable | ItemDefaultBit,
};

// A node of a tree model that indexes point into. Deleted after its final-release hook when the
// last holding index lets go.
class ModelIndexNode : public RCObject
{
public:
    ~ModelIndexNode() override;
    // Whether `other` stands for the same node; by default only the node itself does.
    virtual bool equals(const ModelIndexNode& other) const;
};

class ModelIndex
{
public:
    // The invalid index, which is also the root: the parent of top-level rows.
    constexpr ModelIndex() noexcept = default;
    constexpr ModelIndex(int row, int column) noexcept : m_row(row), m_column(packColumn(column)) {}
    // With `holdReference` the index counts one reference on the node.
    ModelIndex(int row, int column, ModelIndexNode* node, bool holdReference = true) noexcept;
    ModelIndex(const ModelIndex& other) noexcept;
    ModelIndex(ModelIndex&& other) noexcept;
    ModelIndex& operator=(const ModelIndex& other) noexcept;
    ModelIndex& operator=(ModelIndex&& other) noexcept;
    ~ModelIndex() { releaseNode(); }

    static const ModelIndex invalid;

    int row() const noexcept { return m_row; }
    // The 31-bit column, sign-extended: the all-ones value (no column, a whole row) reads -1.
    int column() const noexcept { return static_cast<std::int32_t>(m_column << 1) >> 1; }
    ModelIndexNode* node() const noexcept { return m_node; }
    bool holdsReference() const noexcept { return (m_column & kReferenceBit) != 0; }
    bool isValid() const noexcept { return !(*this == invalid); }

    // With a model the index becomes that model's index of (row, this column, this parent). Without
    // one the row is overwritten; an index with a node cannot be moved that way (Exception).
    void setRow(int row, const Model* model = nullptr);
    // Overwrites the column in place, keeping row and node.
    void setColumn(int column) noexcept { m_column = (m_column & kReferenceBit) | packColumn(column); }

    friend bool operator==(const ModelIndex& a, const ModelIndex& b) noexcept;

private:
    static constexpr std::uint32_t kReferenceBit = 0x80000000u;
    static constexpr std::uint32_t kColumnMask = 0x7FFFFFFFu;
    static constexpr std::uint32_t packColumn(int column) noexcept
    {
        return static_cast<std::uint32_t>(column) & kColumnMask;
    }
    // Inline: indexes without a node are made and dropped in every comparison of a sort.
    void releaseNode() noexcept
    {
        if (holdsReference() && m_node)
            m_node->releaseRef();
    }

    std::int32_t m_row = -1;
    std::uint32_t m_column = kColumnMask;
    ModelIndexNode* m_node = nullptr;
};

inline const ModelIndex ModelIndex::invalid{};

// Whether two nodes stand for the same parent: identical, or both counted and equal by the node.
bool sameModelNode(const ModelIndex& a, const ModelIndex& b) noexcept;

} // namespace ulvo
