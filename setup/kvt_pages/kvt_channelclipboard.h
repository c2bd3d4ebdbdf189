#pragma once
// The clipboard text of copied channel and sensor rows: a "copydata" root, one list element named
// after the kind of rows, one item element per row with its short fields as attributes and long
// texts as child elements. Any other text is a plain list of names. Pasting reads the whole text
// first, so that a paste inserts every row or none.
#include "ulvo_string.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ulvo
{
class Archive;
}

namespace ryn
{

// One copied row: attributes and child texts in writing order.
struct ChannelClipboardItem
{
    std::vector<std::pair<ulvo::String, ulvo::String>> attributes;
    std::vector<std::pair<ulvo::String, ulvo::String>> texts;

    // Empty when absent.
    ulvo::String attribute(const ulvo::String& name) const;
    ulvo::String text(const ulvo::String& name) const;
    void setAttribute(const ulvo::String& name, const ulvo::String& value);
    void setText(const ulvo::String& name, const ulvo::String& value);
};

// A clipboard text refused as a whole: too large, too many rows, an unreadable document or one
// that declares its own entities.
class ChannelClipboardRefused : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The element names of one kind of rows and the fields its items carry.
struct ChannelClipboardFormat
{
    ulvo::String listName;
    ulvo::String itemName;
    // Written in this order.
    std::vector<ulvo::String> attributes;
    // Long fields, each a child element of the item.
    std::vector<ulvo::String> texts;
    // Attributes written only by the items that hold them, after the others.
    std::vector<ulvo::String> optionalAttributes;
};

class ChannelClipboard
{
public:
    static constexpr std::size_t kMaxTextChars = 16 * 1024 * 1024;
    static constexpr std::size_t kMaxItems = 100000;
    // The separators of a plain list of names.
    static constexpr const wchar_t* kNameSeparators = L"\r\n\t,;";

    enum class Form
    {
        // Items of the list asked for.
        Rows,
        // Names cut from plain text.
        Names,
        // A "copydata" text of another kind of rows: nothing to paste.
        OtherRows,
    };

    struct Content
    {
        Form form = Form::Names;
        std::vector<ChannelClipboardItem> items;
        std::vector<ulvo::String> names;
    };

    // The archive's XML text of the rows under "copydata"; fields the format does not name are
    // left out, missing ones written empty, except optional attributes, which are left out too.
    static ulvo::String write(const ChannelClipboardFormat& format,
                              const std::vector<ChannelClipboardItem>& items);
    // Every item holds every field of the format, empty when absent. Throws
    // ChannelClipboardRefused; an empty text gives no names.
    static Content read(const ulvo::String& text, const ChannelClipboardFormat& format);

    // The same document with each item written by `writeOne` inside its own element.
    static ulvo::String write(const ulvo::String& listName, const ulvo::String& itemName, std::size_t count,
                              const std::function<void(ulvo::Archive&, std::size_t)>& writeOne);
    // As `read`, handing each item element of the list to `readOne` while the archive stands in
    // it; Rows only when the list is there. Throws ChannelClipboardRefused.
    static Content read(const ulvo::String& text, const ulvo::String& listName, const ulvo::String& itemName,
                        const std::function<void(ulvo::Archive&)>& readOne);
};

// The maths channels' rows: "name", "units" and the script as a child element.
const ChannelClipboardFormat& mathsClipboardFormat();

} // namespace ryn
