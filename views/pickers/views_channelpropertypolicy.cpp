/*
 * Creates a channel picker for an edited property and links the two both ways: a watched change
 * reaches the picker through showName, and a pick is written back to the property.
 */
#include "views_channelpropertypolicy.h"

#include "views_channelpicker.h"

namespace ryn
{
namespace
{

// What the picker's updater keeps: never the strong write half, which would make the property's
// own signal keep the property alive.
struct ShownName
{
    ulvo::GuardedPtr<ulvo::Property> property;
    std::function<ulvo::String()> read;
};

void showName(ChannelPicker& picker, const ShownName& shown)
{
    // A property that is gone or invalid leaves the picker as it last was.
    if (!shown.property || shown.property->isInvalid())
        return;
    const bool uniform = shown.property->isUniform();
    // When the values differ, only the multiple state is set; no single name is read.
    picker.setMultiple(!uniform);
    if (uniform)
        picker.setChannel(shown.read());
}

} // namespace

wxWindow* createChannelEditor(const ulvo::EditedValue<ulvo::String>& edited, LogContext* context,
                              wxWindow* parent, int style)
{
    auto* picker = new ChannelPicker(parent, style);
    picker->setSource(context);
    const ShownName shown{edited.property, edited.read};
    showName(*picker, shown);
    // The watch handler holds the picker weakly and does nothing once it has been destroyed.
    const ulvo::GuardedPtr<ChannelPicker> weakPicker(picker);
    edited.watch(picker,
                 [weakPicker, shown]
                 {
                     if (ChannelPicker* target = weakPicker.get())
                         showName(*target, shown);
                 });
    picker->channelChanged.connect(picker,
                                   [edited](const ulvo::String& name)
                                   {
                                       // alive() comes first so that a vanished property is never
                                       // dereferenced. Picks for a property that is not editable
                                       // are dropped.
                                       if (edited.alive() && edited.property->isEditable())
                                           edited.write(name);
                                   });
    return picker;
}

} // namespace ryn
