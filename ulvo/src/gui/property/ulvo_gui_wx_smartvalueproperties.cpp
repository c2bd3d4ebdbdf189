#include "ulvo_gui_wx_smartvalueproperties.h"

#include "ulvo_archive.h"
#include "ulvo_coloursources.h"
#include "ulvo_gui_wx_colourcellrenderers.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_gradientpicker.h"
#include "ulvo_model.h"
#include "ulvo_modeleditor.h"

#include <wx/app.h>
#include <wx/weakref.h>

namespace ulvo
{

using gui::wx::SmartColour;
using gui::wx::SmartGradient;

namespace
{

// The value's swatch before its text, as the grid shows it.
RCPtr<gui::wx::ColourGridCellRenderer> swatchRenderer(const SmartColour& value)
{
    const bool has = SmartPropertyTraits<SmartColour>::hasValue(value);
    const gui::wx::Colour colour = value.colour();
    return RCPtr<gui::wx::ColourGridCellRenderer>(new gui::wx::ColourGridCellRenderer(
        [has, colour](gui::wx::GridCellRenderInfo&, gui::wx::Colour& out, bool& hasColour)
        {
            out = colour;
            hasColour = has;
        }));
}

RCPtr<gui::wx::GradientGridCellRenderer> stripRenderer(const SmartGradient& value)
{
    const bool has = SmartPropertyTraits<SmartGradient>::hasValue(value);
    const gui::wx::Gradient gradient = value.gradient();
    return RCPtr<gui::wx::GradientGridCellRenderer>(new gui::wx::GradientGridCellRenderer(
        [has, gradient](gui::wx::GridCellRenderInfo&, gui::wx::Gradient& out, bool& hasGradient)
        {
            out = gradient;
            hasGradient = has;
        }));
}

} // namespace

String SmartPropertyTraits<SmartColour>::valueText(const SmartColour& value)
{
    String text;
    value.getReferenceText(text);
    return text;
}

void SmartPropertyTraits<SmartColour>::follow(SmartColour& target, SmartColour& source)
{
    target.setDefaultSource(&source);
    target.resetToDefault();
}

bool SmartPropertyTraits<SmartColour>::hasValue(const SmartColour& value)
{
    return value.source() != gui::wx::invalidColourSource();
}

gui::wx::ColourPicker* SmartPropertyTraits<SmartColour>::createPicker(wxWindow* parent)
{
    return new gui::wx::ColourPicker(parent, kPropertyEditorCellStyle);
}

void SmartPropertyTraits<SmartColour>::load(gui::wx::ColourPicker& picker, const SmartColour& value)
{
    picker.setColour(value);
}

SmartColour SmartPropertyTraits<SmartColour>::picked(const gui::wx::ColourPicker& picker)
{
    return picker.colour();
}

Signal<const SmartColour&>& SmartPropertyTraits<SmartColour>::changed(gui::wx::ColourPicker& picker)
{
    return picker.colourChanged;
}

void SmartPropertyTraits<SmartColour>::drawCell(gui::wx::GridCellRenderInfo& info, const SmartColour& value)
{
    swatchRenderer(value)->draw(info, info.dc, info.cellRect);
}

int SmartPropertyTraits<SmartColour>::cellWidth(gui::wx::GridCellRenderInfo& info, const SmartColour& value)
{
    return swatchRenderer(value)->bestSize(info).x;
}

String SmartPropertyTraits<SmartGradient>::valueText(const SmartGradient& value)
{
    String text;
    value.sourceName(text);
    return text;
}

void SmartPropertyTraits<SmartGradient>::follow(SmartGradient& target, SmartGradient& source)
{
    target = source;
    target.makeCurrentDefault();
}

bool SmartPropertyTraits<SmartGradient>::hasValue(const SmartGradient& value)
{
    return value.source() != gui::wx::invalidGradientSource();
}

gui::wx::GradientPicker* SmartPropertyTraits<SmartGradient>::createPicker(wxWindow* parent)
{
    return new gui::wx::GradientPicker(parent, kPropertyEditorCellStyle);
}

void SmartPropertyTraits<SmartGradient>::load(gui::wx::GradientPicker& picker, const SmartGradient& value)
{
    picker.setGradient(value);
}

SmartGradient SmartPropertyTraits<SmartGradient>::picked(const gui::wx::GradientPicker& picker)
{
    return picker.gradient();
}

Signal<const SmartGradient&>& SmartPropertyTraits<SmartGradient>::changed(gui::wx::GradientPicker& picker)
{
    return picker.gradientChanged;
}

void SmartPropertyTraits<SmartGradient>::drawCell(gui::wx::GridCellRenderInfo& info,
                                                  const SmartGradient& value)
{
    stripRenderer(value)->draw(info, info.dc, info.cellRect);
}

int SmartPropertyTraits<SmartGradient>::cellWidth(gui::wx::GridCellRenderInfo& info,
                                                  const SmartGradient& value)
{
    return stripRenderer(value)->bestSize(info).x;
}

namespace
{

// The picker that editors of one value type share, and the connection of its change signal to
// the property it edits now.
template<class Picker>
struct SharedPicker
{
    // Also empty once a parent took the picker down with it.
    wxWeakRef<Picker> picker;
    bool inUse = false;
    GuardedPtr<BasicSignal> signal;
    GuardedPtr<BasicSlot> slot;

