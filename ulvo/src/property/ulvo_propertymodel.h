#pragma once
// A tree of properties as a two-column item model (label, value), the editor factory a grid asks
// for value editors, and a listener of every property it holds: a change of any property
// re-evaluates every enabled predicate, is published once and refreshes every view. It also
// saves and loads its properties as a tree of elements named after them.
#include "ulvo_fastdelegate.h"
#include "ulvo_model.h"
#include "ulvo_modeleditor.h"
#include "ulvo_property.h"
#include "ulvo_signal.h"

#include <vector>

namespace ulvo
{

class Archive;
struct BoolPropertyPolicy;
struct DirPolicy;

class PropertyNode : public ModelIndexNode
{
public:
    PropertyNode(RCPtr<Property> property, PropertyNode* parent)
        : m_property(std::move(property)), m_parent(parent)
    {
    }
    ~PropertyNode() override;

    Property* property() const { return m_property.get(); }
    PropertyNode* parentNode() const { return m_parent; }
    const std::vector<RCPtr<PropertyNode>>& children() const { return m_children; }
    // Null for a row outside the children.
    PropertyNode* child(int row) const;
    int rowOf(const PropertyNode* child) const;
    PropertyNode* append(RCPtr<Property> property);
    void clearChildren() { m_children.clear(); }

    // The direct children first, then each child's subtree in turn.
    PropertyNode* findCategoryNode(const Property* category);

private:
    RCPtr<Property> m_property;
    PropertyNode* m_parent;
    std::vector<RCPtr<PropertyNode>> m_children;
};

class PropertyModel : public Model, public gui::wx::ModelEditorFactory, public PropertyListener
{
public:
    PropertyModel();
    ~PropertyModel() override;

    String text(const ModelIndex& index, int role) const override;
    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    ItemFlags flags(const ModelIndex& index) const override;
    bool roleValue(const ModelIndex& index, int role, std::uint32_t& colour) const override;
    bool hasChildren(const ModelIndex& index) const override;
    bool mayHaveChildren(const ModelIndex& index) const override;
    int columnSpan(const ModelIndex& index) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex parent(const ModelIndex& index) const override;
    bool isExpanded(const ModelIndex& index) const override;
    void setExpanded(const ModelIndex& index, bool expanded) override;

    wxWindow* createEditor(wxWindow* parent, Model& model, const ModelIndex& index,
                           const gui::wx::ModelEditorStyle& style, ModelEditorHost* host) override;
    void releaseEditor(wxWindow* editor, Model& model, const ModelIndex& index,
                       const gui::wx::ModelEditorStyle& style, ModelEditorHost* host) override;

    // The top-level category of that name, made when there is none.
    PropertyCategory* category(const String& name, const String& label);
    Property* add(RCPtr<Property> property);
    // Under the category's node; under the root for a null category.
    Property* add(RCPtr<Property> property, Property* category);
    void clear();
    // Properties bound to fields, added under the root.
    Property* addFieldProperty(const String& name, const String& label, String* field,
                               const DirPolicy& policy);
    // The owner is told of every change through `notify`.
    Property* addFieldProperty(const String& name, const String& label, bool* field,
                               fastdelegate::FastDelegate0<void> notify, const BoolPropertyPolicy& policy,
                               const String& description);
    // Saves or loads the subtree under a node; the whole model is the root's.
    void serializeNode(Archive& archive, PropertyNode* node);
    void serialize(Archive& archive) { serializeNode(archive, m_root.get()); }
    // The whole model inside the child element `element`; an empty model touches nothing.
    void serializeUnder(Archive& archive, const wchar_t* element);

    PropertyNode* root() const { return m_root.get(); }
    PropertyNode* nodeAt(const ModelIndex& index) const;
    Property* propertyAt(const ModelIndex& index) const;
    // Re-evaluates every enabled predicate, in pre-order.
    void refreshEnabled();

    void propertyChanged(Property* property) override;

    // Once for every change of a property of the tree, after the enabled states.
    Signal<Property*> propertyChangedSignal;

    // The colours the model gives categories and greyed texts (0xAABBGGRR); set by the window
    // library from the system colours.
    static void setSystemColours(std::uint32_t buttonFace, std::uint32_t greyText);

private:
    void stopListening(PropertyNode& node);
    void serializeChild(Archive& archive, PropertyNode& child);

    RCPtr<PropertyNode> m_root;
};

} // namespace ulvo
