#pragma once
// One named, observable, editable value that a view, gauge or dialog publishes so that a generic
// property grid can show and edit it, and that an archive can save under its name. Only pointers
// to windows and renderers pass here: editors and drawing belong to the window library.
#include "ulvo_exception.h"
#include "ulvo_guarded.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"
#include "ulvo_variant.h"

#include <cstddef>
#include <functional>
#include <vector>

class wxWindow;

namespace ulvo
{

class Archive;
class Model;
class Property;
class PropertyCategory;

namespace gui::wx
{
class IGridCellRenderer;
struct GridCellRenderInfo;
} // namespace gui::wx

// A conversion a property cannot make.
class PropertyError : public Exception
{
public:
    explicit PropertyError(const String& message) : Exception(message) {}
};

// Never owns the property it listens to, and is not owned by it.
class PropertyListener
{
public:
    virtual void propertyChanged(Property* property) = 0;

protected:
    ~PropertyListener() = default;
};

// What the grid asks an editor for.
struct PropertyEditorParams
{
    Model* model = nullptr;
    wxWindow* parent = nullptr;
    // A borderless editor inside a grid cell.
    bool gridCell = false;
};

// Window styles the editors are made with.
enum : int
{
    kPropertyEditorCellStyle = 0x200000,
    kPropertyEditorWindowStyle = 0x10000000,
};

class Property : public RefCountedGuardedObject
{
public:
    Property() = default;
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    ~Property() override;

    virtual PropertyCategory* asCategory() { return nullptr; }
    // Also the key the value is archived under.
    virtual const String& name() const = 0;
    virtual const String& label() const = 0;
    virtual const String& description() const = 0;
    virtual String valueText() const = 0;
    virtual void setValue(const String& text) = 0;
    virtual Variant valueVariant() const = 0;
    virtual void setValueVariant(const Variant& value) = 0;
    // Shown as a check box; asked without converting, as some values have no Variant form.
    virtual bool isTruthValue() const { return false; }
    // Null when the property has no editor.
    virtual wxWindow* createEditor(Model* model, wxWindow* parent) = 0;
    virtual wxWindow* createEditor(const PropertyEditorParams& params);
    // Destroys the editor later, on the GUI thread.
    virtual void releaseEditor(Model* model, wxWindow* editor);
    virtual void drawValue(gui::wx::IGridCellRenderer& renderer, gui::wx::GridCellRenderInfo& info);
    // The width of the cell that shows the value whole as drawValue draws it; 0 where the cell
    // shows its text alone, which the renderer measures.
    virtual int valueCellWidth(gui::wx::GridCellRenderInfo&) { return 0; }
    virtual bool isDefault() const = 0;
    // Whether a saved model writes the property.
    virtual bool isStored() const { return !isDefault(); }
    virtual bool isEditable() const { return true; }
    virtual bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled) { m_enabled = enabled; }
    virtual bool isExpanded() const { return false; }
    virtual void setExpanded(bool) {}
    virtual bool isCategory() const { return false; }
    virtual bool isLinked() const { return false; }
    virtual bool isValueDimmed() const { return false; }
    virtual void setLinked(bool) {}
    virtual bool hasLinkSource() const { return false; }
    virtual bool relink();
    virtual void notifyValueChanged() {}
    virtual bool isInvalid() const { return false; }
    virtual void invalidate() = 0;
    virtual void serialize(Archive& archive);
    // Stands for the same property of several objects.
    virtual bool isMulti() const { return false; }
    // False while the objects behind a multi-object property disagree.
    virtual bool isUniform() const { return true; }
    virtual bool hasSameValue(const Property& other) const;
    // Null unless the property's type can stand for several objects.
    virtual RCPtr<Property> createMulti(const RCPtr<Property>* items, std::size_t count);
    virtual bool isMarked() const { return m_marked; }
    virtual void setMarked(bool marked);
    // True when the predicate changed the enabled state.
    virtual bool updateEnabled();