    static SharedPicker& instance()
    {
        static SharedPicker shared;
        return shared;
    }
    void cut()
    {
        if (signal && slot)
            signal->disconnect(slot.get());
        signal = nullptr;
        slot = nullptr;
    }
    void store(const SignalConnectionTemporary& connection)
    {
        signal = connection.signal;
        slot = connection.slot;
    }
};

void moveEditorTo(wxWindow& editor, wxWindow* parent)
{
    if (parent && editor.GetParent() != parent)
        editor.Reparent(parent);
}

} // namespace

template<class Value>
SmartValueProperty<Value>::SmartValueProperty(const String& name, const String& label, Value* target,
                                              const String& description)
    : TPropertyBase<Value>(name, label, description.empty() ? label : description), m_target(target)
{
}

template<class Value>
const Value& SmartValueProperty<Value>::value() const
{
    return this->isLinked() ? this->linkSource()->value() : *m_target;
}

template<class Value>
void SmartValueProperty<Value>::setTypedValue(const Value& value)
{
    if (&value != m_target)
        *m_target = value;
}

template<class Value>
void SmartValueProperty<Value>::setLinkSource(TPropertyBase<Value>* source)
{
    TPropertyBase<Value>::setLinkSource(source);
    // The stored value of a smart property is its target, which it does not hold as const.
    if (source)
        Traits::follow(*m_target, const_cast<Value&>(source->storedValue()));
}

template<class Value>
void SmartValueProperty<Value>::setValue(const String&)
{
    throw InternalException(String(Traits::className()) + L"::setValue not expected");
}

template<class Value>
void SmartValueProperty<Value>::setValueVariant(const Variant&)
{
    throw InternalException(String(Traits::className()) + L"::setValueVariant not expected");
}

template<class Value>
bool SmartValueProperty<Value>::isDefault() const
{
    return this->isLinked() || m_target->isDefault();
}

template<class Value>
bool SmartValueProperty<Value>::relink()
{
    m_target->resetToDefault();
    return true;
}

template<class Value>
bool SmartValueProperty<Value>::sharedPickerInUse()
{
    return SharedPicker<Picker>::instance().inUse;
}

template<class Value>
void SmartValueProperty<Value>::takePicked(Picker& picker, Value& target,
                                           const GuardedPtr<SmartValueProperty>& property)
{
    try
    {
        target = Traits::picked(picker);
    }
    catch (const gui::wx::CircularReferenceError&)
    {
        const SignalBlocker quiet(Traits::changed(picker));
        Traits::load(picker, target);
        return;
    }
    SmartValueProperty* const self = property.get();
    if (!self)
        return;
    if (target.isDefault())
        self->setLinked(true);
    else if (self->isLinked())
        self->setLinked(false);
    else
        self->notifyValueChanged();
}

template<class Value>
void SmartValueProperty<Value>::connectPicker(Picker& picker, Model* model, bool shared)
{
    SharedPicker<Picker>& state = SharedPicker<Picker>::instance();
    // The previous property's link goes before the new value is loaded, which would otherwise be
    // written into the previous target.
    if (shared)
        state.cut();
    Traits::load(picker, *m_target);
    const SignalConnectionTemporary connection = Traits::changed(picker).connect(
        [window = &picker, target = m_target, property = GuardedPtr<SmartValueProperty>(this)](const Value&)
        { takePicked(*window, *target, property); });
    if (shared)
        state.store(connection);
    if (model)
    {
        const GuardedPtr<Model> weakModel(model);
        Traits::changed(picker).connect(model,
                                        [weakModel](const Value&)
                                        {
                                            if (Model* shown = weakModel.get())
                                                shown->notifyAllChanged();
                                        });
    }
}

template<class Value>
wxWindow* SmartValueProperty<Value>::createEditor(Model* model, wxWindow* parent)
{
    SharedPicker<Picker>& state = SharedPicker<Picker>::instance();
    // A parent that went without releasing its editor took the shared picker with it.
    if (!state.picker)
        state.inUse = false;
    const bool shared = !state.inUse;
    Picker* picker = nullptr;
    try
    {
        if (shared)
        {
            if (!state.picker)
                state.picker = Traits::createPicker(parent);
            picker = state.picker.get();
            moveEditorTo(*picker, parent);
            state.inUse = true;
        }
        else
            picker = Traits::createPicker(parent);
        connectPicker(*picker, model, shared);
        if (shared)
            picker->Show();
    }
    catch (...)
    {
        if (shared)
            state.inUse = false;
        else if (picker)
            picker->Destroy();
        throw;
    }
    return picker;
}

template<class Value>
void SmartValueProperty<Value>::releaseEditor(Model* model, wxWindow* editor)
{
    SharedPicker<Picker>& state = SharedPicker<Picker>::instance();
    if (!editor || editor != state.picker.get())
    {
        gui::wx::destroyEditorWindowLater(editor);
        return;
    }
    Picker& picker = *state.picker;
    picker.Hide();
    moveEditorTo(picker, wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    state.cut();
    if (model)
        Traits::changed(picker).disconnectReceiver(model);
    state.inUse = false;
}

template<class Value>
void SmartValueProperty<Value>::drawValue(gui::wx::IGridCellRenderer&, gui::wx::GridCellRenderInfo& info)
{
    Traits::drawCell(info, value());
}

template<class Value>
int SmartValueProperty<Value>::valueCellWidth(gui::wx::GridCellRenderInfo& info)
{
    return Traits::cellWidth(info, value());
}

template<class Value>
void SmartValueProperty<Value>::serialize(Archive& archive)
{
    const Archive::LeaveChildGuard leave(archive);
    if (archive.enterChild(L"value"))
    {
        m_target->serialize(archive);
        if (!archive.isLoading())
            return;
        if (this->isLinked())
            this->setLinked(false);
        else
            this->notifyValueChanged();
    }
    else if (archive.isLoading())
        this->setLinked(true);
}

template class SmartValueProperty<SmartColour>;
template class SmartValueProperty<SmartGradient>;

} // namespace ulvo
