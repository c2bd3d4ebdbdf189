#include "ulvocom_ortnameindex.h"

#include "ulvocom_ort.h"
#include "ulvocom_ortitem.h"

#include "ulvo_charclass.h"

namespace ulvocom
{

void OrtNameIndex::fold(const ulvo::String& text, std::wstring& out)
{
    const std::size_t length = text.length();
    const wchar_t* chars = text.wc_str();
    out.resize(length);
    for (std::size_t i = 0; i < length; ++i)
    {
        const wchar_t c = chars[i];
        out[i] = c < 0x80 ? (c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c) : ulvo::ToLower(c);
    }
}

void OrtNameIndex::insert(Names& names, const ulvo::String& name, OrtItem& item)
{
    if (name.empty())
        return;
    names.exact[name.ToStdWstring()] = &item;
    std::wstring key;
    fold(name, key);
    names.folded[std::move(key)] = &item;
}

void OrtNameIndex::add(OrtItem& item)
{
    if (!m_owner)
        m_owner = item.owner();
    if (item.namingOptionIndex() >= 0)
        m_dynamic.push_back(&item);
    insert(m_names, item.name(), item);
    for (const ulvo::String& old : item.oldNames())
        insert(m_oldNames, old, item);
}

OrtItem* OrtNameIndex::lookUp(const Names& names, const ulvo::String& name, bool caseSensitive) const
{
    if (caseSensitive)
    {
        const wchar_t* chars = name.wc_str();
        m_key.assign(chars, name.length());
    }
    else
        fold(name, m_key);
    const auto& table = caseSensitive ? names.exact : names.folded;
    const auto found = table.find(m_key);
    return found == table.end() ? nullptr : found->second;
}

OrtItem* OrtNameIndex::find(const ulvo::String& name, FindOptions options) const
{
    if (m_owner && m_owner->namesItemsByOptions())
        for (OrtItem* item : m_dynamic)
        {
            const ulvo::String current = item->displayName(m_owner->currentCalibration());
            if (options.caseSensitive ? current == name : current.CmpNoCase(name) == 0)
                return item;
        }
    if (name.empty())
        return nullptr;
    if (OrtItem* item = lookUp(m_names, name, options.caseSensitive))
        return item;
    return options.withAliases ? lookUp(m_oldNames, name, options.caseSensitive) : nullptr;
}

void OrtNameIndex::clear()
{
    m_dynamic.clear();
    m_names = {};
    m_oldNames = {};
    m_owner = nullptr;
}

} // namespace ulvocom
