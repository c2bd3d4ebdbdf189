#include "ulvo_modelindex.h"

#include "ulvo_exception.h"
#include "ulvo_model.h"
#include "ulvo_stringarg.h"

#include <utility>

namespace ulvo
{

ModelIndexNode::~ModelIndexNode() = default;

bool ModelIndexNode::equals(const ModelIndexNode& other) const
{
    return this == &other;
}

ModelIndex::ModelIndex(int row, int column, ModelIndexNode* node, bool holdReference) noexcept
    : m_row(row), m_column(packColumn(column)), m_node(node)
{
    if (node && holdReference)
    {
        node->addRef();
        m_column |= kReferenceBit;
    }
}

ModelIndex::ModelIndex(const ModelIndex& other) noexcept
    : m_row(other.m_row), m_column(other.m_column), m_node(other.m_node)
{
    if (holdsReference())
        m_node->addRef();
}

ModelIndex::ModelIndex(ModelIndex&& other) noexcept
    : m_row(other.m_row), m_column(other.m_column), m_node(std::exchange(other.m_node, nullptr))
{
    other.m_column &= kColumnMask;
}

ModelIndex& ModelIndex::operator=(const ModelIndex& other) noexcept
{
    ModelIndex copy(other);
    std::swap(m_row, copy.m_row);
    std::swap(m_column, copy.m_column);
    std::swap(m_node, copy.m_node);
    return *this;
}

ModelIndex& ModelIndex::operator=(ModelIndex&& other) noexcept
{
    if (this != &other)
    {
        releaseNode();
        m_row = other.m_row;
        m_column = other.m_column;
        m_node = std::exchange(other.m_node, nullptr);
        other.m_column &= kColumnMask;
    }
    return *this;
}

void ModelIndex::setRow(int row, const Model* model)
{
    if (row == m_row)
        return;
    if (model)
    {
        *this = model->index(row, column(), model->parent(*this));
        return;
    }
    if (m_node)
        throw Exception(translate("ModelIndex::setRow suspicious state"));
    m_row = row;
}

bool sameModelNode(const ModelIndex& a, const ModelIndex& b) noexcept
{
    if (a.node() == b.node())
        return true;
    return a.holdsReference() && b.holdsReference() && a.node() && b.node() && a.node()->equals(*b.node());
}

bool operator==(const ModelIndex& a, const ModelIndex& b) noexcept
{
    return a.m_row == b.m_row && ((a.m_column ^ b.m_column) & ModelIndex::kColumnMask) == 0 &&
           sameModelNode(a, b);
}

} // namespace ulvo
