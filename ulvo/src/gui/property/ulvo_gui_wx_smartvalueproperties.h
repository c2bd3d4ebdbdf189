#pragma once
// Properties that publish a smart colour or a smart gradient owned by the object whose setting it
// is: the grid draws the value as a swatch and edits it with the colour or gradient picker. Both
// are one design over two value types; linking goes through the smart values themselves, so a
// linked target follows its source without the property doing anything.
#include "ulvo_smartcolour.h"
#include "ulvo_smartgradient.h"
#include "ulvo_valueproperty.h"

namespace ulvo
{

namespace gui::wx
{
class ColourPicker;
class GradientPicker;
} // namespace gui::wx

template<class Value>
struct SmartPropertyTraits;

template<>
struct SmartPropertyTraits<gui::wx::SmartColour>
{
    using Picker = gui::wx::ColourPicker;
    static const wchar_t* className() { return L"SmartColourProperty"; }
    static String valueText(const gui::wx::SmartColour& value);
    // The source's stored colour becomes the target's default source, which it then follows.
    static void follow(gui::wx::SmartColour& target, gui::wx::SmartColour& source);
    static bool hasValue(const gui::wx::SmartColour& value);
    static Picker* createPicker(wxWindow* parent);
    static void load(Picker& picker, const gui::wx::SmartColour& value);
    static gui::wx::SmartColour picked(const Picker& picker);
    static Signal<const gui::wx::SmartColour&>& changed(Picker& picker);
    static void drawCell(gui::wx::GridCellRenderInfo& info, const gui::wx::SmartColour& value);
    static int cellWidth(gui::wx::GridCellRenderInfo& info, const gui::wx::SmartColour& value);
};

template<>
struct SmartPropertyTraits<gui::wx::SmartGradient>
{
    using Picker = gui::wx::GradientPicker;
    static const wchar_t* className() { return L"SmartGradientProperty"; }
    static String valueText(const gui::wx::SmartGradient& value);
    // The target takes the source's gradient as it is now, and that becomes its default.
    static void follow(gui::wx::SmartGradient& target, gui::wx::SmartGradient& source);
    static bool hasValue(const gui::wx::SmartGradient& value);
    static Picker* createPicker(wxWindow* parent);
    static void load(Picker& picker, const gui::wx::SmartGradient& value);
    static gui::wx::SmartGradient picked(const Picker& picker);
    static Signal<const gui::wx::SmartGradient&>& changed(Picker& picker);
    static void drawCell(gui::wx::GridCellRenderInfo& info, const gui::wx::SmartGradient& value);
    static int cellWidth(gui::wx::GridCellRenderInfo& info, const gui::wx::SmartGradient& value);
};

template<class Value>
class SmartValueProperty : public TPropertyBase<Value>
{
public:
    using Traits = SmartPropertyTraits<Value>;

    // Does not own the target, which must outlive every editor of the property. An empty
    // description becomes the label.
    SmartValueProperty(const String& name, const String& label, Value* target,
                       const String& description = String());

    const Value& value() const override;
    const Value& storedValue() const override { return *m_target; }
    // Assigns without notifying.
    void setTypedValue(const Value& value) override;
    void setLinkSource(TPropertyBase<Value>* source) override;

    String valueText() const override { return Traits::valueText(value()); }
    Variant valueVariant() const override { return Variant(valueText()); }
    // Neither has a text form that reads back: both throw InternalException.
    void setValue(const String& text) override;
    void setValueVariant(const Variant& value) override;
    bool isDefault() const override;
    // The target returns to its default; the link flag stays.
    bool relink() override;

    // One picker per value type is shared by the editors; a second editor open at the same time
    // gets a picker of its own.
    wxWindow* createEditor(Model* model, wxWindow* parent) override;
    using TPropertyBase<Value>::createEditor;
    void releaseEditor(Model* model, wxWindow* editor) override;
    void drawValue(gui::wx::IGridCellRenderer& renderer, gui::wx::GridCellRenderInfo& info) override;
    int valueCellWidth(gui::wx::GridCellRenderInfo& info) override;
    // The target inside the child element "value"; without one, loading links the property.
    void serialize(Archive& archive) override;

    Value* target() const { return m_target; }

    // Whether the shared picker of the value type is with an editor now.
    static bool sharedPickerInUse();

private:
    using Picker = typename Traits::Picker;

    void connectPicker(Picker& picker, Model* model, bool shared);
    // Runs for every pick; the target is written also when the property is gone.
    static void takePicked(Picker& picker, Value& target, const GuardedPtr<SmartValueProperty>& property);

    Value* m_target;
};

using SmartColourProperty = SmartValueProperty<gui::wx::SmartColour>;
using SmartGradientProperty = SmartValueProperty<gui::wx::SmartGradient>;

extern template class SmartValueProperty<gui::wx::SmartColour>;
extern template class SmartValueProperty<gui::wx::SmartGradient>;

} // namespace ulvo
