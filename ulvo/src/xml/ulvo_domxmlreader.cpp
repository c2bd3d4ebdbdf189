#include "ulvo_domxmlreader.h"

#include "ulvo_entities.h"

#include <algorithm>
#include <cwchar>
#include <string_view>

namespace ulvo
{
namespace
{

// Deeper documents are refused: the writer and deep copies recurse once per level.
constexpr int kMaxDepth = 1000;
// Beyond this many attributes an element's names are looked up by hash.
constexpr std::size_t kAttributesComparedInTurn = 16;

bool isXmlWhiteSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// What storing a text needs to know, found in one pass: whether decoding leaves it as it is (most
// texts and values have no reference and no white space to fold), and its characters or-ed.
struct XmlTextScan
{
    bool plain;
    std::uint32_t bits;
};

XmlTextScan scanXmlText(const wchar_t* text, std::size_t length)
{
    constexpr std::uint64_t kDecoded = (1ull << L'&') | (1ull << L'\t') | (1ull << L'\n') | (1ull << L'\r');
    XmlTextScan scan{true, 0};
    wchar_t previous = 0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const wchar_t c = text[i];
        const auto code = static_cast<std::uint32_t>(c);
        scan.bits |= code;
        if (code < 64 && (((kDecoded >> code) & 1) != 0 || (c == L' ' && previous == L' ')))
            scan.plain = false;
        previous = c;
    }
    return scan;
}

// Line breaks and tabs become spaces and runs of spaces one space; answers the new length.
std::size_t foldXmlWhiteSpace(const wchar_t* text, std::size_t length, wchar_t* out)
{
    wchar_t* written = out;
    for (std::size_t i = 0; i < length; ++i)
    {
        const wchar_t c = text[i];
        if (c > L' ' || !isXmlWhiteSpace(c))
            *written++ = c;
        else if (written == out || written[-1] != L' ')
            *written++ = L' ';
    }
    return static_cast<std::size_t>(written - out);
}

std::size_t findXmlChar(std::wstring_view text, wchar_t c, std::size_t from, std::size_t to)
{
    const wchar_t* found = std::wmemchr(text.data() + from, c, to - from);
    return found != nullptr ? static_cast<std::size_t>(found - text.data()) : std::wstring_view::npos;
}

// "&cr;", "&lf;" and "&tab;" of older files.
bool isOlderControlReference(std::wstring_view body, std::string_view name)
{
    return body.size() == name.size() && std::equal(name.begin(), name.end(), body.begin());
}

// Decodes the references of folded text in place, each once, left to right; answers the new
// length. A reference never takes more room than its text, so writing stays behind reading.
std::size_t decodeXmlReferences(wchar_t* text, std::size_t length)
{
    const std::wstring_view folded(text, length);
    std::size_t read = 0;
    std::size_t written = 0;
    // The first ";" at or after `read`; found once for a run of "&" before it.
    std::size_t semicolon = 0;
    while (read < length)
    {
        const wchar_t c = text[read];
        if (c != L'&')
        {
            text[written++] = c;
            ++read;
            continue;
        }
        const std::size_t amp = read;
        if (semicolon != std::wstring_view::npos && semicolon <= amp)
            semicolon = folded.find(L';', amp + 1);
        // A lone "&" is a character, not the start of a reference.
        if (semicolon == std::wstring_view::npos ||
            findXmlChar(folded, L'&', amp + 1, semicolon) != folded.npos)
        {
            text[written++] = L'&';
            ++read;
            continue;
        }
        const std::wstring_view body = folded.substr(amp + 1, semicolon - amp - 1);
        wchar_t decoded = 0;
        std::size_t next = semicolon + 1;
        if (isOlderControlReference(body, "cr"))
            decoded = L'\r';
        else if (isOlderControlReference(body, "lf"))
            decoded = L'\n';
        else if (isOlderControlReference(body, "tab"))
            decoded = L'\t';
        else
            next = decodeReference(folded, amp, semicolon, decoded);
        if (next != std::wstring_view::npos)
        {
            text[written++] = decoded;
            read = next;
        }
        else
        {
            for (; read <= semicolon; ++read)
                text[written++] = text[read];
        }
    }
    return written;
}

} // namespace

