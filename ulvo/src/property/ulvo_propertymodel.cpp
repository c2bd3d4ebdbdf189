/*
 * Presents a tree of properties to item views as rows addressed by their parent's node and a row
 * number. Queries turn an index into a node and read its property, with a neutral answer when
 * there is none. Adding a property registers the model as its listener, and clearing or destroying
 * the model undoes that first. A changed property comes back through propertyChanged, which
 * updates the enabled states before it tells anyone. Saving and loading walk the same tree.
 */
#include "ulvo_propertymodel.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_logging.h"
#include "ulvo_propertypolicies.h"

#include <atomic>

namespace ulvo
{
namespace
{

// Until the window library reads the system's, the classic light theme's.
std::atomic<std::uint32_t> g_buttonFace{0xF0F0F0};
std::atomic<std::uint32_t> g_greyText{0x6D6D6D};

enum PropertyRole : int
{
    kRoleDescription = 8,
    kRoleName = 17,
};

// A node is updated before its children, so a predicate that looks at its parent's state sees the
// new one.
void refreshEnabledBelow(const PropertyNode& node)
{
    for (const RCPtr<PropertyNode>& child : node.children())
    {
        if (Property* property = child->property())
            property->updateEnabled();
        refreshEnabledBelow(*child);
    }
}

} // namespace

PropertyNode::~PropertyNode() = default;

PropertyNode* PropertyNode::child(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_children.size()))
        return nullptr;
    return m_children[static_cast<std::size_t>(row)].get();
}

int PropertyNode::rowOf(const PropertyNode* child) const
{
    for (std::size_t i = 0; i < m_children.size(); ++i)
    {
        if (m_children[i].get() == child)
            return static_cast<int>(i);
    }
    return -1;
}

PropertyNode* PropertyNode::append(RCPtr<Property> property)
{
    m_children.emplace_back(new PropertyNode(std::move(property), this));
    return m_children.back().get();
}

// Matches by address, not by name. All direct children are compared before any subtree is entered,
// so a top-level category is found without a deeper walk.
PropertyNode* PropertyNode::findCategoryNode(const Property* category)
{
    for (const RCPtr<PropertyNode>& child : m_children)
    {
        if (child->property() == category)
            return child.get();
    }
    for (const RCPtr<PropertyNode>& child : m_children)
    {
        if (PropertyNode* found = child->findCategoryNode(category))
            return found;
    }
    return nullptr;
}

// The root holds no property and has no parent. parent() recognises the top of the tree by that
// null parent.
PropertyModel::PropertyModel() : m_root(new PropertyNode(nullptr, nullptr)) {}

PropertyModel::~PropertyModel()
{
    // A property that outlived the tree would otherwise keep a pointer to a destroyed listener.
    stopListening(*m_root);
}

// The colours are shared by all models. They are only stored here; no view is notified.
void PropertyModel::setSystemColours(std::uint32_t buttonFace, std::uint32_t greyText)
{
    g_buttonFace = buttonFace;
    g_greyText = greyText;
}

void PropertyModel::stopListening(PropertyNode& node)
{
    for (const RCPtr<PropertyNode>& child : node.children())
    {
        if (Property* property = child->property())
            property->removeListener(this);
        stopListening(*child);
    }
}

// An index carries the node of its parent, not its own, and a null node stands for the root. Row 2
// with a category's node therefore means that category's third child. The node pointer is followed
// unchecked, so an index must not be used once its node is gone.
PropertyNode* PropertyModel::nodeAt(const ModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    const auto* parent = index.node() ? static_cast<const PropertyNode*>(index.node()) : m_root.get();
    return parent->child(index.row());
}

Property* PropertyModel::propertyAt(const ModelIndex& index) const
{
    const PropertyNode* node = nodeAt(index);
    return node ? node->property() : nullptr;
}

String PropertyModel::text(const ModelIndex& index, int role) const
{
    const Property* property = propertyAt(index);
    if (!property)
        return String();
    switch (role)
    {
    case RoleText:
        if (index.column() == 0)
            return property->label();
        return index.column() == 1 ? property->valueText() : String();
    case kRoleDescription:
        return property->description();
    case kRoleName:
        return property->name();
    default:
        return String();
    }
}

