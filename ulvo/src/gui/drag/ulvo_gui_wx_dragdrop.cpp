#include "ulvo_gui_wx_dragdrop.h"

#include "ulvo_gui_wx_namelistdata.h"

#include <algorithm>
#include <optional>
#include <vector>

wxDEFINE_EVENT(ulvoEVT_DRAG_OVER, ulvo::gui::wx::DragDropEvent);
wxDEFINE_EVENT(ulvoEVT_DRAG_DROP, ulvo::gui::wx::DragDropEvent);
wxDEFINE_EVENT(ulvoEVT_DRAG_ENTER, ulvo::gui::wx::DragDropEvent);
wxDEFINE_EVENT(ulvoEVT_DRAG_LEAVE, ulvo::gui::wx::DragDropEvent);

namespace ulvo::gui::wx
{

namespace
{

std::vector<wxDataFormat> dragDataFormats(const wxDataObject& data, wxDataObject::Direction direction)
{
    std::vector<wxDataFormat> formats(data.GetFormatCount(direction));
    if (!formats.empty())
        data.GetAllFormats(formats.data(), direction);
    return formats;
}

std::optional<wxDataFormat> sharedDragFormat(const wxDataObject& source, const wxDataObject& destination)
{
    const wxDataFormat preferred = destination.GetPreferredFormat(wxDataObject::Set);
    if (source.IsSupported(preferred, wxDataObject::Get))
        return preferred;
    for (const wxDataFormat& format : dragDataFormats(source, wxDataObject::Get))
    {
        if (destination.IsSupported(format, wxDataObject::Set))
            return format;
    }
    return std::nullopt;
}

} // namespace

IDragSource::~IDragSource() = default;

wxDataObject* IDragSource::dataObject()
{
    return nullptr;
}

IDragHandler::~IDragHandler() = default;

void IDragHandler::dragStarted(DragInfo&) {}

void IDragHandler::dragMoved(DragInfo&) {}

bool IDragHandler::drop(bool, DragInfo&)
{
    return false;
}

void IDragHandler::finished(bool, DragInfo&) {}

bool IDragHandler::startsAtOnce(DragInfo&)
{
    return false;
}

void IDragHandler::clicked(DragInfo&) {}

DragDropEvent::DragDropEvent(wxEventType type, DragInfo* info) : wxEvent(0, type), m_info(info) {}

IDragSource* DragDropEvent::source() const
{
    return m_info ? m_info->source : nullptr;
}

wxDataObject* DragDropEvent::dataObject() const
{
    IDragSource* dragSource = source();
    return dragSource ? dragSource->dataObject() : nullptr;
}

bool DragDropEvent::offersNameList() const
{
    return OffersNameList(source());
}

bool isDropAccepted(int result)
{
    return result == wxDragCopy || result == wxDragMove || result == wxDragLink;
}

int buttonOfMouseState(const wxMouseState& state)
{
    if (state.LeftIsDown())
        return 1;
    if (state.MiddleIsDown())
        return 2;
    if (state.RightIsDown())
        return 3;
    return 0;
}

bool copyDataObject(const wxDataObject* source, wxDataObject* destination)
{
    if (!source || !destination)
        return false;
    const std::optional<wxDataFormat> format = sharedDragFormat(*source, *destination);
    if (!format)
        return false;
    const size_t size = source->GetDataSize(*format);
    std::vector<char> bytes(std::max<size_t>(size, 1));
    if (!source->GetDataHere(*format, bytes.data()))
        return false;
    return destination->SetData(*format, size, bytes.data());
}

bool OffersNameList(IDragSource* source)
{
    wxDataObject* data = source ? source->dataObject() : nullptr;
    if (!data)
        return false;
    const wxDataFormat& names = NameListClipboardData::privateFormat();
    const std::vector<wxDataFormat> formats = dragDataFormats(*data, wxDataObject::Get);
    return std::find(formats.begin(), formats.end(), names) != formats.end();
}

} // namespace ulvo::gui::wx
