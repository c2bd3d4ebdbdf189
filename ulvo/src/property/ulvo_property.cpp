/*
 * Supplies the default behaviour of properties: notifying listeners, saving the value as text, and
 * a proxy that forwards to a target it does not keep alive. The listener list may change while it
 * is being walked, so removal and pruning depend on whether a walk is running. The proxy tests its
 * guarded pointer before forwarding and falls back to its own category state once the target is
 * gone. Default drawing goes through a hook that may be null.
 */
#include "ulvo_property.h"

#include "ulvo_archive.h"
#include "ulvo_modeleditor.h"
#include "ulvo_valuescope.h"

#include <algorithm>
#include <atomic>

namespace ulvo
{
namespace
{

std::atomic<PropertyCellDrawer> g_cellDrawer{nullptr};
std::atomic<EditorWindowDestroyer> g_editorDestroyer{nullptr};

const String& emptyText()
{
    static const String empty;
    return empty;
}

} // namespace

void setPropertyCellDrawer(PropertyCellDrawer drawer)
{
    g_cellDrawer = drawer;
}

void drawDefaultPropertyCell(gui::wx::IGridCellRenderer& renderer, gui::wx::GridCellRenderInfo& info)
{
    // One load into a local, so the pointer tested is the pointer called even if another thread
    // replaces it. Without a drawer nothing is drawn.
    if (const PropertyCellDrawer drawer = g_cellDrawer)
        drawer(renderer, info);
}

void setEditorWindowDestroyer(EditorWindowDestroyer destroyer)
{
    g_editorDestroyer = destroyer;
}

Property::~Property() = default;

wxWindow* Property::createEditor(const PropertyEditorParams& params)
{
    return createEditor(params.model, params.parent);
}

void Property::releaseEditor(Model*, wxWindow* editor)
{
    gui::wx::destroyEditorWindowLater(editor);
}

void Property::drawValue(gui::wx::IGridCellRenderer& renderer, gui::wx::GridCellRenderInfo& info)
{
    drawDefaultPropertyCell(renderer, info);
}

bool Property::relink()
{
    // The result is asked for afterwards because setLinked() does nothing in this class; a
    // property without link support answers false.
    setLinked(true);
    return isLinked();
}

void Property::serialize(Archive& archive)
{
    if (!archive.isLoading())
    {
        String text = valueText();
        archive.namedValue(L"value", text);
        return;
    }
    String text;
    const bool present = archive.namedValue(L"value", text);
    setValue(text);
    // Comes last, so the presence of the entry decides the link whatever setValue() did to it: a
    // found value unlinks, a missing one links.
    setLinked(!present);
}

bool Property::hasSameValue(const Property& other) const
{
    // Compares the shown text, so 0.121 and 0.122 count as the same where both appear as 0.12.
    return valueText() == other.valueText();
}

RCPtr<Property> Property::createMulti(const RCPtr<Property>*, std::size_t)
{
    return nullptr;
}

void Property::setMarked(bool marked)
{
    m_marked = marked;
    notifyListeners();
}

bool Property::updateEnabled()
{
    if (!m_enabledWhen)
        return false;
    const bool enabled = m_enabledWhen();
    if (enabled == isEnabled())
        return false;
    setEnabled(enabled);
    return true;
}

void Property::notifyListeners()
{
    {
        const FlagScope scope(m_notifying);
        // Indexes, not iterators: a listener may add others, which go to the end.
        for (std::size_t i = 0; i < m_listeners.size(); ++i)
        {
            if (PropertyListener* listener = m_listeners[i])
                listener->propertyChanged(this);
        }
        // A listener may cause another notification of this property. That inner walk finds the
        // flag already set and leaves here, since pruning would shift the entries under the outer
        // walk's index.
        if (!!scope.previous())
            return;
    }
    pruneListeners();
}

void Property::pruneListeners()
{
    std::erase(m_listeners, nullptr);
}

void Property::addListener(PropertyListener* listener)
{
    // A listener removed and added again during a walk goes to the end and is called in that same
    // walk, as the size is read at each step.
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Property::removeListener(PropertyListener* listener)
{
    // Erasing during a walk would skip a listener: with A, B, C, if A removes itself at index 0, B
    // moves to 0 and the walk continues at 1 with C.
    if (m_notifying)
        std::replace(m_listeners.begin(), m_listeners.end(), listener,
                     static_cast<PropertyListener*>(nullptr));
    else
        std::erase(m_listeners, listener);
}

PropertyCategory::~PropertyCategory() = default;

const String& PropertyCategory::description() const
{
    return emptyText();
}

PropertyWeakProxy::PropertyWeakProxy(const String& name, const String& label, Property* target,
                                     bool actsAsCategory)
    : PropertyCategory(name, label), m_target(target), m_actsAsCategory(actsAsCategory)
{
}

PropertyWeakProxy::~PropertyWeakProxy()
{
    m_target.reset();
}

const String& PropertyWeakProxy::name() const
{
    return m_target ? m_target->name() : PropertyCategory::name();
}

const String& PropertyWeakProxy::label() const
{
    return m_target ? m_target->label() : PropertyCategory::label();
}

const String& PropertyWeakProxy::description() const
{
    return m_target ? m_target->description() : PropertyCategory::description();
}

String PropertyWeakProxy::valueText() const
{
    return m_target ? m_target->valueText() : String();
}

void PropertyWeakProxy::setValue(const String& text)
{
    if (m_target)
        m_target->setValue(text);
}

wxWindow* PropertyWeakProxy::createEditor(Model* model, wxWindow* parent)
{
    return m_target ? m_target->createEditor(model, parent) : nullptr;
}

wxWindow* PropertyWeakProxy::createEditor(const PropertyEditorParams& params)
{
    return m_target ? m_target->createEditor(params) : nullptr;
}

void PropertyWeakProxy::releaseEditor(Model* model, wxWindow* editor)
{
    // The target disposes of its own editors. Once it is gone the hook must do it, because the
    // category's releaseEditor() does nothing and would leave the window behind.
    if (m_target)
        m_target->releaseEditor(model, editor);
    else if (const EditorWindowDestroyer destroyer = g_editorDestroyer; destroyer && editor)
        destroyer(editor);
}

void PropertyWeakProxy::drawValue(gui::wx::IGridCellRenderer& renderer, gui::wx::GridCellRenderInfo& info)
{
    if (m_target)
        m_target->drawValue(renderer, info);
    else
        drawDefaultPropertyCell(renderer, info);
}

int PropertyWeakProxy::valueCellWidth(gui::wx::GridCellRenderInfo& info)
{
    return m_target ? m_target->valueCellWidth(info) : 0;
}

bool PropertyWeakProxy::isDefault() const
{
    return m_target ? m_target->isDefault() : true;
}

bool PropertyWeakProxy::isStored() const
{
    return m_target ? m_target->isStored() : PropertyCategory::isStored();
}

bool PropertyWeakProxy::isEditable() const
{
    return m_target ? m_target->isEditable() : false;
}

bool PropertyWeakProxy::isEnabled() const
{
    return m_target ? m_target->isEnabled() : Property::isEnabled();
}

void PropertyWeakProxy::setEnabled(bool enabled)
{
    if (m_target)
        m_target->setEnabled(enabled);
    else
        Property::setEnabled(enabled);
}

bool PropertyWeakProxy::isExpanded() const
{
    // Acting as a category, the proxy keeps its own state, so two headings for one target open and
    // close separately.
    return m_target && !m_actsAsCategory ? m_target->isExpanded() : PropertyCategory::isExpanded();
}

void PropertyWeakProxy::setExpanded(bool expanded)
{
    if (m_target && !m_actsAsCategory)
        m_target->setExpanded(expanded);
    else
        PropertyCategory::setExpanded(expanded);
}

bool PropertyWeakProxy::isLinked() const
{
    return m_target && m_target->isLinked();
}

void PropertyWeakProxy::setLinked(bool linked)
{
    if (m_target)
        m_target->setLinked(linked);
}

bool PropertyWeakProxy::hasLinkSource() const
{
    return m_target && m_target->hasLinkSource();
}

void PropertyWeakProxy::notifyValueChanged()
{
    if (m_target)
        m_target->notifyValueChanged();
}

void PropertyWeakProxy::serialize(Archive& archive)
{
    // Without a target, a category proxy still handles an entry: it saves an empty text, and
    // loaded text is dropped by setValue(). Another proxy leaves the archive untouched.
    if (m_target)
        m_target->serialize(archive);
    else if (m_actsAsCategory)
        Property::serialize(archive);
}

} // namespace ulvo