void decodeXmlText(const wchar_t* text, std::size_t length, std::wstring& out)
{
    out.resize(length);
    std::size_t folded = foldXmlWhiteSpace(text, length, out.data());
    if (std::wmemchr(out.data(), L'&', folded) != nullptr)
        folded = decodeXmlReferences(out.data(), folded);
    out.resize(folded);
}

DomXmlReader::DomXmlReader(DomComposite& target, bool decode)
    : m_tokenizer(*this), m_arena(DomArena::create()), m_path(1, &target), m_decode(decode)
{
    // Room for most decoded texts, so that it is not grown text by text.
    m_scratch.reserve(1024);
}

DomXmlReader::~DomXmlReader()
{
    m_arena->letGo();
}

bool DomXmlReader::read(const wchar_t* window, std::size_t windowPosition, const wchar_t* begin,
                        const wchar_t* end)
{
    m_window = window;
    m_windowPosition = windowPosition;
    const std::size_t position = windowPosition + static_cast<std::size_t>(begin - window);
    const std::size_t accepted = m_tokenizer.feed(begin, end, position);
    // Later windows need not hold what the attributes refer to.
    storeAttributes();
    countLines(begin, begin + accepted);
    m_rejected = begin + accepted != end;
    return !m_rejected;
}

DomXmlParseResult DomXmlReader::result() const
{
    if (m_rejected || m_depth != 0 || !m_tokenizer.betweenMarkup())
        return DomXmlParseResult{false, m_line, m_column};
    return DomXmlParseResult();
}

void DomXmlReader::countLines(const wchar_t* begin, const wchar_t* end)
{
    // Counted in 32 bits a chunk at a time, which the compiler turns into vector code.
    constexpr std::size_t kChunk = 1 << 20;
    std::size_t lines = 0;
    for (const wchar_t* chunk = begin; chunk != end;)
    {
        const wchar_t* chunkEnd =
            chunk + std::min<std::size_t>(kChunk, static_cast<std::size_t>(end - chunk));
        std::uint32_t chunkLines = 0;
        for (const wchar_t* p = chunk; p != chunkEnd; ++p)
            chunkLines += *p == L'\n' ? 1 : 0;
        lines += chunkLines;
        chunk = chunkEnd;
    }
    const wchar_t* lineStart = end;
    while (lineStart != begin && lineStart[-1] != L'\n')
        --lineStart;
    std::size_t returns = 0;
    for (const wchar_t* p = lineStart; p != end; ++p)
        returns += *p == L'\r';
    if (lines > 0)
    {
        m_line += static_cast<std::int32_t>(lines);
        m_column = 0;
    }
    m_column += static_cast<std::int32_t>(static_cast<std::size_t>(end - lineStart) - returns);
}

DomPackedText DomXmlReader::packedValue(std::size_t begin, std::size_t end)
{
    const wchar_t* text = at(begin);
    const std::size_t length = end - begin;
    if (!m_decode)
        return packed(std::wstring_view(text, length));
    const XmlTextScan scan = scanXmlText(text, length);
    if (scan.plain)
        return m_arena->pack(text, length, DomPackedText::widthOf(scan.bits));
    decodeXmlText(text, length, m_scratch);
    return packed(m_scratch);
}

const DomPackedText* DomXmlReader::internedName(std::wstring_view name)
{
    // Direct-mapped: a name met again mostly finds itself, and a miss only packs another copy.
    const auto hash = name.size() * 131 + static_cast<std::size_t>(name.front()) * 31 +
                      static_cast<std::size_t>(name[name.size() / 2]) * 7 +
                      static_cast<std::size_t>(name.back());
    const std::size_t slot = hash % m_names.size();
    const DomPackedText* known = m_names[slot];
    if (known != nullptr && known->equals(name.data(), name.size()))
        return known;
    auto* added =
        ::new (m_arena->allocate(sizeof(DomPackedText), alignof(DomPackedText))) DomPackedText(packed(name));
    m_names[slot] = added;
    return added;
}