    void notifyListeners();
    void addListener(PropertyListener* listener);
    void removeListener(PropertyListener* listener);
    void setEnabledWhen(std::function<bool()> predicate) { m_enabledWhen = std::move(predicate); }

private:
    void pruneListeners();

    bool m_notifying = false;
    // Entries removed during a walk are nulled and pruned by the outermost walk.
    std::vector<PropertyListener*> m_listeners;
    bool m_marked = true;
    bool m_enabled = true;
    std::function<bool()> m_enabledWhen;
};

// A group heading of a property tree.
class PropertyCategory : public Property
{
public:
    PropertyCategory(const String& name, const String& label) : m_name(name), m_label(label) {}
    ~PropertyCategory() override;

    PropertyCategory* asCategory() override { return this; }
    const String& name() const override { return m_name; }
    const String& label() const override { return m_label; }
    const String& description() const override;
    String valueText() const override { return String(); }
    void setValue(const String&) override {}
    Variant valueVariant() const override { return Variant(); }
    void setValueVariant(const Variant&) override {}
    wxWindow* createEditor(Model*, wxWindow*) override { return nullptr; }
    using Property::createEditor;
    void releaseEditor(Model*, wxWindow*) override {}
    bool isDefault() const override { return true; }
    bool isStored() const override { return m_stored; }
    bool isEditable() const override { return false; }
    bool isExpanded() const override { return m_expanded; }
    void setExpanded(bool expanded) override { m_expanded = expanded; }
    bool isCategory() const override { return true; }
    void invalidate() override {}

    // A category that is not stored is skipped with its subtree when the model is saved.
    void clearStored() { m_stored = false; }

private:
    String m_name;
    String m_label;
    bool m_expanded = true;
    bool m_stored = true;
};

// Forwards to a target property while it lives, and answers as an empty category after.
class PropertyWeakProxy : public PropertyCategory
{
public:
    PropertyWeakProxy(const String& name, const String& label, Property* target, bool actsAsCategory);
    ~PropertyWeakProxy() override;

    PropertyCategory* asCategory() override { return m_actsAsCategory ? this : nullptr; }
    const String& name() const override;
    const String& label() const override;
    const String& description() const override;
    String valueText() const override;
    void setValue(const String& text) override;
    wxWindow* createEditor(Model* model, wxWindow* parent) override;
    wxWindow* createEditor(const PropertyEditorParams& params) override;
    void releaseEditor(Model* model, wxWindow* editor) override;
    void drawValue(gui::wx::IGridCellRenderer& renderer, gui::wx::GridCellRenderInfo& info) override;
    int valueCellWidth(gui::wx::GridCellRenderInfo& info) override;
    bool isDefault() const override;
    bool isStored() const override;
    bool isEditable() const override;
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
    bool isExpanded() const override;
    void setExpanded(bool expanded) override;
    bool isCategory() const override { return m_actsAsCategory; }
    bool isLinked() const override;
    void setLinked(bool linked) override;
    bool hasLinkSource() const override;
    void notifyValueChanged() override;
    bool isInvalid() const override { return !m_target; }
    void invalidate() override { m_target.reset(); }
    void serialize(Archive& archive) override;

private:
    GuardedPtr<Property> m_target;
    bool m_actsAsCategory;
};

// How the window library draws a cell's default content and disposes of editors; installed by
// it, so that properties link without windows.
using PropertyCellDrawer = void (*)(gui::wx::IGridCellRenderer& renderer, gui::wx::GridCellRenderInfo& info);
void setPropertyCellDrawer(PropertyCellDrawer drawer);
void drawDefaultPropertyCell(gui::wx::IGridCellRenderer& renderer, gui::wx::GridCellRenderInfo& info);
// Destroys an editor window at once, for editors whose property is gone.
using EditorWindowDestroyer = void (*)(wxWindow* editor);
void setEditorWindowDestroyer(EditorWindowDestroyer destroyer);

} // namespace ulvo
