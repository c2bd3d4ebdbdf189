#pragma once
// The channel of a view or gauge as a property: its text is the channel's name, its editor a
// channel picker over the owner's project that writes every pick back.
#include "log_channelname.h"

#include "ulvo_propertyeditorkit.h"
#include "ulvo_propertypolicies.h"

#include <optional>

namespace ryn
{

class LogContext;

// The picker's frame follows the border bits of the style; it lists the channels of `context`.
wxWindow* createChannelEditor(const ulvo::EditedValue<ulvo::String>& edited, LogContext* context,
                              wxWindow* parent, int style);

struct ChannelPropertyPolicy : ulvo::PropertyPolicyBase
{
    using Value = ChannelName;

    ChannelPropertyPolicy() { editorStyle = ulvo::kPropertyEditorCellStyle; }
    explicit ChannelPropertyPolicy(LogContext* owner) : ChannelPropertyPolicy() { context = owner; }

    // The owner's project, not owned; null lists no channels.
    LogContext* context = nullptr;

    ulvo::String valueText(const ChannelName& name) const { return name.text(); }
    std::optional<ChannelName> parse(const ulvo::String& text) const { return ChannelName(text); }
    ulvo::Variant toVariant(const ChannelName& name) const { return ulvo::Variant(name.text()); }
    std::optional<ChannelName> fromVariant(const ulvo::Variant& value) const
    {
        return ChannelName(value.toString());
    }
    // As for plain texts: a bound name has no default.
    template<class P>
    bool isDefault(const P& property) const
    {
        return property.isLinked();
    }
    template<class P>
    wxWindow* createEditor(ulvo::Model*, P& property, wxWindow* parent, int style) const
    {
        return createChannelEditor(ulvo::makeEditedValue<ulvo::String>(
                                       property, [](const ChannelName& name) { return name.text(); },
                                       [](const ulvo::String& text) { return ChannelName(text); }),
                                   context, parent, style);
    }
};

} // namespace ryn
