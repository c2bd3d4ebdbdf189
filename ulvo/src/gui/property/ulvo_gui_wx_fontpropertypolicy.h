#pragma once
// The value policy of font choices. A font has no text that reads back, so its text and Variant
// forms only describe it, and it is archived in the font selection's own form.
#include "ulvo_gui_wx_fontselection.h"
#include "ulvo_propertypolicies.h"

#include <wx/font.h>

#include <optional>

namespace ulvo::gui::wx
{

struct FontPropertyPolicy : PropertyPolicyBase
{
    using Value = FontSelection;
    // What the selection's "default" stands for, in its text and in the selector.
    wxFont referenceFont;

    String valueText(const FontSelection& value) const { return value.describe(referenceFont); }
    // Both throw PropertyError: a description does not name a font.
    std::optional<FontSelection> parse(const String& text) const;
    std::optional<FontSelection> fromVariant(const Variant& value) const;
    Variant toVariant(const FontSelection& value) const { return Variant(valueText(value)); }
    // The selection inside the child element "font"; an absent element leaves it as it is.
    void archiveValue(Archive& archive, FontSelection& value) const;
    template<class P>
    bool isDefault(const P& property) const
    {
        return property.isLinked();
    }
    template<class P>
    wxWindow* createEditor(Model*, P& property, wxWindow* parent, int) const
    {
        const auto make = propertyEditorKit().fontSelector;
        if (!make)
            return nullptr;
        EditedValue<FontSelection> edited = makeEditedValue<FontSelection>(property);
        // A choice from the dialog becomes the property's own value, also when it equals the one
        // the property follows.
        const RCPtr<P> strong(&property);
        edited.write = [strong](const FontSelection& value) { strong->setTypedValue(value); };
        return make(edited, referenceFont, parent, kPropertyEditorCellStyle);
    }
};

} // namespace ulvo::gui::wx
