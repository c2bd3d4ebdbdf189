/*
 * Turns characters into character references and back, with one table of names and codes behind
 * the named forms of both directions. Two maps are built from that table on first use, one keyed
 * by character for writing and one keyed by name for reading. Escaping copies unchanged stretches
 * whole and asks for a reference at each character between them. Unescaping pairs each "&" with
 * the next ";", hands the body to the decoder, and copies the stretch as it stands when the
 * decoder refuses it. The escaping for notification markup uses a fixed switch and neither map.
 */
#include "ulvo_entities.h"

#include "ulvo_stringconversion.h"

#include <algorithm>
#include <cwchar>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ulvo
{
namespace
{

// The name is stored bare: the "&" and ";" are added when the writing map is built and cut off
// before a name is looked up.
struct EntityRow
{
    const char* name;
    // The largest code in the table is 9830, so 16 bits hold it; a constant above 65535 would not
    // compile in this brace initialisation.
    std::uint16_t code;
};

// The HTML 4.01 character entities, with "nbsp" standing for a plain space, plus "dollar" and
// "apos".
const EntityRow kEntities[] = {
    {"quot", 34},     {"dollar", 36},   {"amp", 38},      {"apos", 39},      {"lt", 60},
    {"gt", 62},       {"nbsp", 32},     {"iexcl", 161},   {"cent", 162},     {"pound", 163},
    {"curren", 164},  {"yen", 165},     {"brvbar", 166},  {"sect", 167},     {"uml", 168},
    {"copy", 169},    {"ordf", 170},    {"laquo", 171},   {"not", 172},      {"shy", 173},
    {"reg", 174},     {"macr", 175},    {"deg", 176},     {"plusmn", 177},   {"sup2", 178},
    {"sup3", 179},    {"acute", 180},   {"micro", 181},   {"para", 182},     {"middot", 183},
    {"cedil", 184},   {"sup1", 185},    {"ordm", 186},    {"raquo", 187},    {"frac14", 188},
    {"frac12", 189},  {"frac34", 190},  {"iquest", 191},  {"Agrave", 192},   {"Aacute", 193},
    {"Acirc", 194},   {"Atilde", 195},  {"Auml", 196},    {"Aring", 197},    {"AElig", 198},
    {"Ccedil", 199},  {"Egrave", 200},  {"Eacute", 201},  {"Ecirc", 202},    {"Euml", 203},
    {"Igrave", 204},  {"Iacute", 205},  {"Icirc", 206},   {"Iuml", 207},     {"ETH", 208},
    {"Ntilde", 209},  {"Ograve", 210},  {"Oacute", 211},  {"Ocirc", 212},    {"Otilde", 213},
    {"Ouml", 214},    {"times", 215},   {"Oslash", 216},  {"Ugrave", 217},   {"Uacute", 218},
    {"Ucirc", 219},   {"Uuml", 220},    {"Yacute", 221},  {"THORN", 222},    {"szlig", 223},
    {"agrave", 224},  {"aacute", 225},  {"acirc", 226},   {"atilde", 227},   {"auml", 228},
    {"aring", 229},   {"aelig", 230},   {"ccedil", 231},  {"egrave", 232},   {"eacute", 233},
    {"ecirc", 234},   {"euml", 235},    {"igrave", 236},  {"iacute", 237},   {"icirc", 238},
    {"iuml", 239},    {"eth", 240},     {"ntilde", 241},  {"ograve", 242},   {"oacute", 243},
    {"ocirc", 244},   {"otilde", 245},  {"ouml", 246},    {"divide", 247},   {"oslash", 248},
    {"ugrave", 249},  {"uacute", 250},  {"ucirc", 251},   {"uuml", 252},     {"yacute", 253},
    {"thorn", 254},   {"yuml", 255},    {"OElig", 338},   {"oelig", 339},    {"Scaron", 352},
    {"scaron", 353},  {"Yuml", 376},    {"fnof", 402},    {"circ", 710},     {"tilde", 732},
    {"Alpha", 913},   {"Beta", 914},    {"Gamma", 915},   {"Delta", 916},    {"Epsilon", 917},
    {"Zeta", 918},    {"Eta", 919},     {"Theta", 920},   {"Iota", 921},     {"Kappa", 922},
    {"Lambda", 923},  {"Mu", 924},      {"Nu", 925},      {"Xi", 926},       {"Omicron", 927},
    {"Pi", 928},      {"Rho", 929},     {"Sigma", 931},   {"Tau", 932},      {"Upsilon", 933},
    {"Phi", 934},     {"Chi", 935},     {"Psi", 936},     {"Omega", 937},    {"alpha", 945},
    {"beta", 946},    {"gamma", 947},   {"delta", 948},   {"epsilon", 949},  {"zeta", 950},
    {"eta", 951},     {"theta", 952},   {"iota", 953},    {"kappa", 954},    {"lambda", 955},
    {"mu", 956},      {"nu", 957},      {"xi", 958},      {"omicron", 959},  {"pi", 960},
    {"rho", 961},     {"sigmaf", 962},  {"sigma", 963},   {"tau", 964},      {"upsilon", 965},
    {"phi", 966},     {"chi", 967},     {"psi", 968},     {"omega", 969},    {"thetasym", 977},
    {"upsih", 978},   {"piv", 982},     {"ensp", 8194},   {"emsp", 8195},    {"thinsp", 8201},
    {"zwnj", 8204},   {"zwj", 8205},    {"lrm", 8206},    {"rlm", 8207},     {"ndash", 8211},
    {"mdash", 8212},  {"lsquo", 8216},  {"rsquo", 8217},  {"sbquo", 8218},   {"ldquo", 8220},
    {"rdquo", 8221},  {"bdquo", 8222},  {"dagger", 8224}, {"Dagger", 8225},  {"bull", 8226},
    {"hellip", 8230}, {"permil", 8240}, {"prime", 8242},  {"Prime", 8243},   {"lsaquo", 8249},
    {"rsaquo", 8250}, {"oline", 8254},  {"frasl", 8260},  {"euro", 8364},    {"image", 8465},
    {"weierp", 8472}, {"real", 8476},   {"trade", 8482},  {"alefsym", 8501}, {"larr", 8592},
    {"uarr", 8593},   {"rarr", 8594},   {"darr", 8595},   {"harr", 8596},    {"crarr", 8629},
    {"lArr", 8656},   {"uArr", 8657},   {"rArr", 8658},   {"dArr", 8659},    {"hArr", 8660},
    {"forall", 8704}, {"part", 8706},   {"exist", 8707},  {"empty", 8709},   {"nabla", 8711},
    {"isin", 8712},   {"notin", 8713},  {"ni", 8715},     {"prod", 8719},    {"sum", 8721},
    {"minus", 8722},  {"lowast", 8727}, {"radic", 8730},  {"prop", 8733},    {"infin", 8734},
    {"ang", 8736},    {"and", 8743},    {"or", 8744},     {"cap", 8745},     {"cup", 8746},
    {"int", 8747},    {"there4", 8756}, {"sim", 8764},    {"cong", 8773},    {"asymp", 8776},
    {"ne", 8800},     {"equiv", 8801},  {"le", 8804},     {"ge", 8805},      {"sub", 8834},
    {"sup", 8835},    {"nsub", 8836},   {"sube", 8838},   {"supe", 8839},    {"oplus", 8853},
    {"otimes", 8855}, {"perp", 8869},   {"sdot", 8901},   {"lceil", 8968},   {"rceil", 8969},
    {"lfloor", 8970}, {"rfloor", 8971}, {"lang", 9001},   {"rang", 9002},    {"loz", 9674},
    {"spades", 9824}, {"clubs", 9827},  {"hearts", 9829}, {"diams", 9830},
};

// Keyed by code, with the finished reference as the value, so 233 gives "&eacute;". Because the
// "nbsp" row carries code 32, a plain space is in this map too and gives "&nbsp;".
const std::unordered_map<wchar_t, String>& referenceMap()
{
    // A static local is initialised once, at the first call, even when several threads arrive
    // together; afterwards the map is only read.
    static const std::unordered_map<wchar_t, String> map = []
    {
        std::unordered_map<wchar_t, String> result;
        for (const EntityRow& row : kEntities)
            result.emplace(row.code, String("&") + row.name + ";");
        return result;
    }();
    return map;
}

// The transparent comparator std::less<> lets find take a wstring_view, so a look-up builds no
// string. Names are case-sensitive, and must be: "dagger" is 8224 and "Dagger" is 8225.
const std::map<std::wstring, std::uint16_t, std::less<>>& nameMap()
{
    static const std::map<std::wstring, std::uint16_t, std::less<>> map = []
    {
        std::map<std::wstring, std::uint16_t, std::less<>> result;
        // The names are plain ASCII, so widening them char by char gives the same characters as
        // wchar_t.
        for (const EntityRow& row : kEntities)
            result.emplace(std::wstring(row.name, row.name + std::char_traits<char>::length(row.name)),
                           row.code);
        return result;
    }();
    return map;
}

// The digit's value in `base`, or -1 when the character is no digit of that base. Letters of
// either case count from 10, so in base 16 "F" is 15 while "g" is 16 and is refused.
int digitValue(wchar_t c, int base)
{
    // 36 stands for "no digit": it is not below a base of 36 or less, so the last line turns it
    // into -1.
    int value = 36;
    if (c >= L'0' && c <= L'9')
        value = c - L'0';
    else if (c >= L'a' && c <= L'z')
        value = c - L'a' + 10;
    else if (c >= L'A' && c <= L'Z')
        value = c - L'A' + 10;
    return value < base ? value : -1;
}

// Reads like the lenient integer readers: leading white space and a sign are accepted and reading
// stops at the first character that is not a digit. A minus sign wraps round; more than 32 bits
// fail.
bool readReferenceNumber(std::wstring_view digits, int base, std::uint32_t& value)
{
    std::size_t i = 0;
    while (i < digits.size() && detail::isAsciiSpace(digits[i]))
        ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == L'+' || digits[i] == L'-'))
        negative = digits[i++] == L'-';
    std::uint64_t number = 0;
    const std::size_t first = i;
    for (int digit = 0; i < digits.size() && (digit = digitValue(digits[i], base)) >= 0; ++i)
    {
        // Before this step the number fits 32 bits, so multiplying by 16 and adding 15 cannot
        // overflow 64 bits, and the test that follows sees the true value.
        number = number * base + digit;
        if (number > 0xFFFFFFFFu)
            return false;
    }
    // At least one digit is required, so the bodies "#" and "#x" fail. What follows the digits is
    // ignored: "#65abc" reads as 65.
    if (i == first)
        return false;
    // The wrap is modulo 2^32: "-1" becomes 0xFFFFFFFF, which decodeReference then refuses as
    // above 0x10FFFF.
    value = static_cast<std::uint32_t>(negative ? 0 - number : number);
    return true;
}