// An invalid index stands for the root, so a call without an argument counts the top-level rows.
int PropertyModel::rowCount(const ModelIndex& parent) const
{
    const PropertyNode* node = parent.isValid() ? nodeAt(parent) : m_root.get();
    return node ? static_cast<int>(node->children().size()) : 0;
}

int PropertyModel::columnCount(const ModelIndex&) const
{
    return 2;
}

ItemFlags PropertyModel::flags(const ModelIndex& index) const
{
    const Property* property = propertyAt(index);
    if (!property)
        return 0;
    ItemFlags flags = ItemSelectable | ItemDefaultBit;
    if (property->isEditable())
        flags |= ItemEditable;
    if (property->isDefault())
        flags |= 0x08;
    if (property->isCategory())
        flags |= 0x10;
    return flags;
}

// The colour is written only when the answer is true; on false the caller's value stays as it was.
bool PropertyModel::roleValue(const ModelIndex& index, int role, std::uint32_t& colour) const
{
    const Property* property = propertyAt(index);
    if (!property)
        return false;
    if (role == RoleBackgroundColour && property->isCategory())
    {
        colour = g_buttonFace;
        return true;
    }
    if (role != RoleTextColour)
        return false;
    // The label greys when the property is disabled, the value when it is linked or dimmed, so one
    // cell of a row can be grey while the other is not.
    const bool grey = index.column() == 0
                          ? !property->isEnabled()
                          : index.column() == 1 && (property->isLinked() || property->isValueDimmed());
    if (grey)
        colour = g_greyText;
    return grey;
}

bool PropertyModel::hasChildren(const ModelIndex& index) const
{
    const PropertyNode* node = nodeAt(index);
    return node && !node->children().empty();
}

bool PropertyModel::mayHaveChildren(const ModelIndex&) const
{
    return true;
}

int PropertyModel::columnSpan(const ModelIndex& index) const
{
    const Property* property = propertyAt(index);
    if (!property || !property->isCategory())
        return 1;
    // A category's label covers the whole row: column 0 spans both columns and column 1 spans
    // none.
    return index.column() == 0 ? columnCount() : 0;
}

// The item at the parent index becomes the node stored in the child's index; top-level rows store
// none. The row is not checked here, and one out of range only shows as a null node in nodeAt.
ModelIndex PropertyModel::index(int row, int column, const ModelIndex& parent) const
{
    if (!parent.isValid())
        return ModelIndex(row, column);
    PropertyNode* node = nodeAt(parent);
    return node ? ModelIndex(row, column, node) : ModelIndex::invalid;
}

// The index already holds the parent's node, so only that node's row has to be found, among the
// grandparent's children. For a property inside the category at top-level row 1, the grandparent
// is the root and the answer is row 1 without a node, the same form index() gives to top-level
// rows.
ModelIndex PropertyModel::parent(const ModelIndex& index) const
{
    auto* node = static_cast<PropertyNode*>(index.node());
    if (!node || !propertyAt(index))
        return ModelIndex::invalid;
    PropertyNode* grandparent = node->parentNode();
    if (!grandparent)
        return ModelIndex::invalid;
    const int row = std::max(0, grandparent->rowOf(node));
    if (grandparent == m_root.get())
        return ModelIndex(row, index.column());
    return ModelIndex(row, index.column(), grandparent);
}

bool PropertyModel::isExpanded(const ModelIndex& index) const
{
    const Property* property = propertyAt(index);
    return property ? property->isExpanded() : true;
}

void PropertyModel::setExpanded(const ModelIndex& index, bool expanded)
{
    if (Property* property = propertyAt(index))
        property->setExpanded(expanded);
}

wxWindow* PropertyModel::createEditor(wxWindow* parent, Model&, const ModelIndex& index,
                                      const gui::wx::ModelEditorStyle&, ModelEditorHost*)
{
    Property* property = propertyAt(index);
    return property ? property->createEditor(this, parent) : nullptr;
}

void PropertyModel::releaseEditor(wxWindow* editor, Model&, const ModelIndex& index,
                                  const gui::wx::ModelEditorStyle&, ModelEditorHost*)
{
    // The index may no longer lead to a property when its editor closes; the window still has to
    // be disposed of then.
    if (Property* property = propertyAt(index))
        property->releaseEditor(this, editor);
    else
        gui::wx::destroyEditorWindowLater(editor);
}

