#pragma once
// What an editor window sees of the property it edits, in the editor's own value type, and the
// table of editor makers the window library installs. Properties and their policies build the
// binding; the window library builds the widget and keeps both in step.
#include "ulvo_property.h"
#include "ulvo_signal.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

class wxFont;

namespace ulvo::gui::wx
{
class FontSelection;
}

namespace ulvo
{

struct RealPropertyPolicy;
struct UnsignedIntPolicy;

template<class W>
struct EditedValue
{
    GuardedPtr<Property> property;
    // The property's current value; a default value once the property is gone or invalid.
    std::function<W()> read;
    // Writes when different; keeps the property alive for as long as the editor holds it.
    std::function<void(const W&)> write;
    // The same while the property lives, without keeping it alive.
    std::function<void(const W&)> writeWhileAlive;
    // Calls `changed` after every change of the property while `receiver` lives.
    std::function<void(GuardedObject* receiver, std::function<void()> changed)> watch;

    bool alive() const { return property && !property->isInvalid(); }
    bool isUniform() const { return property && property->isUniform(); }
};

// Builds the binding over a typed property P: P offers value(), setValueIfChanged, valueChanged.
template<class W, class P, class ToW, class FromW>
EditedValue<W> makeEditedValue(P& property, ToW toEditor, FromW fromEditor)
{
    EditedValue<W> edited;
    edited.property = GuardedPtr<Property>(&property);
    const GuardedPtr<P> weak(&property);
    edited.read = [weak, toEditor]() -> W
    {
        P* p = weak.get();
        return p && !p->isInvalid() ? toEditor(p->value()) : W();
    };
    const RCPtr<P> strong(&property);
    edited.write = [strong, fromEditor](const W& value) { strong->setValueIfChanged(fromEditor(value)); };
    edited.writeWhileAlive = [weak, fromEditor](const W& value)
    {
        if (P* p = weak.get())
            p->setValueIfChanged(fromEditor(value));
    };
    edited.watch = [weak](GuardedObject* receiver, std::function<void()> changed)
    {
        if (P* p = weak.get())
            p->valueChanged.connect(receiver, [changed = std::move(changed)] { changed(); });
    };
    return edited;
}

template<class W, class P>
EditedValue<W> makeEditedValue(P& property)
{
    using V = std::remove_cvref_t<decltype(property.value())>;
    return makeEditedValue<W>(
        property, [](const V& v) { return static_cast<W>(v); }, [](const W& w) { return static_cast<V>(w); });
}

struct EnumEditorItem
{
    std::int64_t value;
    // Untranslated; the editor translates it.
    String label;
};

struct UnsignedEditorOptions
{
    int base = 10;
    bool hexOption = false;
    // The largest value the property's type holds.
    std::uint64_t maximum = ~std::uint64_t{0};
    bool readOnly = false;
};

struct FolderEditorOptions
{
    String browseMessage;
    String startFolder;
    int dialogStyle = 0;
};

// What the file chooser of a file name editor asks for; empty fields keep the chooser's own.
struct FileEditorOptions
{
    String browseMessage;
    // Description and pattern pairs joined by "|".
    String wildcard;
    int dialogStyle = 0;
};

// Each maker answers null when it cannot build its editor.
struct PropertyEditorKit
{
    wxWindow* (*checkBox)(const EditedValue<bool>& edited, wxWindow* parent) = nullptr;
    wxWindow* (*comboBox)(const EditedValue<std::int64_t>& edited, const std::vector<EnumEditorItem>& items,
                          wxWindow* parent, int style) = nullptr;
    wxWindow* (*realEdit)(const EditedValue<double>& edited, const RealPropertyPolicy& policy,
                          wxWindow* parent, int style) = nullptr;
    wxWindow* (*unsignedEdit)(const EditedValue<std::uint64_t>& edited, const UnsignedEditorOptions& options,
                              wxWindow* parent, int style) = nullptr;
    wxWindow* (*signedEdit)(const EditedValue<std::int64_t>& edited, int base, wxWindow* parent,
                            int style) = nullptr;
    wxWindow* (*spinBox)(const EditedValue<std::int64_t>& edited, std::int64_t minimum, std::int64_t maximum,
                         wxWindow* parent, int style) = nullptr;
    wxWindow* (*textEdit)(const EditedValue<String>& edited, wxWindow* parent, int style) = nullptr;
    wxWindow* (*readOnlyText)(const EditedValue<String>& edited, wxWindow* parent, int style) = nullptr;
    wxWindow* (*folderEdit)(const EditedValue<String>& edited, const FolderEditorOptions& options,
                            wxWindow* parent, int style) = nullptr;
    wxWindow* (*fileEdit)(const EditedValue<String>& edited, const FileEditorOptions& options,
                          wxWindow* parent, int style) = nullptr;
    // `referenceFont` is what the selection's "default" stands for.
    wxWindow* (*fontSelector)(const EditedValue<gui::wx::FontSelection>& edited, const wxFont& referenceFont,
                              wxWindow* parent, int style) = nullptr;
};

const PropertyEditorKit& propertyEditorKit();
void setPropertyEditorKit(const PropertyEditorKit& kit);

} // namespace ulvo