// The value a reference body stands for; it may be any 32-bit number, surrogates included.
bool isEntityName(std::wstring_view body, std::string_view name)
{
    // The sizes must be compared first, since std::equal reads as many characters from the body as
    // the name has.
    return body.size() == name.size() && std::equal(name.begin(), name.end(), body.begin());
}

// The markup entities are most of the named references in documents.
std::uint32_t markupEntityValue(std::wstring_view body)
{
    if (isEntityName(body, "lt"))
        return '<';
    if (isEntityName(body, "gt"))
        return '>';
    if (isEntityName(body, "amp"))
        return '&';
    if (isEntityName(body, "quot"))
        return '"';
    // 0 means "none of the five", which sends referenceValue on to the table; it cannot be
    // mistaken for a result because none of the five has that value.
    return isEntityName(body, "apos") ? '\'' : 0;
}

// Takes the body without its "&" and ";". A "#" selects a number, in base 16 after a lower-case
// "x" and in base 10 otherwise, so "#x41" and "#65" both give 65, while "#X41" fails because
// decimal reading meets no digit. Other bodies are names. An empty body matches no name and fails.
// On failure `value` may have been overwritten.
bool referenceValue(std::wstring_view body, std::uint32_t& value)
{
    if (!body.empty() && body.front() == L'#')
    {
        if (body.size() > 1 && body[1] == L'x')
            return readReferenceNumber(body.substr(2), 16, value);
        return readReferenceNumber(body.substr(1), 10, value);
    }
    value = markupEntityValue(body);
    if (value != 0)
        return true;
    const auto& names = nameMap();
    const auto found = names.find(body);
    if (found == names.end())
        return false;
    value = found->second;
    return true;
}

