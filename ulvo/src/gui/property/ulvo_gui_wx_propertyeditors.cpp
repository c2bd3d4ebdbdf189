/*
 * Builds the editor windows in which property values are shown and changed, and registers them as
 * a kit of plain functions. Each create function makes a control, fills it from the binding and
 * then links it: followProperty carries changes of the property to the control, and for most
 * editors propertySetter carries the user's input back. Filling comes before the write link, so
 * that merely opening an editor stores nothing. Where the edited objects disagree, many editors
 * show "{Multiple}" in place of a value. installPropertyEditors has to run before a policy can get
 * an editor from the kit.
 */
#include "ulvo_gui_wx_propertyeditors.h"

#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_dirbrowseedit.h"
#include "ulvo_gui_wx_fieldeditors.h"
#include "ulvo_gui_wx_filebrowseedit.h"
#include "ulvo_gui_wx_fontselector.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_gui_wx_knobedit.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_realpropertyeditortarget.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_gui_wx_uinteditwithhexoption.h"
#include "ulvo_gui_wx_validator.h"
#include "ulvo_propertyexception.h"
#include "ulvo_propertymodel.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <cmath>
#include <cstdint>

namespace ulvo::gui::wx
{
namespace
{

// What an updater keeps of the binding: never the strong write half, which would make the
// property's own signal keep the property alive.
template<class W>
struct EditedView
{
    // Becomes null when the property dies, so a view may outlive it; test alive before calling
    // read.
    GuardedPtr<Property> property;
    std::function<W()> read;

