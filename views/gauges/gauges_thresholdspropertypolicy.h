#pragma once
// The value policy of a thresholds property. The bands have no text or Variant form: the property
// shows a fixed text, is edited only in the threshold editor dialog opened from its button, and is
// archived in the value's own form.
#include "gauges_thresholds.h"

#include "ulvo_boundproperty.h"
#include "ulvo_propertypolicies.h"

#include <optional>

class wxWindow;

namespace ryn
{

struct GaugeThresholdsPropertyPolicy;

// The typed base of every editable thresholds property, the multi-object one included.
using GaugeThresholdsProperty =
    ulvo::PropertyBase2<ulvo::IntToType<1>, const GaugeThresholds&, GaugeThresholdsPropertyPolicy>;

struct GaugeThresholdsPropertyPolicy : ulvo::PropertyPolicyBase
{
    using Value = GaugeThresholds;

    // The button's slot: edits the property's bands in a modal dialog over the top window.
    class PopupEditor
    {
    public:
        explicit PopupEditor(GaugeThresholdsProperty& property) : m_property(&property) {}
        void operator()() const;

    private:
        ulvo::GuardedPtr<GaugeThresholdsProperty> m_property;
    };

    // `text` passes through the translation hook.
    GaugeThresholdsPropertyPolicy(int persistence, int editorStyle, const ulvo::String& text);

    ulvo::String valueText(const GaugeThresholds&) const { return displayText; }
    // Each throws PropertyError: the value has no such form.
    std::optional<GaugeThresholds> parse(const ulvo::String& text) const;
    ulvo::Variant toVariant(const GaugeThresholds& value) const;
    std::optional<GaugeThresholds> fromVariant(const ulvo::Variant& value) const;
    // Loading reads into a fresh value: no bands, default state colours.
    void archiveValue(ulvo::Archive& archive, GaugeThresholds& value) const;
    template<class P>
    bool isDefault(const P& property) const
    {
        return property.value().bands.empty();
    }
    template<class P>
    wxWindow* createEditor(ulvo::Model*, P& property, wxWindow* parent, int style) const
    {
        (void)property.value();
        return createButtonEditor(property, parent, style);
    }

    ulvo::String displayText;

private:
    wxWindow* createButtonEditor(GaugeThresholdsProperty& property, wxWindow* parent, int style) const;
};

} // namespace ryn