// High surrogates, the first half of a UTF-16 pair, carry the upper ten bits of the code point
// less 0x10000.
bool isHighSurrogate(std::uint32_t value)
{
    return value >= 0xD800 && value <= 0xDBFF;
}

// Low surrogates, the second half of a pair, carry the lower ten bits.
bool isLowSurrogate(std::uint32_t value)
{
    return value >= 0xDC00 && value <= 0xDFFF;
}

} // namespace

bool needsEntityEscape(wchar_t c)
{
    switch (c)
    {
    case L'"':
    case L'&':
    case L'\'':
    case L'<':
    case L'>':
        return true;
    // These three need a case of their own, since the default would count them among the
    // characters below 32.
    case L'\t':
    case L'\n':
    case L'\r':
        return false;
    default:
        // wchar_t is signed on some platforms, where a negative value must not pass as a control
        // character. NUL does count as one.
        return c >= 0 && c < 32;
    }
}

String numericReference(std::uint32_t code)
{
    // The longest result is "&#x", eight digits and ";", which is 12 characters and the
    // terminator.
    wchar_t reference[16];
    std::swprintf(reference, 16, L"&#x%X;", static_cast<unsigned>(code));
    return String(reference);
}

// The table covers more than the characters that need escaping: a direct call with "$" gives
// "&dollar;". escapeEntities asks only for characters that needsEntityEscape accepts, so a control
// character such as 0x1B falls through to "&#x1B;".
String entityReference(wchar_t c)
{
    const auto& references = referenceMap();
    const auto found = references.find(c);
    if (found != references.end())
        return found->second;
    return numericReference(static_cast<std::uint32_t>(c));
}

