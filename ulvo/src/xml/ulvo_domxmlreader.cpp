#include "ulvo_domxmlreader.h"

#include "ulvo_entities.h"
#include "ulvo_xmlscan.h"
#include "ulvo_xmlutf8.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cwchar>
#include <string_view>

namespace ulvo
{
namespace
{

// Deeper documents are refused: the writer and deep copies recurse once per level.
constexpr int kMaxDepth = 1000;

bool isXmlWhiteSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// What storing a text needs to know, found in one pass: whether decoding leaves it as it is (most
// texts and values have no reference and no white space to fold), and whether it is ASCII.
struct XmlTextScan
{
    bool plain;
    bool ascii;
};

constexpr std::uint64_t kEveryByte = 0x0101010101010101u;

// 0x80 in each byte of `word` that is zero, nothing elsewhere.
std::uint64_t zeroBytesOf(std::uint64_t word)
{
    const std::uint64_t low = (word & (0x7F * kEveryByte)) + 0x7F * kEveryByte;
    return ~(low | word | (0x7F * kEveryByte));
}

// What each byte means to scanXmlText: kept as it is, changed by decoding, beyond ASCII, a space.
enum XmlTextByte : unsigned char
{
    kXmlTextKept = 0,
    kXmlTextChanged = 1,
    kXmlTextHigh = 2,
    kXmlTextSpace = 4,
};

constexpr std::array<unsigned char, 256> kXmlTextBytes = []
{
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[c] = c < 0x20 || c == '&' ? kXmlTextChanged
                   : c >= 0x80          ? kXmlTextHigh
                   : c == ' '           ? kXmlTextSpace
                                        : 0;
    return table;
}();

// Short texts, most attribute values among them, a byte at a time.
XmlTextScan scanShortXmlText(const char8_t* text, std::size_t length)
{
    unsigned seen = 0;
    unsigned before = 0;
    for (std::size_t i = 0; i < length; ++i)
    {
        const unsigned byte = kXmlTextBytes[text[i]];
        // Two spaces in a row fold into one.
        seen |= byte | ((byte & before) >> 2);
        before = byte;
    }
    return XmlTextScan{(seen & kXmlTextChanged) == 0, (seen & kXmlTextHigh) == 0};
}

// Eight bytes at a time. Any control character, not only the white space that decoding folds,
// counts as changed: decoding keeps the others, so treating them as changed costs time only.
XmlTextScan scanXmlText(const char8_t* text, std::size_t length)
{
    if (length < 16)
        return scanShortXmlText(text, length);
    std::uint64_t high = 0;
    std::uint64_t changed = 0;
    std::uint64_t spaceBefore = 0;
    for (std::size_t i = 0; i < length; i += 8)
    {
        std::uint64_t word = 0;
        if (i + 8 <= length)
            std::memcpy(&word, text + i, 8);
        else
        {
            // The last bytes, padded with letters.
            const std::size_t rest = length - i;
            std::memcpy(&word, text + length - 8, 8);
            word >>= 8 * (8 - rest);
            word |= ('a' * kEveryByte) << (8 * rest);
        }
        high |= word;
        const std::uint64_t spaces = zeroBytesOf(word ^ (' ' * kEveryByte));
        changed |= zeroBytesOf(word & (0xE0 * kEveryByte)) | zeroBytesOf(word ^ ('&' * kEveryByte)) |
                   (spaces & ((spaces << 8) | spaceBefore));
        // A text that decoding changes is decoded whatever else it holds.
        if (changed != 0)
            return XmlTextScan{false, false};
        spaceBefore = spaces >> 56;
    }
    return XmlTextScan{true, (high & (0x80 * kEveryByte)) == 0};
}

// Decodes the text into `out` (replaced) with line breaks and tabs as spaces and runs of spaces as
// one; answers whether it holds an "&".
bool foldXmlUtf8(const char8_t* text, std::size_t length, std::wstring& out)
{
    // A character never takes fewer bytes than one.
    out.resize(length);
    wchar_t* const start = out.data();
    wchar_t* written = start;
    bool hasReference = false;
    for (const char8_t* end = text + length; text != end;)
    {
        const char8_t c = *text;
        if (c >= 0x80)
        {
            std::uint32_t code = 0;
            text += decodeXmlUtf8(text, code);
            *written++ = static_cast<wchar_t>(code);
            continue;
        }
        ++text;
        if (c > ' ' || !isXmlWhiteSpace(c))
        {
            hasReference = hasReference || c == '&';
            *written++ = c;
        }
        else if (written == start || written[-1] != L' ')
            *written++ = L' ';
    }
    out.resize(static_cast<std::size_t>(written - start));
    return hasReference;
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

int xmlDigitValue(char8_t c, bool hex)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (hex && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The references most texts hold, read from the UTF-8 body between "&" and ";": the markup
// entities and plain numeric ones that name a character by themselves. False leaves the body to
// decodeReference.
bool decodeCommonXmlReference(const char8_t* body, std::size_t length, std::uint32_t& code)
{
    const std::u8string_view name(body, length);
    if (length == 0 || body[0] != '#')
    {
        code = name == u8"lt"     ? '<'
               : name == u8"gt"   ? '>'
               : name == u8"amp"  ? '&'
               : name == u8"quot" ? '"'
               : name == u8"apos" ? '\''
                                  : 0;
        return code != 0;
    }
    const bool hex = length > 1 && body[1] == 'x';
    const std::size_t first = hex ? 2 : 1;
    if (first == length)
        return false;
    std::uint32_t value = 0;
    for (std::size_t i = first; i < length; ++i)
    {
        const int digit = xmlDigitValue(body[i], hex);
        if (digit < 0)
            return false;
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        if (value > 0x10FFFF)
            return false;
    }
    // Surrogates pair up or fail, which decodeReference decides.
    if (value >= 0xD800 && value <= 0xDFFF)
        return false;
    code = value;
    return true;
}

// The markup entities, most of the references texts hold, matched whole at the "&" at `p`:
// answers the bytes the reference takes, or 0 when it is none of them.
std::size_t markupEntityAt(const char8_t* p, const char8_t* end, wchar_t& decoded)
{
    const auto holds = [p, end](const char* reference, std::size_t length)
    { return static_cast<std::size_t>(end - p) >= length && std::memcmp(p, reference, length) == 0; };
    decoded = holds("&lt;", 4) ? L'<' : holds("&gt;", 4) ? L'>' : 0;
    if (decoded != 0)
        return 4;
    if (holds("&amp;", 5))
    {
        decoded = L'&';
        return 5;
    }
    decoded = holds("&quot;", 6) ? L'"' : holds("&apos;", 6) ? L'\'' : 0;
    return decoded != 0 ? 6 : 0;
}

// The bytes before the first one that decoding does not copy as it is: a control character, "&",
// a byte beyond ASCII or a space after a space. A block at a time, each byte read widened into
// `out` even past the run: it never writes more characters than it reads bytes.
std::size_t plainXmlRun(const char8_t* p, const char8_t* end, wchar_t* out)
{
    const char8_t* const start = p;
    unsigned spaceBefore = 0;
    for (; end - p >= 16; p += 16, out += 16)
    {
        const xmlscan::Bytes bytes = xmlscan::load(p);
        const unsigned spaces = xmlscan::markBits(bytes == ' ');
        const unsigned stops = xmlscan::markBits(xmlscan::controlOrHighBytes(bytes) | (bytes == '&')) |
                               (spaces & ((spaces << 1) | spaceBefore));
        xmlscan::widen(bytes, out);
        if (stops != 0)
            return static_cast<std::size_t>(p - start) + static_cast<std::size_t>(std::countr_zero(stops));
        spaceBefore = spaces >> 15;
    }
    for (bool afterSpace = spaceBefore != 0; p != end; ++p)
    {
        const unsigned byte = kXmlTextBytes[*p];
        if (byte != kXmlTextKept && (byte != kXmlTextSpace || afterSpace))
            break;
        afterSpace = byte == kXmlTextSpace;
        *out++ = *p;
    }
    return static_cast<std::size_t>(p - start);
}

// decodeXmlText straight from UTF-8 in one pass: folding and references at once, into `out`,
// which has room for `length` characters; answers the characters written in `written`. False,
// with `out` undefined, for what it leaves to decodeXmlText: references with white space or other
// than ASCII in them, or numeric ones that name no character by themselves (surrogate pairs among
// them).
bool decodeXmlUtf8Text(const char8_t* text, std::size_t length, wchar_t* out, std::size_t& written,
                       std::uint32_t& bits)
{
    constexpr std::size_t kLongestBody = 32;
    bits = 0;
    wchar_t* w = out;
    const char8_t* const end = text + length;
    for (const char8_t* p = text; p != end;)
    {
        const std::size_t run = plainXmlRun(p, end, w);
        p += run;
        w += run;
        if (p == end)
            break;
        const char8_t c = *p;
        if (c >= 0x80)
        {
            std::uint32_t code = 0;
            p += decodeXmlUtf8(p, code);
            *w++ = static_cast<wchar_t>(code);
            bits |= code;
            continue;
        }
        if (c != '&')
        {
            // Folding looks at what was read, not at what references gave: a run of white space
            // becomes one space, unless a space just before it already stands for it.
            if (!isXmlWhiteSpace(c))
            {
                *w++ = c;
                ++p;
                continue;
            }
            if (p == text || p[-1] != ' ')
                *w++ = L' ';
            while (p != end && isXmlWhiteSpace(*p))
                ++p;
            continue;
        }
        if (wchar_t entity = 0; const std::size_t units = markupEntityAt(p, end, entity))
        {
            *w++ = entity;
            bits |= static_cast<std::uint32_t>(entity);
            p += units;
            continue;
        }
        // The ";" of a reference comes before any other "&" and soon: references are short.
        const char8_t* semicolon = p + 1;
        const char8_t* const limit =
            static_cast<std::size_t>(end - semicolon) > kLongestBody ? semicolon + kLongestBody + 1 : end;
        while (semicolon != limit && *semicolon != ';' && *semicolon != '&')
            ++semicolon;
        // A lone "&" is a character, not the start of a reference.
        if (semicolon == end || *semicolon == '&')
        {
            *w++ = L'&';
            ++p;
            continue;
        }
        if (semicolon == limit)
            return false;
        const auto bodyLength = static_cast<std::size_t>(semicolon - p - 1);
        if (std::uint32_t code = 0; decodeCommonXmlReference(p + 1, bodyLength, code))
        {
            *w++ = static_cast<wchar_t>(code);
            bits |= code;
            p = semicolon + 1;
            continue;
        }
        wchar_t reference[kLongestBody + 2];
        reference[0] = L'&';
        for (std::size_t i = 1; i <= bodyLength; ++i)
        {
            if (p[i] <= ' ' || p[i] >= 0x80)
                return false;
            reference[i] = p[i];
        }
        reference[bodyLength + 1] = L';';
        const std::wstring_view whole(reference, bodyLength + 2);
        const std::wstring_view body = whole.substr(1, bodyLength);
        wchar_t decoded = 0;
        std::size_t next = whole.size();
        if (isOlderControlReference(body, "cr"))
            decoded = L'\r';
        else if (isOlderControlReference(body, "lf"))
            decoded = L'\n';
        else if (isOlderControlReference(body, "tab"))
            decoded = L'\t';
        else
            next = decodeReference(whole, 0, bodyLength + 1, decoded);
        if (next != std::wstring_view::npos)
        {
            *w++ = decoded;
            bits |= static_cast<std::uint32_t>(decoded);
        }
        else if (body.front() == L'#')
            return false;
        else
            w = std::copy(whole.begin(), whole.end(), w);
        p = semicolon + 1;
    }
    written = static_cast<std::size_t>(w - out);
    return true;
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
    : m_tokenizer(*this), m_arena(DomArena::create()), m_names(*m_arena), m_path(1, &target), m_decode(decode)
{
    target.startRead(*m_arena);
    // Room for most decoded texts, so that it is not grown text by text.
    m_scratch.resize(1024);
}

DomXmlReader::~DomXmlReader()
{
    m_arena->letGo();
}

bool DomXmlReader::read(const char8_t* window, std::size_t windowPosition, const char8_t* begin,
                        const char8_t* end)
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

void DomXmlReader::countLines(const char8_t* begin, const char8_t* end)
{
    const std::size_t lines = countXmlLineFeeds(begin, end);
    const char8_t* lineStart = end;
    while (lineStart != begin && lineStart[-1] != '\n')
        --lineStart;
    // Columns count characters: every byte but carriage returns and the further bytes of a
    // sequence.
    std::size_t characters = 0;
    for (const char8_t* p = lineStart; p != end; ++p)
        characters += *p != '\r' && (*p & 0xC0) != 0x80 ? 1 : 0;
    if (lines > 0)
    {
        m_line += static_cast<std::int32_t>(lines);
        m_column = 0;
    }
    m_column += static_cast<std::int32_t>(characters);
}

DomPackedText DomXmlReader::packedValue(std::size_t begin, std::size_t end)
{
    const char8_t* text = at(begin);
    const std::size_t length = end - begin;
    if (!m_decode)
        return m_arena->packUtf8(text, length);
    const XmlTextScan scan = scanXmlText(text, length);
    if (scan.plain)
        return scan.ascii ? m_arena->packAscii(text, length) : m_arena->packUtf8(text, length);
    // A character never takes fewer bytes than one.
    if (m_scratch.size() < length)
        m_scratch.resize(std::max(length, 2 * m_scratch.size()));
    std::uint32_t bits = 0;
    std::size_t written = 0;
    if (decodeXmlUtf8Text(text, length, m_scratch.data(), written, bits))
        return m_arena->pack(m_scratch.data(), written, DomPackedText::widthOf(bits));
    std::size_t decoded = 0;
    if (foldXmlUtf8(text, length, m_wide))
        decoded = decodeXmlReferences(m_wide.data(), m_wide.size());
    else
        decoded = m_wide.size();
    return m_arena->pack(m_wide.data(), decoded);
}

void DomXmlReader::storeAttributes(const PendingAttribute* pending, std::size_t count)
{
    // Attributes come only between an element's name and the end of its tag; a tag cut by the end
    // of a window already holds some.
    using Attribute = DomElement::PackedAttribute;
    using Attributes = DomElement::PackedAttributes;
    DomElement& element = *m_path.back()->asElement();
    const std::size_t had = element.packed() != nullptr ? element.packed()->count : 0;
    auto* attributes =
        ::new (m_arena->allocate(sizeof(Attributes) + sizeof(Attribute) * (had + count), alignof(Attributes)))
            Attributes{had};
    if (had != 0)
        std::copy_n(element.packed()->begin(), had, attributes->begin());
    auto* before = static_cast<Attributes*>(const_cast<void*>(m_elementName->attributes));
    for (const PendingAttribute* last = pending + count; pending != last; ++pending)
    {
        const DomPackedText value = pending->plain ? packedAscii(pending->value, pending->valueEnd)
                                                   : packedValue(pending->value, pending->valueEnd);
        const std::size_t index = attributes->count;
        // Mostly the names of the last element of this name, in its order: no look-up, no repeat.
        XmlName* name = nullptr;
        if (m_namedAsBefore && before != nullptr && index < before->count)
        {
            XmlName& expected = XmlName::of(before->begin()[index].name);
            if (expected.is(at(pending->name), pending->nameEnd - pending->name))
                name = &expected;
        }
        bool repeated = false;
        if (name == nullptr)
            name = &nameToStore(index, *pending, *attributes, repeated);
        if (repeated)
            m_lastAttribute = attributes->begin() + name->index;
        else
        {
            m_lastAttribute = attributes->end();
            ++attributes->count;
            m_lastAttribute->name = &name->packed;
        }
        m_lastAttribute->value = value;
    }
    element.setPacked(attributes);
    m_elementName->attributes = attributes;
}

XmlName& DomXmlReader::nameToStore(std::size_t index, const PendingAttribute& pending,
                                   DomElement::PackedAttributes& stored, bool& repeated)
{
    const char8_t* bytes = at(pending.name);
    const std::size_t length = pending.nameEnd - pending.name;
    if (m_namedAsBefore)
    {
        // From here on names are looked up, and those stored so far must be known to repeat.
        m_namedAsBefore = false;
        for (std::size_t i = 0; i < stored.count; ++i)
        {
            XmlName& known = XmlName::of(stored.begin()[i].name);
            known.owner = m_element;
            known.index = i;
        }
    }
    XmlName& name = m_names.intern(bytes, length);
    repeated = name.owner == m_element;
    if (!repeated)
    {
        name.owner = m_element;
        name.index = index;
    }
    return name;
}

void DomXmlReader::elementName(std::size_t begin, std::size_t end)
{
    storeAttributes();
    ++m_element;
    m_namedAsBefore = true;
    m_elementName = &m_names.intern(at(begin), end - begin);
    DomElement* element = m_arena->make<DomElement>(DomValue(m_elementName->packed));
    m_path.back()->appendRead(element);
    m_path.push_back(element);
    if (++m_depth > kMaxDepth)
        m_tokenizer.reject();
}

bool DomXmlReader::startTag(std::size_t name, std::size_t nameEnd, const XmlAttributeRange* attributes,
                            std::size_t count, bool empty)
{
    elementName(name, nameEnd);
    if (m_depth > kMaxDepth)
        return true;
    if (count != 0)
        storeAttributes(attributes, count);
    if (empty)
        elementEnd(nameEnd, nameEnd);
    return true;
}

void DomXmlReader::attributeName(std::size_t begin, std::size_t end)
{
    m_pending.push_back(PendingAttribute{begin, end, end, end, false});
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
    m_path.back()->appendRead(m_arena->make<DomText>(DomValue(packedValue(begin, end))));
}

void DomXmlReader::cdata(std::size_t begin, std::size_t end)
{
    storeAttributes();
    DomComposite& parent = *m_path.back();
    DomCDATA* last = parent.hasChildren() ? parent.children().back()->asCDATA() : nullptr;
    if (last != nullptr)
    {
        decodeXmlUtf8(at(begin), end - begin, m_wide);
        last->appendText(String(m_wide.data(), m_wide.size()));
    }
    else
        parent.appendRead(m_arena->make<DomCDATA>(DomValue(packed(begin, end))));
}

void DomXmlReader::comment(std::size_t begin, std::size_t end)
{
    storeAttributes();
    m_path.back()->appendRead(m_arena->make<DomComment>(DomValue(packed(begin, end))));
}

} // namespace ulvo