DomElement::PackedAttribute* DomXmlReader::sameAttribute(DomElement::PackedAttributes& attributes,
                                                         std::wstring_view name)
{
    if (attributes.count <= kAttributesComparedInTurn)
    {
        for (DomElement::PackedAttribute& attribute : attributes)
        {
            if (attribute.name->equals(name.data(), name.size()))
                return &attribute;
        }
        return nullptr;
    }
    if (m_attributeIndex.empty())
    {
        for (std::size_t i = 0; i < attributes.count; ++i)
        {
            const String known = attributes.begin()[i].name->toString();
            m_attributeIndex.try_emplace(std::wstring(known.wc_str(), known.length()), i);
        }
    }
    const auto [entry, added] = m_attributeIndex.try_emplace(std::wstring(name), attributes.count);
    return added ? nullptr : attributes.begin() + entry->second;
}

void DomXmlReader::storeAttributes()
{
    if (m_pending.empty())
        return;
    // Attributes come only between an element's name and the end of its tag; a tag cut by the end
    // of a window already holds some.
    using Attribute = DomElement::PackedAttribute;
    using Attributes = DomElement::PackedAttributes;
    DomElement& element = *m_path.back()->asElement();
    const std::size_t had = element.m_packed != nullptr ? element.m_packed->count : 0;
    auto* attributes =
        ::new (m_arena->allocate(sizeof(Attributes) + sizeof(Attribute) * (had + m_pending.size()),
                                 alignof(Attributes))) Attributes{had};
    if (had != 0)
        std::copy_n(element.m_packed->begin(), had, attributes->begin());
    for (const PendingAttribute& pending : m_pending)
    {
        const std::wstring_view name(at(pending.name), pending.nameEnd - pending.name);
        const DomPackedText value = packedValue(pending.value, pending.valueEnd);
        m_lastAttribute = sameAttribute(*attributes, name);
        if (m_lastAttribute == nullptr)
        {
            m_lastAttribute = attributes->end();
            ++attributes->count;
            m_lastAttribute->name = internedName(name);
        }
        m_lastAttribute->value = value;
    }
    element.m_packed = attributes;
    m_pending.clear();
}

void DomXmlReader::elementName(std::size_t begin, std::size_t end)
{
    storeAttributes();
    m_attributeIndex.clear();
    DomElement* element =
        m_arena->make<DomElement>(DomValue(*internedName(std::wstring_view(at(begin), end - begin))));
    m_path.push_back(m_path.back()->appendChild(element));
    if (++m_depth > kMaxDepth)
        m_tokenizer.reject();
}

void DomXmlReader::attributeName(std::size_t begin, std::size_t end)
{
    m_pending.push_back(PendingAttribute{begin, end, end, end});
}

void DomXmlReader::attributeValue(std::size_t begin, std::size_t end)
{
    if (!m_pending.empty())
    {
        m_pending.back().value = begin;
        m_pending.back().valueEnd = end;
        return;
    }
    // The name came in an earlier window, where the attribute was stored without its value.
    m_lastAttribute->value = packedValue(begin, end);
}

void DomXmlReader::elementEnd(std::size_t, std::size_t)
{
    storeAttributes();
    if (m_path.size() > 1)
        m_path.pop_back();
    --m_depth;
}

void DomXmlReader::text(std::size_t begin, std::size_t end)
{
    storeAttributes();
    m_path.back()->appendChild(m_arena->make<DomText>(DomValue(packedValue(begin, end))));
}

void DomXmlReader::cdata(std::size_t begin, std::size_t end)
{
    storeAttributes();
    DomComposite& parent = *m_path.back();
    DomCDATA* last = parent.hasChildren() ? parent.children().back()->asCDATA() : nullptr;
    if (last != nullptr)
        last->appendText(String(at(begin), end - begin));
    else
        parent.appendChild(
            m_arena->make<DomCDATA>(DomValue(packed(std::wstring_view(at(begin), end - begin)))));
}

void DomXmlReader::comment(std::size_t begin, std::size_t end)
{
    storeAttributes();
    m_path.back()->appendChild(
        m_arena->make<DomComment>(DomValue(packed(std::wstring_view(at(begin), end - begin)))));
}

} // namespace ulvo