String escapeEntities(const String& text, const wchar_t* keep)
{
    // A wstring_view may not be built from a null pointer, hence the empty view, in which no
    // character is found. The view leaves out the list's terminator, so a NUL inside the text is
    // escaped whatever the list holds.
    const std::wstring_view keepList = keep != nullptr ? std::wstring_view(keep) : std::wstring_view();
    String result;
    result.reserve(text.length());
    const wchar_t* units = text.wc_str();
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.length(); ++i)
    {
        const wchar_t c = units[i];
        if (keepList.find(c) != std::wstring_view::npos || !needsEntityEscape(c))
            continue;
        // [runStart, i) is the stretch not yet copied. For "a<b" this appends "a" at i = 1, then
        // "&lt;", and sets runStart to 2; the append after the loop adds the "b".
        result.append(units + runStart, i - runStart);
        result += entityReference(c);
        runStart = i + 1;
    }
    result.append(units + runStart, text.length() - runStart);
    return result;
}

// `amp` and `semicolon` are positions in `text`, with the ";" after the "&". For "&#65;" at 0 and
// 4 the body is the three characters "#65", and the answer is 5. On failure `character` is left
// untouched.
std::size_t decodeReference(std::wstring_view text, std::size_t amp, std::size_t semicolon,
                            wchar_t& character)
{
    std::uint32_t value = 0;
    if (!referenceValue(text.substr(amp + 1, semicolon - amp - 1), value))
        return String::npos;
    std::size_t next = semicolon + 1;
    if (isHighSurrogate(value))
    {
        const std::size_t lowEnd = text.find(L';', next);
        std::uint32_t low = 0;
        // The second reference must begin exactly where the first one ended, and the bounds test
        // has to precede text[next]. A high surrogate without such a partner fails as a whole.
        if (next >= text.size() || text[next] != L'&' || lowEnd == std::wstring_view::npos ||
            !referenceValue(text.substr(next + 1, lowEnd - next - 1), low) || !isLowSurrogate(low))
            return String::npos;
        // For "&#xD83D;&#xDE00;" this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The answer then
        // lies after the second ";".
        value = 0x10000 + ((value - 0xD800) << 10) + (low - 0xDC00);
        next = lowEnd + 1;
    }
    else if (isLowSurrogate(value) || value > 0x10FFFF)
        return String::npos;
    character = static_cast<wchar_t>(value);
    return next;
}

std::size_t appendReference(String& out, const String& text, std::size_t amp, std::size_t semicolon)
{
    wchar_t character = 0;
    const std::size_t next =
        decodeReference(std::wstring_view(text.wc_str(), text.length()), amp, semicolon, character);
    // `character` holds a decoded value only on success; appending it otherwise would add a NUL.
    if (next != String::npos)
        out += character;
    return next;
}

// Decoded characters go to the result and are not scanned again, so "&amp;lt;" gives "&lt;" and
// not "<".
String unescapeEntities(const String& text)
{
    String result;
    result.reserve(text.length());
    std::size_t runStart = 0;
    std::size_t amp = 0;
    while ((amp = text.find(L'&', runStart)) != String::npos)
    {
        result.append(text.wc_str() + runStart, amp - runStart);
        const std::size_t semicolon = text.find(L';', amp + 1);
        if (semicolon == String::npos)
        {
            // With no ";" after this "&" there is none for a later one either, so the search ends.
            // The text before the "&" is already copied; the final append must start at the "&" or
            // it would repeat that text.
            runStart = amp;
            break;
        }
        runStart = appendReference(result, text, amp, semicolon);
        if (runStart == String::npos)
        {
            // The refused stretch is copied with its ";" and skipped as a whole. In "a & b &lt;"
            // the first "&" pairs with the only ";", the body " b &lt" is no name, and so the
            // "&lt;" inside stays undecoded.
            result.append(text.wc_str() + amp, semicolon + 1 - amp);
            runStart = semicolon + 1;
        }
    }
    result.append(text.wc_str() + runStart, text.length() - runStart);
    return result;
}

// Unlike escapeEntities this lets control characters through and has no list of exceptions.
String escapeMarkup(const String& text)
{
    String out;
    out.reserve(text.size());
    // The loop runs over the source and not the output, so the "&" of an inserted reference is not
    // escaped again.
    for (const wchar_t c : text.ToStdWstring())
    {
        switch (c)
        {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'"':
            out += L"&quot;";
            break;
        case L'\'':
            out += L"&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace ulvo