// Only the root's direct children are searched. The label serves a new category alone, so asking
// again with another label returns the existing category unchanged.
PropertyCategory* PropertyModel::category(const String& name, const String& label)
{
    for (const RCPtr<PropertyNode>& child : m_root->children())
    {
        Property* property = child->property();
        if (property && property->name() == name)
        {
            // A property of that name that is no category does not count, and the search goes on
            // past it.
            if (auto* found = dynamic_cast<PropertyCategory*>(property))
                return found;
        }
    }
    auto* created = new PropertyCategory(name, label);
    add(created);
    return created;
}

Property* PropertyModel::add(RCPtr<Property> property)
{
    return add(std::move(property), nullptr);
}

// A category that is not in this tree falls back to the root, so the property is still added. The
// property must not be null, because the model registers itself on it.
Property* PropertyModel::add(RCPtr<Property> property, Property* category)
{
    PropertyNode* parent = category ? m_root->findCategoryNode(category) : m_root.get();
    if (!parent)
        parent = m_root.get();
    // Taken before the move, after which the smart pointer can no longer be relied on.
    Property* added = property.get();
    parent->append(std::move(property));
    added->addListener(this);
    return added;
}

Property* PropertyModel::addFieldProperty(const String& name, const String& label, String* field,
                                          const DirPolicy& policy)
{
    return add(makeFieldProperty(makePropertyDescription(name, label), field, policy));
}

Property* PropertyModel::addFieldProperty(const String& name, const String& label, bool* field,
                                          fastdelegate::FastDelegate0<void> notify,
                                          const BoolPropertyPolicy& policy, const String& description)
{
    return add(makeFieldProperty(makePropertyDescription(name, label, description), field, notify, policy));
}

void PropertyModel::clear()
{
    // Counted before the children go, because the removal message needs the old range: three rows
    // are reported as 0 to 2.
    const int count = static_cast<int>(m_root->children().size());
    if (count == 0)
        return;
    // This has to precede clearChildren, since afterwards the tree no longer leads to the
    // properties.
    stopListening(*m_root);
    m_root->clearChildren();
    emitRowsRemoved(ModelIndex::invalid, 0, count - 1);
    notifyAllChanged();
}

void PropertyModel::refreshEnabled()
{
    refreshEnabledBelow(*m_root);
}

void PropertyModel::propertyChanged(Property* property)
{
    // Code run by the update or by the signal may destroy the model, so the guard is tested before
    // each further use of it.
    const GuardedPtr<PropertyModel> self(this);
    refreshEnabled();
    if (self)
        propertyChangedSignal(property);
    if (self)
        notifyAllChanged();
}

void PropertyModel::serializeUnder(Archive& archive, const wchar_t* element)
{
    // This holds for loading too: only properties already added can be read, so the model must be
    // filled first.
    if (rowCount() == 0)
        return;
    Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(element))
        serialize(archive);
}

void PropertyModel::serializeNode(Archive& archive, PropertyNode* node)
{
    for (const RCPtr<PropertyNode>& child : node->children())
    {
        Property* property = child->property();
        if (!property)
            throw Exception("PropertyModel::serializeNode: null property");
        // Skipping a property leaves out its whole subtree as well. The test does not apply when
        // loading, since a property at its default now may have another value in the archive.
        if (!archive.isLoading() && !property->isStored())
            continue;
        serializeChild(archive, *child);
    }
}

void PropertyModel::serializeChild(Archive& archive, PropertyNode& child)
{
    Property& property = *child.property();
    const std::wstring name = property.name().ToStdWstring();
    const bool entered = archive.enterChild(name.c_str());
    Archive::LeaveChildGuard leave(archive);
    // When the element cannot be entered, the property and everything below it are passed over.
    if (!entered)
        return;
    // A failure while saving goes on to the caller, unlike one while loading, which is logged.
    if (!archive.isLoading())
    {
        property.serialize(archive);
        serializeNode(archive, &child);
        return;
    }
    // One value that does not read must not keep the rest of the file from loading.
    try
    {
        property.serialize(archive);
    }
    catch (const std::exception& exception)
    {
        if (logging::Logger* logger = logging::logger())
            logger->write(logging::Level::Warning,
                          "Property \"" + property.name() + "\" not loaded: ", fromUtf8(exception.what()));
    }
    // Reached after a failed read as well, so the children load even if their parent's own value
    // did not.
    serializeNode(archive, &child);
}

} // namespace ulvo
