/*
 * Ties a view to a table model, shares its selection with other views of that model, and turns
 * keys into selection moves and edits. The model keeps a list of its views, which setModel and the
 * destructor keep up to date and which selection linking walks. Keys go from onKeyDown to the
 * keyboard controller, which calls back into the handlers here as its delegate. Until a model is
 * set, keys are passed on unhandled. The two increments live in the controller and are edited
 * through the properties.
 */
#include "tableedit_metamodelview.h"

#include "table_setvaluepopupwindow.h"
#include "table_setvaluetarget.h"

#include "settings_usersettings.h"

#include "ulvo_archive.h"
#include "ulvo_boundproperty.h"
#include "ulvo_propertymodel.h"
#include "ulvo_realpropertypolicy.h"
#include "ulvo_stringarg.h"

#include <wx/event.h>

#include <algorithm>

void fillEnumLabels(ulvo::EnumLabelTable<SelectionLinkMode>& table)
{
    table.add(L"Default", SelectionLinkMode::Default);
    table.add(L"Enabled", SelectionLinkMode::Enabled);
    table.add(L"Disabled", SelectionLinkMode::Disabled);
    // Falling back to Default leaves the choice to the user settings, as isLinkEnabled reads them.
    table.setFallback(SelectionLinkMode::Default);
}

namespace
{

// The combo box lists the modes in the order of their texts.
struct LinkModePolicy : ulvo::EnumPolicy<SelectionLinkMode>
{
    // The enum travels as a 64-bit integer, so one combo box maker can serve any enum type.
    template<class P>
    wxWindow* createEditor(ulvo::Model*, P& property, wxWindow* parent, int style) const
    {
        const auto make = ulvo::propertyEditorKit().comboBox;
        std::vector<ulvo::EnumEditorItem> items;
        for (const auto& [label, value] : table().labelEntries())
            items.push_back({static_cast<std::int64_t>(value), label});
        // The maker is a replaceable hook; while none is set, the property gets no editor.
        return make ? make(ulvo::makeEditedValue<std::int64_t>(property), items, parent, style) : nullptr;
    }
};

} // namespace

// The text with a placeholder is used only when the view has a title to fill it; otherwise the
// plain text stands alone.
ulvo::String viewWindowTitle(const wchar_t* plain, const wchar_t* withView, MetaModelView& view)
{
    const ulvo::String title = view.getTitle();
    if (title.empty())
        return ulvo::translate(plain);
    return ulvo::String(ulvo::translate(withView).arg(title));
}

void applyIncrement(IMetaModel& model, const MetaSelection& selection, const KbdController& keyboard,
                    int sign, int size, bool real)
{
    const double step = incrementStep(keyboard, size);
    // A real increment is added to the values directly: a step of 16 with sign -1 offsets them by
    // -16. Otherwise the step is first converted by incrementSteps and the model steps the values
    // itself.
    if (real)
        model.offsetSelection(selection, static_cast<float>(step * sign));
    else
        model.stepSelection(selection, incrementSteps(step, sign));
}

MetaModelView::MetaModelView(wxWindow* parent) : AppPanel(parent, 0, "AppPanel")
{
    m_keyboard.delegate = this;
    Bind(wxEVT_KEY_DOWN, &MetaModelView::onKeyDown, this);
}

MetaModelView::~MetaModelView()
{
    // The model's list holds plain pointers to views, so this view must leave it before it is
    // gone, or propagateSelection in another view would reach a dead object.
    if (IMetaModel* model = m_model.get())
        model->removeView(this);
    m_keyboard.delegate = nullptr;
}

// The view leaves the old model's list before the pointer is replaced. Null just detaches the
// view, and m_modelName then keeps the last name.
void MetaModelView::setModel(IMetaModel* model)
{
    if (IMetaModel* old = m_model.get())
        old->removeView(this);
    m_model = model;
    if (!model)
        return;
    model->name(m_modelName);
    model->addView(this);
}

// Default is looked up at each call, so a changed user setting takes effect without touching the
// view.
bool MetaModelView::isLinkEnabled() const
{
    if (m_linkMode == SelectionLinkMode::Default)
        return UserSettings::instance().linkSelection;
    return m_linkMode == SelectionLinkMode::Enabled;
}

void MetaModelView::propagateSelection()
{
    IMetaModel* model = m_model.get();
    if (!model || !isLinkEnabled())
        return;
    // A view may leave the list while it adopts the selection.
    const std::vector<MetaModelView*> views = model->views();
    // Linking must be on at both ends: the sender was tested above, and each receiver is tested
    // here.
    for (MetaModelView* view : views)
        if (view != this && view->isLinkEnabled())
            view->setSelection(selection());
}

void MetaModelView::setLinkMode(SelectionLinkMode mode)
{
    // Read before the mode changes, since the old state cannot be worked out afterwards.
    const bool wasEnabled = isLinkEnabled();
    m_linkMode = mode;
    IMetaModel* model = m_model.get();
    // Only a real change from off to on goes further. Moving from Default to Enabled while the
    // user setting is already on does nothing more.
    if (!model || wasEnabled || !isLinkEnabled())
        return;
    const std::vector<MetaModelView*> views = model->views();
    // The newly linked view adopts the selection of the others rather than pushing its own onto
    // them.
    for (MetaModelView* view : views)
        if (view != this && view->isLinkEnabled())
            setSelection(view->selection());
}