    explicit EditedView(const EditedValue<W>& edited) : property(edited.property), read(edited.read) {}
    bool alive() const { return property && !property->isInvalid(); }
    bool isUniform() const { return property && property->isUniform(); }
};

// Calls `update` with the view after every change of the property, while editor and property live.
template<class W, class Editor, class Update>
void followProperty(const EditedValue<W>& edited, Editor* editor, Update update)
{
    // Weak as well, so that a change arriving after the window is gone finds null and is dropped.
    const GuardedPtr<Editor> weakEditor(editor);
    edited.watch(editor,
                 [weakEditor, view = EditedView<W>(edited), update]
                 {
                     if (Editor* target = weakEditor.get(); target && view.alive())
                         update(*target, view);
                 });
}

// Editor to property; a read-only property takes nothing.
template<class W>
auto propertySetter(const EditedValue<W>& edited)
{
    // Copies the whole binding, write half included, into the closure that the control's signal
    // holds. Both tests run at each commit and not once at creation, because a property may become
    // invalid or read-only while its editor is open. The cast fits the control's type to the
    // property's, such as a SpinBox's int to std::int64_t.
    return [edited](const auto& value)
    {
        if (edited.alive() && edited.property->isEditable())
            edited.write(static_cast<W>(value));
    };
}

bool isCellStyle(int style)
{
    // Compares with the full mask, since sharing just some of the cell style's flags is not
    // enough.
    return (style & kPropertyEditorCellStyle) == kPropertyEditorCellStyle;
}

wxWindow* createCheckBox(const EditedValue<bool>& edited, wxWindow* parent)
{
    // wxCHK_3STATE is needed to display the undetermined state. As wxCHK_ALLOW_3RD_STATE_FOR_USER
    // is not given, the user can't click the box into that state, so a click yields a definite
    // bool.
    auto* box = new CheckBox(parent, edited.property->label(), wxCHK_3STATE);
    if (edited.isUniform())
        box->SetValue(edited.read());
    else
        box->Set3StateValue(wxCHK_UNDETERMINED);
    followProperty(edited, box,
                   [](CheckBox& target, const EditedView<bool>& view)
                   {
                       if (view.isUniform())
                           target.SetValue(view.read());
                       else
                           target.Set3StateValue(wxCHK_UNDETERMINED);
                   });
    box->clicked.connect(box, propertySetter(edited));
    return box;
}

using EnumEditorCombo = DataBoundComboBox<std::int64_t>;

void showComboValue(EnumEditorCombo& combo, bool uniform, std::int64_t value)
{
    if (!uniform)
    {
        // In the mixed state no entry is selected and the hint fills the empty field; the value
        // argument is ignored.
        combo.SetSelection(-1);
        combo.setHint(translate("{Multiple}"));
        return;
    }
    combo.selectValue(value);
}

wxWindow* createComboBox(const EditedValue<std::int64_t>& edited, const std::vector<EnumEditorItem>& items,
                         wxWindow* parent, int style)
{
    // Read-only concerns the text field: the user can pick an entry but not type one, so the value
    // written back is that of a listed item.
    auto* combo = new EnumEditorCombo(parent, style | wxCB_READONLY);
    for (const EnumEditorItem& item : items)
        combo->Append(translate(item.label), item.value);
    showComboValue(*combo, edited.isUniform(), edited.read());
    followProperty(edited, combo,
                   [](EnumEditorCombo& target, const EditedView<std::int64_t>& view)
                   { showComboValue(target, view.isUniform(), view.read()); });
    combo->dataChanged.connect(combo, propertySetter(edited));
    return combo;
}

wxWindow* createKnobEdit(const EditedValue<double>& edited, const RealPropertyPolicy& policy,
                         wxWindow* parent, int style)
{
    auto* knob = new SpinKnobEdit(parent, style);
    // The knob gets the binding and the policy through this model, which is why no propertySetter
    // is connected below.
    knob->setValueModel(new RealPropertyEditorTarget(edited, policy));
    // The validator re-applies the text, which would end the mixed state.
    knob->setValidator(new DoubleValidator());
    // Has to stay after setValidator; set earlier, the mixed display would be lost.
    if (!edited.isUniform())
        knob->edit()->showMultiple();
    followProperty(edited, knob,
                   [](SpinKnobEdit& target, const EditedView<double>& view)
                   {
                       if (view.isUniform())
                           target.SetValue(view.read());
                       else
                           target.edit()->showMultiple();
                   });
    return knob;
}

wxWindow* createRealEdit(const EditedValue<double>& edited, const RealPropertyPolicy& policy,
                         wxWindow* parent, int style)
{
    // A knob range other than 0 selects the knob, which works from the same binding and policy.
    if (policy.knobRange != 0)
        return createKnobEdit(edited, policy, parent, style);
    const double value = edited.read();
    auto* edit = new DoubleEdit(parent, value, style | wxTE_PROCESS_ENTER);
    edit->setAllowEmpty(policy.emptyAllowed);
    edit->setFormatter(policy.formatter);
    edit->setPrecision(policy.decimals);
    // The constructor saw the value before empty input was allowed and before the formatter and
    // precision were set, so a NaN is set once more under the final settings.
    if (std::isnan(value))
        edit->SetValue(value);
    if (!edited.isUniform())
        edit->showMultiple();
    edit->valueChanged.connect(edit, propertySetter(edited));
    edit->updateMargins();
    followProperty(edited, edit,
                   [](DoubleEdit& target, const EditedView<double>& view)
                   {
                       // Shows the text the property itself gives, not a number formatted by the
                       // edit.
                       if (view.isUniform())
                           target.setText(view.property->valueText());
                       else
                           target.showMultiple();
                   });
    return edit;
}

// The validator refuses what the property's type would cut off.
void limitUnsignedEdit(TextEdit& edit, std::uint64_t maximum)
{
    // An edit with another type of validator, or with none, gets no limit. With a maximum of 255,
    // as for an 8-bit property, 256 is refused and not stored as 0.
    if (auto* validator = dynamic_cast<UIntValidator*>(edit.validator().get()))
        validator->maximum = maximum;
}

wxWindow* createHexOptionEdit(const EditedValue<std::uint64_t>& edited, const UnsignedEditorOptions& options,
                              wxWindow* parent, int style)
{
    auto* edit = new UIntEditWithHexOption(parent, edited.read(), style);
    // The validator belongs to the inner text edit, so the limit goes there, while the connection
    // below is to the outer control.
    limitUnsignedEdit(edit->edit(), options.maximum);
    edit->valueChanged.connect(edit, propertySetter(edited));
    followProperty(edited, edit,
                   [](UIntEditWithHexOption& target, const EditedView<std::uint64_t>& view)
                   {
                       if (view.isUniform())
                           target.SetValue(view.read());
                       else
                           target.showMultiple();
                   });
    return edit;
}

// The integer edits share their cell margins, "{Multiple}" and the binding both ways.
template<class Edit, class T>
Edit* bindNumberEdit(Edit* edit, const EditedValue<T>& edited, int style)
{
    if (isCellStyle(style))
        edit->updateMargins();
    if (!edited.isUniform())
        edit->showMultiple();
    // Selects the whole text so that the first key typed replaces the old value.
    edit->SelectAll();
    edit->valueChanged.connect(edit, propertySetter(edited));
    followProperty(edited, edit,
                   [](Edit& target, const EditedView<T>& view)
                   {
                       if (view.isUniform())
                           target.SetValue(view.read());
                       else
                           target.showMultiple();
                   });
    return edit;
}

wxWindow* createUnsignedEdit(const EditedValue<std::uint64_t>& edited, const UnsignedEditorOptions& options,
                             wxWindow* parent, int style)
{
    // The hex variant takes just the maximum from the options; base has no effect there.
    if (options.hexOption)
        return createHexOptionEdit(edited, options, parent, style);
    auto* edit = new UIntEdit(parent, edited.read(), options.base, style);
    limitUnsignedEdit(*edit, options.maximum);
    return bindNumberEdit(edit, edited, style);
}

wxWindow* createSignedEdit(const EditedValue<std::int64_t>& edited, int base, wxWindow* parent, int style)
{
    return bindNumberEdit(new IntEdit(parent, edited.read(), base, style), edited, style);
}

// In a grid cell the spin box sits in a borderless panel that supplies the margin; elsewhere it is
// returned bare. SpinBox works in int, so the limits and the value have to fit one.
wxWindow* createSpinBox(const EditedValue<std::int64_t>& edited, std::int64_t minimum, std::int64_t maximum,
                        wxWindow* parent, int style)
{
    const bool inCell = isCellStyle(style);
    wxWindow* host = parent;
    Panel* panel = nullptr;
    if (inCell)
    {
        panel = new Panel(parent, wxBORDER_NONE | wxTAB_TRAVERSAL);
        panel->SetName("panel");
        // The window colour lets the 2 pixel margin at the left and top blend with the field.
        panel->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        host = panel;
    }
    auto* spin = new SpinBox(host, static_cast<int>(minimum), static_cast<int>(maximum),
                             static_cast<int>(edited.read()), inCell ? 0 : style);
    spin->valueChanged.connect(spin, propertySetter(edited));
    followProperty(edited, spin,
                   [](SpinBox& target, const EditedView<std::int64_t>& view)
                   { target.SetValue(static_cast<int>(view.read())); });
    if (!panel)
        return spin;
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(spin, 1, wxLEFT | wxTOP, 2);
    panel->SetSizer(row);
    // The panel is the editor as far as the caller is concerned; destroying it destroys the spin
    // box too, as its child.
    return panel;
}

void showText(TextEdit& edit, const EditedView<String>& view)
{
    if (!view.isUniform())
    {
        // showMultiple is kept for edits that take input; a read-only one gets the word as plain
        // text, since nothing is committed from it.
        if (edit.IsEditable())
            edit.showMultiple();
        else
            edit.setText(translate("{Multiple}"));
        return;
    }
    // A commit from this edit comes back here as a change of the property. With equal text nothing
    // is touched, so caret and selection stay; if the property altered the text while storing it,
    // the stored form replaces what was typed.
    const String text = view.property->valueText();
    if (text == edit.text())
        return;
    edit.setText(text);
    if (edit.IsEditable())
        edit.SelectAll();
}

// Sets up just the direction from property to edit; createTextEdit adds the way back and
// createReadOnlyText leaves it out.
TextEdit* createBoundTextEdit(const EditedValue<String>& edited, wxWindow* parent, int style)
{
    auto* edit = new TextEdit(parent, edited.read(), style);
    if (!edited.isUniform())
        edit->showMultiple();
    followProperty(edited, edit,
                   [](TextEdit& target, const EditedView<String>& view) { showText(target, view); });
    return edit;
}

wxWindow* createTextEdit(const EditedValue<String>& edited, wxWindow* parent, int style)
{
    TextEdit* edit = createBoundTextEdit(edited, parent, style);
    edit->valueChanged.connect(edit, propertySetter(edited));
    return edit;
}

wxWindow* createReadOnlyText(const EditedValue<String>& edited, wxWindow* parent, int style)
{
    TextEdit* edit = createBoundTextEdit(edited, parent, style | wxTE_READONLY);
    // Replaces what showMultiple displayed in createBoundTextEdit, so that the first display
    // matches the one showText later gives a read-only edit.
    if (!edited.isUniform())
        edit->setText(translate("{Multiple}"));
    return edit;
}

// The committed text goes through the property's own text conversion.
wxWindow* createFolderEdit(const EditedValue<String>& edited, const FolderEditorOptions& options,
                           wxWindow* parent, int)
{
    auto* edit = new DirBrowseEdit(parent, "...");
    edit->setMessage(options.browseMessage);
    edit->setDefaultPath(options.startFolder);
    edit->setDialogStyle(options.dialogStyle);
    edit->setValue(edited.read());
    followProperty(edited, edit,
                   [](DirBrowseEdit& target, const EditedView<String>& view)
                   { target.setValue(view.property->valueText()); });
    // The handler goes to the property itself and not to edited.write, because setValue takes the
    // text to convert. The strong reference keeps the object in memory while the connection lasts,
    // so isInvalid can still be asked after other owners have let go.
    const RCPtr<Property> strong(edited.property.get());
    edit->edit()->valueChanged.connect(edit,
                                       [strong](const String& text)
                                       {
                                           if (!strong->isInvalid())
                                               strong->setValue(text);
                                       });
    return edit;
}

wxWindow* createFileEdit(const EditedValue<String>& edited, const FileEditorOptions& options,
                         wxWindow* parent, int)
{
    auto* edit = new FileBrowseEdit(parent);
    // Texts left empty, or a style of 0, keep the control's own defaults; a style of 0 therefore
    // can't be requested through the options.
    if (!options.browseMessage.empty())
        edit->setMessage(options.browseMessage);
    if (!options.wildcard.empty())
        edit->setWildcard(options.wildcard);
    if (options.dialogStyle != 0)
        edit->setDialogStyle(options.dialogStyle);
    edit->setPath(edited.read());
    followProperty(edited, edit,
                   [](FileBrowseEdit& target, const EditedView<String>& view)
                   { target.setPath(view.property->valueText()); });
    edit->pathChanged.connect(edit, propertySetter(edited));
    return edit;
}

// The selector's display is read-only, so disagreeing objects show "{Multiple}" as its text.
void showFontSelection(FontSelector& selector, const EditedView<FontSelection>& view)
{
    if (view.isUniform())
        selector.setSelection(view.read());
    else
        selector.display()->setText(translate("{Multiple}"));
}

wxWindow* createFontSelector(const EditedValue<FontSelection>& edited, const wxFont& referenceFont,
                             wxWindow* parent, int style)
{
    auto* selector = new FontSelector(parent, translate("Pick Font"), edited.read(), referenceFont, style);
    // The constructor was already given a value to show, so just the mixed state needs another
    // display; it uses the same function as later changes.
    if (!edited.isUniform())
        showFontSelection(*selector, EditedView<FontSelection>(edited));
    followProperty(edited, selector, &showFontSelection);
    selector->changed.connect(selector, propertySetter(edited));
    return selector;
}

// Adapts the renderer's member call to the plain function that setPropertyCellDrawer is given.
void drawDefaultCell(IGridCellRenderer& renderer, GridCellRenderInfo& info)
{
    renderer.drawDefault(info);
}

void destroyEditorNow(wxWindow* editor)
{
    // For a child window Destroy deletes at once and does not wait for idle time, so the caller
    // must not still be inside a handler of that editor.
    editor->Destroy();
}

// While the GUI runs the message goes to an error box (or becomes the pending message while
// boxes are suppressed); otherwise it is left to the program log.
bool showPropertyError(const String& message)
{
    // wxTheApp is null in a program without a wx application object, so it is tested before the
    // main loop is asked about.
    if (!wxTheApp || !wxTheApp->IsMainLoopRunning())
        return false;
    msgbox::AppErrorBox(message);
    return true;
}

} // namespace

// Call it once wxWidgets is up, since it reads system colours, and before the first editor is
// wanted: while fontSelector is empty, for example, FontPropertyPolicy::createEditor returns null.
void installPropertyEditors()
{
    installEditorWindowDisposer();
    PropertyEditorKit kit;
    kit.checkBox = &createCheckBox;
    kit.comboBox = &createComboBox;
    kit.realEdit = &createRealEdit;
    kit.unsignedEdit = &createUnsignedEdit;
    kit.signedEdit = &createSignedEdit;
    kit.spinBox = &createSpinBox;
    kit.textEdit = &createTextEdit;
    kit.readOnlyText = &createReadOnlyText;
    kit.folderEdit = &createFolderEdit;
    kit.fileEdit = &createFileEdit;
    kit.fontSelector = &createFontSelector;
    setPropertyEditorKit(kit);
    setPropertyCellDrawer(&drawDefaultCell);
    setEditorWindowDestroyer(&destroyEditorNow);
    setPropertyExceptionShower(&showPropertyError);
    // The colours are read at the time of this call, so a later theme change is not picked up
    // here. GetRGB packs them as 0xBBGGRR: pure red is 0x0000FF.
    PropertyModel::setSystemColours(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE).GetRGB(),
                                    wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT).GetRGB());
}

} // namespace ulvo::gui::wx
