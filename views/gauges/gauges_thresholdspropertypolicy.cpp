/*
 * Connects a thresholds property to archives and to its dialog. Bands have no text or variant
 * form, so those conversions throw and storage goes through archiveValue. The editor is a fixed
 * label with a button, whose click opens the dialog on the property's value and writes the result
 * back after OK.
 */
#include "gauges_thresholdspropertypolicy.h"

#include "gauges_thresholdseditor.h"

#include "ulvo_archive.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_buttonedit.h"

#include <wx/app.h>

namespace ryn
{

GaugeThresholdsPropertyPolicy::GaugeThresholdsPropertyPolicy(int persistence, int editorStyle,
                                                             const ulvo::String& text)
    : displayText(ulvo::translate(text))
{
    this->persistence = persistence;
    this->editorStyle = editorStyle;
}

std::optional<GaugeThresholds> GaugeThresholdsPropertyPolicy::parse(const ulvo::String&) const
{
    throw ulvo::PropertyError(ulvo::translate(L"GaugeThresholds can't convert from string"));
}

ulvo::Variant GaugeThresholdsPropertyPolicy::toVariant(const GaugeThresholds&) const
{
    throw ulvo::PropertyError(ulvo::translate(L"GaugeThresholds can't convert to variant"));
}

std::optional<GaugeThresholds> GaugeThresholdsPropertyPolicy::fromVariant(const ulvo::Variant&) const
{
    throw ulvo::PropertyError(ulvo::translate(L"GaugeThresholds can't convert from variant"));
}

void GaugeThresholdsPropertyPolicy::archiveValue(ulvo::Archive& archive, GaugeThresholds& value) const
{
    // Loading starts from a fresh value, so nothing of the old one survives where the archive has
    // no entry.
    if (archive.isLoading())
        value = GaugeThresholds();
    value.serialize(archive);
}

wxWindow* GaugeThresholdsPropertyPolicy::createButtonEditor(GaugeThresholdsProperty& property,
                                                            wxWindow* parent, int style) const
{
    auto* edit = new ulvo::gui::wx::ButtonEdit(parent, displayText, L"...", style);
    // The text only names the bands; they are edited in the dialog alone.
    edit->edit()->SetEditable(false);
    edit->button()->clicked.connect(edit, PopupEditor(property));
    return edit;
}

void GaugeThresholdsPropertyPolicy::PopupEditor::operator()() const
{
    // The button can be pressed after the property has gone, hence the guarded pointer.
    GaugeThresholdsProperty* property = m_property.get();
    if (!property || property->isInvalid())
        return;
    // Events run while the dialog is open and may release the property elsewhere; this reference
    // keeps it alive to the end.
    const ulvo::RCPtr<ulvo::Property> keep(property);
    // The dialog too may be destroyed during its modal loop, so it is tested again before its
    // bands are read and before Destroy.
    ulvo::GuardedPtr<GaugeThresholdsEditor> dialog(new GaugeThresholdsEditor(wxTheApp->GetTopWindow()));
    dialog->setThresholds(property->value());
    if (dialog->ShowModal() == wxID_OK && dialog)
    {
        // Edited values carry default state colours.
        GaugeThresholds edited;
        dialog->thresholds(edited);
        // Asked after the dialog closes, so a property that became read-only meanwhile is left
        // alone.
        if (property->isEditable())
            property->setValueIfChanged(edited);
    }
    if (GaugeThresholdsEditor* still = dialog.get())
        still->Destroy();
}

} // namespace ryn