void MetaModelView::setSmallIncrement(double value)
{
    // Kept in the controller, from which applyIncrement gets its step; the properties panel is
    // then notified of the change.
    m_keyboard.smallIncrement = value;
    notifyPropertiesPanel(this);
}

void MetaModelView::setLargeIncrement(double value)
{
    m_keyboard.largeIncrement = value;
    notifyPropertiesPanel(this);
}

void MetaModelView::defineProperties(ulvo::PropertyModel& model)
{
    // The base class goes first, so its properties are defined before the ones added here.
    AppPanel::defineProperties(model);
    ulvo::PropertyCategory* selectionCategory = model.category(L"selection", ulvo::translate(L"Selection"));
    model.add(ulvo::makeMemberProperty(
                  ulvo::makePropertyDescription(
                      L"link_selection", ulvo::translate(L"Link Selection"),
                      ulvo::translate(L"Links the selection with views of the same object (e.g. links the "
                                      L"selection on map grid and graph views).")),
                  this, &MetaModelView::linkMode, &MetaModelView::setLinkMode, LinkModePolicy()),
              selectionCategory);
    ulvo::PropertyCategory* control = model.category(L"control", ulvo::translate(L"Control"));
    ulvo::RealPropertyPolicy small;
    small.defaultValue = 1.0;
    model.add(
        ulvo::makeMemberProperty(
            ulvo::makePropertyDescription(L"increment_small", ulvo::translate(L"Small Increment"),
                                          ulvo::translate(L"Sets the small increment / decrement value for "
                                                          L"keyboard control with '[' and ']' keys.")),
            this, &MetaModelView::smallIncrement, &MetaModelView::setSmallIncrement, small),
        control);
    ulvo::RealPropertyPolicy large;
    // The default large step equals sixteen small ones.
    large.defaultValue = 16.0;
    model.add(ulvo::makeMemberProperty(
                  ulvo::makePropertyDescription(
                      L"increment_large", ulvo::translate(L"Large Increment"),
                      ulvo::translate(L"Sets the large increment / decrement value for keyboard control with "
                                      L"Shift-'[' and Shift-']' keys.")),
                  this, &MetaModelView::largeIncrement, &MetaModelView::setLargeIncrement, large),
              control);
}

void MetaModelView::serialize(ulvo::Archive& archive)
{
    serializeCommon(archive);
}

void MetaModelView::onKeyDown(wxKeyEvent& event)
{
    if (!m_model.get())
    {
        // Skip lets wxWidgets carry on looking for another handler; without it the key would be
        // lost here.
        event.Skip();
        return;
    }
    m_keyboard.onKeyDown(event);
}

bool MetaModelView::onExtend(int dx, int dy, bool)
{
    extendSelection(dx, dy);
    return true;
}

// Weights are kept, unlike in onArrow. The result is true whatever the move did.
bool MetaModelView::onMoveCurrent(int dx, int dy, bool)
{
    moveCurrent(dx, dy);
    return true;
}

bool MetaModelView::onArrow(int dx, int dy, bool)
{
    // Cleared before the move, so that no weights from the earlier selection remain around the new
    // current cell.
    clearWeights();
    moveCurrent(dx, dy);
    return true;
}

bool MetaModelView::onExtendToEdge(int dx, int dy, bool)
{
    extendToEdge(dx, dy);
    return true;
}

bool MetaModelView::onJumpToEdge(int dx, int dy, bool)
{
    selectEdge(dx, dy);
    return true;
}

bool MetaModelView::onIncrement(int sign, int size, bool real)
{
    if (IMetaModel* model = m_model.get())
        applyIncrement(*model, selection(), m_keyboard, sign, size, real);
    // Refresh only marks the window for painting; Update paints it at once, so repeated key
    // presses show each step.
    Refresh();
    Update();
    return true;
}

// Clears the selection, not the values in the cells.
bool MetaModelView::onClear()
{
    selectNone();
    return true;
}

// False means no edit is possible: there is no model or it is not editable. With nothing selected
// the result is true, yet no popup opens and editor is left as it was.
bool MetaModelView::onBeginEdit(const ulvo::String& text, wxWindow*& editor)
{
    IMetaModel* model = m_model.get();
    if (!model || !model->isEditable())
        return false;
    const MetaSelection& cells = selection();
    if (cells.cells().isEmpty())
        return true;
    // Setting values is a separate interface from IMetaModel, so it has to be found by a cast at
    // run time.
    auto* target = dynamic_cast<tqcore::ISetValueTarget<MetaSelection>*>(model);
    // The view is the popup's parent. The model is also handed over as a guarded pointer, apart
    // from the target interface.
    auto* popup = new tqcore::SetValuePopupWindow(this, this, ulvo::GuardedPtr<ulvo::GuardedObject>(model),
                                                  target, cells, text, ulvo::translate(L"Set site value(s)"));
    popup->popup();
    popup->CentreOnParent(wxBOTH);
    // Hands the popup back to the caller as the open editor.
    editor = popup;
    return true;
}

bool MetaModelView::onNavigate(wxNavigationKeyEvent& event)
{
    // Makes this view the sender, so handlers see the navigation as starting here and not at the
    // window where the event arose.
    event.SetEventObject(this);
    return ProcessWindowEvent(event);
}

// The position is not written, so whatever the caller put there stands.
wxWindow* MetaModelView::window(wxPoint*)
{
    return this;
}
