#include "ulvo_modelproxytree.h"

#include <algorithm>

namespace ulvo
{

namespace
{

// Ancestors of a source item, outermost first, without the item itself.
std::vector<ModelIndex> treeProxyAncestors(const Model& source, const ModelIndex& item)
{
    std::vector<ModelIndex> chain;
    for (ModelIndex above = source.parent(item); above.isValid(); above = source.parent(above))
        chain.push_back(above);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Flags bit of an item that does not indent its children.
constexpr ItemFlags kTreeProxyNoIndent = 0x10;

} // namespace

ModelProxyTree::Node* ModelProxyTree::Node::child(int childRow) const
{
    const auto found =
        std::lower_bound(children.begin(), children.end(), childRow,
                         [](const std::unique_ptr<Node>& node, int r) { return node->row() < r; });
    return found != children.end() && (*found)->row() == childRow ? found->get() : nullptr;
}

ModelProxyTree::Node& ModelProxyTree::Node::addChild(const ModelIndex& childIndex)
{
    const auto place =
        std::lower_bound(children.begin(), children.end(), childIndex.row(),
                         [](const std::unique_ptr<Node>& node, int r) { return node->row() < r; });
    auto node = std::make_unique<Node>();
    node->index = childIndex;
    return **children.insert(place, std::move(node));
}

int ModelProxyTree::Node::countBefore(int childRow) const
{
    int count = 0;
    for (const auto& node : children)
    {
        if (node->row() >= childRow)
            break;
        count += node->visibleCount;
    }
    return count;
}

ModelProxyTree::ModelProxyTree() = default;

ModelProxyTree::~ModelProxyTree() = default;

int ModelProxyTree::rowCount(const ModelIndex&) const
{
    return sourceModel() ? m_root.visibleCount : 0;
}

ModelIndex ModelProxyTree::parent(const ModelIndex&) const
{
    return ModelIndex::invalid;
}

ModelProxyTree::RowLocation ModelProxyTree::locate(int row) const
{
    if (row == m_cachedRow)
        return m_cachedLocation;
    const Node* node = &m_root;
    int rest = row;
    for (;;)
    {
        int passed = 0;
        const Node* inside = nullptr;
        for (const auto& child : node->children)
        {
            const int position = passed + child->row();
            if (position >= rest)
                break;
            if (position + child->visibleCount >= rest)
            {
                inside = child.get();
                rest -= position + 1;
                break;
            }
            passed += child->visibleCount;
        }
        if (!inside)
        {
            m_cachedRow = row;
            m_cachedLocation = {const_cast<Node*>(node), rest - passed};
            return m_cachedLocation;
        }
        node = inside;
    }
}

ModelIndex ModelProxyTree::mapToSource(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    if (!source || index.row() < 0 || index.row() >= m_root.visibleCount)
        return ModelIndex::invalid;
    const RowLocation location = locate(index.row());
    return source->index(location.sourceRow, index.column(), location.node->index);
}

ModelIndex ModelProxyTree::mapFromSource(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    if (!source || !index.isValid())
        return ModelIndex::invalid;
    const Node* node = &m_root;
    int position = 0;
    for (const ModelIndex& ancestor : treeProxyAncestors(*source, index))
    {
        position += ancestor.row() + node->countBefore(ancestor.row());
        node = node->child(ancestor.row());
        if (!node || !node->expanded)
            return ModelIndex::invalid;
        ++position;
    }
    position += index.row() + node->countBefore(index.row());
    return ModelIndex(position, index.column());
}

ModelProxyTree::Node* ModelProxyTree::nodeOf(const Model& source, const ModelIndex& item) const
{
    if (!item.isValid())
        return const_cast<Node*>(&m_root);
    Node* node = const_cast<Node*>(&m_root);
    for (const ModelIndex& ancestor : treeProxyAncestors(source, item))
        if (!(node = node->child(ancestor.row())))
            return nullptr;
    return node->child(item.row());
}

int ModelProxyTree::firstChildRow(const Node& node) const
{
    if (&node == &m_root)
        return 0;
    if (!node.expanded)
        return -1;
    const ModelIndex shown = mapFromSource(node.index);
    return shown.isValid() ? shown.row() + 1 : -1;
}

ModelProxyTree::Node* ModelProxyTree::nodeOfProxyRow(const ModelIndex& index) const
{
    if (!sourceModel() || index.row() < 0 || index.row() >= m_root.visibleCount)
        return nullptr;
    const RowLocation location = locate(index.row());
    return location.node->child(location.sourceRow);
}

bool ModelProxyTree::isMarked(const ModelIndex& index) const
{
    const Node* node = nodeOfProxyRow(index);
    return node && node->expanded;
}

void ModelProxyTree::clearNodes()
{
    m_root.children.clear();
    m_root.visibleCount = 0;
    m_cachedRow = -1;
}

void ModelProxyTree::recount()
{
    const bool wasUpdating = m_updating;
    m_updating = true;
    if (const Model* source = sourceModel())
    {
        m_cachedRow = -1;
        countVisible(*source, m_root);
    }
    else
    {
        clearNodes();
    }
    m_updating = wasUpdating;
}

int ModelProxyTree::countVisible(const Model& source, Node& node)
{
    int count = source.rowCount(node.index);
    for (const auto& child : node.children)
        count += child->expanded ? countVisible(source, *child) : (child->visibleCount = 0);
    node.visibleCount = count;
    return count;
}

bool ModelProxyTree::expandItem(const ModelIndex& index)
{
    Model* source = sourceModel();
    const ModelIndex item = mapToSource(index);
    if (!source || !item.isValid() || !source->mayHaveChildren(item))
        return false;
    const RowLocation location = locate(index.row());
    Node* node = location.node->child(location.sourceRow);
    if (!node)
        node = &location.node->addChild(source->index(location.sourceRow, 0, location.node->index));
    if (node->expanded)
        return false;
    node->expanded = true;
    source->setExpanded(item, true);
    return true;
}

bool ModelProxyTree::expand(const ModelIndex& index)
{
    if (!expandItem(index))
        return false;
    recount();
    notifyAllChanged();
    return true;
}

bool ModelProxyTree::collapse(const ModelIndex& index)
{
    Model* source = sourceModel();
    const ModelIndex item = mapToSource(index);
    if (!source || !item.isValid() || !source->mayHaveChildren(item))
        return false;
    Node* node = nodeOfProxyRow(index);
    if (!node || !node->expanded)
        return false;
    source->setExpanded(item, false);
    node->expanded = false;
    recount();
    notifyAllChanged();
    return true;
}

void ModelProxyTree::setItemExpanded(const ModelIndex& index, bool expanded)
{
    if (expanded)
        expand(index);
    else
        collapse(index);
}

void ModelProxyTree::toggleExpanded(const ModelIndex& index)
{
    Model* source = sourceModel();
    const ModelIndex item = mapToSource(index);
    if (!source || !item.isValid() || !source->hasChildren(item))
        return;
    const RowLocation location = locate(index.row());
    Node* node = location.node->child(location.sourceRow);
    if (!node)
        node = &location.node->addChild(source->index(location.sourceRow, 0, location.node->index));
    node->expanded = !node->expanded;
    source->setExpanded(item, node->expanded);
    recount();
    notifyAllChanged();
}

bool ModelProxyTree::expandAllBelow(Model& source, Node& node)
{
    bool changed = false;
    const int rows = source.rowCount(node.index);
    for (int row = 0; row < rows; ++row)
    {
        const ModelIndex item = source.index(row, 0, node.index);
        if (!source.mayHaveChildren(item))
            continue;
        Node* child = node.child(row);
        if (!child)
            child = &node.addChild(item);
        if (!child->expanded)
        {
            child->expanded = true;
            source.setExpanded(item, true);
            changed = true;
        }
        changed = expandAllBelow(source, *child) || changed;
    }
    return changed;
}

// Deepest first, as walking the visible rows upwards would.
bool ModelProxyTree::collapseAllBelow(Model& source, Node& node)
{
    bool changed = false;
    for (auto& child : node.children)
    {
        if (!child->expanded)
            continue;
        collapseAllBelow(source, *child);
        child->expanded = false;
        source.setExpanded(child->index, false);
        changed = true;
    }
    return changed;
}

void ModelProxyTree::expandAll(bool expand)
{
    Model* source = sourceModel();
    if (!source)
        return;
    const bool changed = expand ? expandAllBelow(*source, m_root) : collapseAllBelow(*source, m_root);
    if (!changed)
        return;
    recount();
    notifyAllChanged();
}

void ModelProxyTree::reveal(const ModelIndex& rootIndex)
{
    const Model* source = sourceModel();
    if (!source)
        return;
    const ModelIndex item = source->mapFromRoot(rootIndex);
    if (!item.isValid())
        return;
    for (const ModelIndex& ancestor : treeProxyAncestors(*source, item))
    {
        const ModelIndex shown = mapFromSource(ancestor);
        if (shown.isValid())
            expand(shown);
    }
}

int ModelProxyTree::depth(const ModelIndex& index) const
{
    const Model* source = sourceModel();
    const ModelIndex item = mapToSource(index);
    if (!source || !item.isValid())
        return 0;
    int levels = 0;
    for (ModelIndex above = source->parent(item); above.isValid(); above = source->parent(above))
        if (!(source->flags(above) & kTreeProxyNoIndent))
            ++levels;
    return levels;
}

bool ModelProxyTree::restoreExpansion(Model& source, Node& parent, int row)
{
    const ModelIndex item = source.index(row, 0, parent.index);
    if (!source.mayHaveChildren(item))
        return false;
    Node* node = parent.child(row);
    if (!source.isExpanded(item))
    {
        if (!node || !node->expanded)
            return false;
        node->expanded = false;
        source.setExpanded(item, false);
        return true;
    }
    if (!node)
        node = &parent.addChild(item);
    bool changed = !node->expanded;
    node->expanded = true;
    const int rows = source.rowCount(item);
    for (int childRow = 0; childRow < rows; ++childRow)
        changed = restoreExpansion(source, *node, childRow) || changed;
    return changed;
}

bool ModelProxyTree::restoreExpansionOf(Model& source, const ModelIndex& item)
{
    Node* parent = nodeOf(source, source.parent(item));
    return parent && restoreExpansion(source, *parent, item.row());
}

void ModelProxyTree::rebuild()
{
    clearNodes();
    Model* source = sourceModel();
    if (!source)
        return;
    const int rows = source->rowCount(ModelIndex::invalid);
    for (int row = 0; row < rows; ++row)
        restoreExpansion(*source, m_root, row);
    recount();
}

bool ModelProxyTree::moveItems(int placement, const ModelIndex& target, const ModelSelection& items,
                               ModelSelection* moved)
{
    ModelSelection movedHere;
    if (!ModelProxy::moveItems(placement, target, items, &movedHere))
        return false;
    const ModelSelection movedInSource = mapSelectionToSource(movedHere);
    bool changed = false;
    if (Model* source = sourceModel())
        for (const ModelIndex& item : movedInSource)
            changed = restoreExpansionOf(*source, item) || changed;
    if (changed)
    {
        recount();
        notifyAllChanged();
    }
    if (moved)
        *moved = mapSelectionFromSource(movedInSource);
    return true;
}

void ModelProxyTree::moveChildren(const Model& source, Node& node, int fromRow, int delta)
{
    for (const auto& child : node.children)
        if (child->row() >= fromRow)
            child->index = source.index(child->row() + delta, 0, node.index);
}

void ModelProxyTree::onSourceRowsInserted(const ModelIndex& parent, int first, int last)
{
    Model* source = sourceModel();
    Node* node = source && !m_updating ? nodeOf(*source, parent) : nullptr;
    if (!node)
        return;
    moveChildren(*source, *node, first, last - first + 1);
    recount();
    const int start = firstChildRow(*node);
    if (start < 0)
    {
        // Rows under a collapsed item show nothing new; what the source remembers of the item
        // itself may have changed.
        if (node != &m_root && mapFromSource(parent).isValid() && restoreExpansionOf(*source, parent))
        {
            recount();
            notifyAllChanged();
        }
        return;
    }
    emitRowsInserted(ModelIndex::invalid, start + first + node->countBefore(first),
                     start + last + node->countBefore(last));
    if (node != &m_root)
        return;
    bool changed = false;
    for (int row = last; row >= first; --row)
        changed = restoreExpansion(*source, *node, row) || changed;
    if (changed)
    {
        recount();
        notifyAllChanged();
    }
}

void ModelProxyTree::onSourceRowsRemoved(const ModelIndex& parent, int first, int last)
{
    const Model* source = sourceModel();
    Node* node = source && !m_updating ? nodeOf(*source, parent) : nullptr;
    if (!node)
        return;
    // Positions as they were, before the node tree follows the source.
    const int start = firstChildRow(*node);
    const Node* lastNode = node->child(last);
    const int firstRow = start + first + node->countBefore(first);
    const int lastRow = start + last + node->countBefore(last) + (lastNode ? lastNode->visibleCount : 0);
    auto& children = node->children;
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [first, last](const std::unique_ptr<Node>& child)
                                  { return child->row() >= first && child->row() <= last; }),
                   children.end());
    moveChildren(*source, *node, last + 1, first - last - 1);
    recount();
    if (start >= 0)
        emitRowsRemoved(ModelIndex::invalid, firstRow, lastRow);
}

void ModelProxyTree::onSourceColumnsInserted(const ModelIndex&, int first, int last)
{
    emitColumnsInserted(ModelIndex::invalid, first, last);
}

void ModelProxyTree::onSourceColumnsRemoved(const ModelIndex&, int first, int last)
{
    emitColumnsRemoved(ModelIndex::invalid, first, last);
}

void ModelProxyTree::onSourceReset()
{
    rebuild();
    reset();
    notifyAllChanged();
}

void ModelProxyTree::onSourceItemsChanged(const ModelSelection& items, const Model* origin)
{
    recount();
    ModelProxy::onSourceItemsChanged(items, origin);
}

void ModelProxyTree::sourceModelChanged(Model* newSource)
{
    rebuild();
    ModelProxy::sourceModelChanged(newSource);
}

} // namespace ulvo
