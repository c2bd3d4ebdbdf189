#include "kvt_channelclipboard.h"

#include <algorithm>

#include "ulvo_archivexml.h"
#include "ulvo_domxml.h"
#include "ulvo_textsplit.h"

namespace ryn
{
namespace
{

const wchar_t* const kRoot = L"copydata";

ulvo::String findField(const std::vector<std::pair<ulvo::String, ulvo::String>>& fields,
                       const ulvo::String& name)
{
    for (const auto& [key, value] : fields)
        if (key == name)
            return value;
    return ulvo::String();
}

void storeField(std::vector<std::pair<ulvo::String, ulvo::String>>& fields, const ulvo::String& name,
                const ulvo::String& value)
{
    for (auto& field : fields)
    {
        if (field.first == name)
        {
            field.second = value;
            return;
        }
    }
    fields.emplace_back(name, value);
}

bool looksLikeMarkup(const ulvo::String& text)
{
    for (const wxUniChar c : text)
    {
        if (!wxIsspace(c))
            return c == L'<';
    }
    return false;
}

// The reader expands only its own entity table; a document that declares more is not ours.
bool declaresDocumentType(const ulvo::String& text)
{
    // Looked for at each "<!" rather than in a lower-case copy of a text of megabytes.
    const auto declares = [&text](std::size_t at, const wchar_t* word)
    {
        for (std::size_t i = 0; word[i] != L'\0'; ++i, ++at)
            if (at >= text.length() || static_cast<wchar_t>(wxTolower(text[at])) != word[i])
                return false;
        return true;
    };
    for (std::size_t at = text.find(L"<!"); at != ulvo::String::npos; at = text.find(L"<!", at + 2))
        if (declares(at + 2, L"doctype") || declares(at + 2, L"entity"))
            return true;
    return false;
}

void writeItem(ulvo::Archive& archive, const ChannelClipboardFormat& format, const ChannelClipboardItem& item)
{
    for (const ulvo::String& name : format.attributes)
    {
        archive.enterNamedValue(name.wc_str());
        archive.writeText(item.attribute(name));
        archive.leaveNamedValue();
    }
    for (const ulvo::String& name : format.optionalAttributes)
    {
        const auto held = std::find_if(item.attributes.begin(), item.attributes.end(),
                                       [&name](const auto& attribute) { return attribute.first == name; });
        if (held == item.attributes.end())
            continue;
        archive.enterNamedValue(name.wc_str());
        archive.writeText(held->second);
        archive.leaveNamedValue();
    }
    for (const ulvo::String& name : format.texts)
    {
        archive.enterChild(name.wc_str());
        archive.writeText(item.text(name));
        archive.leaveChild();
    }
}

ChannelClipboardItem readItem(ulvo::Archive& archive, const ChannelClipboardFormat& format)
{
    ChannelClipboardItem item;
    for (const ulvo::String& name : format.attributes)
    {
        ulvo::String value;
        if (archive.enterNamedValue(name.wc_str()))
            archive.readText(value);
        archive.leaveNamedValue();
        item.attributes.emplace_back(name, value);
    }
    for (const ulvo::String& name : format.optionalAttributes)
    {
        ulvo::String value;
        if (archive.enterNamedValue(name.wc_str()))
        {
            archive.readText(value);
            item.attributes.emplace_back(name, value);
        }
        archive.leaveNamedValue();
    }
    for (const ulvo::String& name : format.texts)
    {
        ulvo::String value;
        const ulvo::Archive::LeaveChildGuard leave(archive);
        if (archive.enterChild(name.wc_str()))
            archive.readText(value);
        item.texts.emplace_back(name, value);
    }
    return item;
}

ChannelClipboard::Content readNames(const ulvo::String& text)
{
    ChannelClipboard::Content content;
    content.form = ChannelClipboard::Form::Names;
    ulvo::splitAtAnyOf(text, ChannelClipboard::kNameSeparators, content.names);
    if (content.names.size() > ChannelClipboard::kMaxItems)
        throw ChannelClipboardRefused("too many names on the clipboard");
    return content;
}

} // namespace

ulvo::String ChannelClipboardItem::attribute(const ulvo::String& name) const
{
    return findField(attributes, name);
}

ulvo::String ChannelClipboardItem::text(const ulvo::String& name) const
{
    return findField(texts, name);
}

void ChannelClipboardItem::setAttribute(const ulvo::String& name, const ulvo::String& value)
{
    storeField(attributes, name, value);
}

void ChannelClipboardItem::setText(const ulvo::String& name, const ulvo::String& value)
{
    storeField(texts, name, value);
}

ulvo::String ChannelClipboard::write(const ChannelClipboardFormat& format,
                                     const std::vector<ChannelClipboardItem>& items)
{
    return write(format.listName, format.itemName, items.size(),
                 [&](ulvo::Archive& archive, std::size_t i) { writeItem(archive, format, items[i]); });
}

ulvo::String ChannelClipboard::write(const ulvo::String& listName, const ulvo::String& itemName,
                                     std::size_t count,
                                     const std::function<void(ulvo::Archive&, std::size_t)>& writeOne)
{
    ulvo::ArchiveXml archive(ulvo::Archive::kSaving);
    archive.enterChild(kRoot);
    archive.enterChild(listName.wc_str());
    for (std::size_t i = 0; i < count; ++i)
    {
        archive.enterChild(itemName.wc_str());
        writeOne(archive, i);
        archive.leaveChild();
    }
    archive.leaveChild();
    archive.leaveChild();
    ulvo::String text;
    archive.toString(text, true);
    return text;
}

ChannelClipboard::Content ChannelClipboard::read(const ulvo::String& text,
                                                 const ChannelClipboardFormat& format)
{
    std::vector<ChannelClipboardItem> items;
    Content content = read(text, format.listName, format.itemName,
                           [&](ulvo::Archive& archive) { items.push_back(readItem(archive, format)); });
    content.items = std::move(items);
    return content;
}

ChannelClipboard::Content ChannelClipboard::read(const ulvo::String& text, const ulvo::String& listName,
                                                 const ulvo::String& itemName,
                                                 const std::function<void(ulvo::Archive&)>& readOne)
{
    if (text.length() > kMaxTextChars)
        throw ChannelClipboardRefused("the clipboard text is too large");
    if (!looksLikeMarkup(text))
        return readNames(text);
    if (declaresDocumentType(text))
        throw ChannelClipboardRefused("the clipboard document declares a document type");
    ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
    ulvo::DomXmlFormat parser;
    parser.setEscape(archive.option());
    ulvo::RCPtr<ulvo::Dom> document(new ulvo::Dom());
    if (!parser.parseText(*document, text).ok)
        throw ChannelClipboardRefused("the clipboard document is not well-formed");
    archive.swapDocument(*document);
    const ulvo::Archive::LeaveChildGuard leaveRoot(archive);
    if (!archive.enterChild(kRoot))
        return readNames(text);
    Content content;
    content.form = Form::OtherRows;
    const ulvo::Archive::LeaveChildGuard leaveList(archive);
    if (!archive.enterChild(listName.wc_str()))
        return content;
    content.form = Form::Rows;
    for (std::size_t count = 0;; ++count)
    {
        const ulvo::Archive::LeaveChildGuard leave(archive);
        if (!archive.enterChild(itemName.wc_str()))
            return content;
        if (count == kMaxItems)
            throw ChannelClipboardRefused("too many rows on the clipboard");
        readOne(archive);
    }
}

const ChannelClipboardFormat& mathsClipboardFormat()
{
    static const ChannelClipboardFormat format{L"maths", L"channel", {L"name", L"units"}, {L"script"}, {}};
    return format;
}

} // namespace ryn
