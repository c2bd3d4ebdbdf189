/*
 * Collects KML text in a buffer and passes it to a temporary file in large blocks. The first
 * failure, be it on opening or writing, is remembered, and later writes are then discarded, so a
 * caller may write everything and test the result once at the commit. Without a successful commit
 * the destination is not replaced. The helper functions produce the text pieces that go through
 * this output.
 */
#include "track_kmltext.h"

#include "track_gpssamplesource.h"

#include <charconv>
#include <numbers>

namespace ryn
{
namespace
{

constexpr std::size_t kFlushSize = 1 << 16;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

bool xmlCarries(std::uint32_t c)
{
    if (c < 0x20)
        return c == 0x9 || c == 0xA || c == 0xD;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

// The lead byte tells the length and each further byte carries six bits: U+00E9 becomes C3 A9,
// U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

KmlOutput::KmlOutput(const ulvo::String& destination)
    : m_file(std::make_unique<ulvo::fs::AtomicFile>(destination))
{
    m_good = m_file->fd() >= 0;
    // The size is tested after appending, so the buffer may pass the limit by the last piece; the
    // extra room covers short ones.
    m_buffer.reserve(kFlushSize + 256);
}

void KmlOutput::write(std::string_view text)
{
    for (std::size_t start = 0;;)
    {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
        {
            m_buffer.append(text.substr(start));
            break;
        }
        m_buffer.append(text.substr(start, end - start));
        m_buffer.append("\r\n");
        // Continues past the line feed just replaced. Text that already has CR LF would come out
        // with two CRs.
        start = end + 1;
    }
    if (m_buffer.size() >= kFlushSize)
        flush();
}

void KmlOutput::writeNumber(double value, int significantDigits)
{
    // Large enough for the precisions used here: with 8 digits the longest form, such as
    // -1.2345678e-300, has 15 characters. The size limit is left to the next write of text.
    char text[32];
    const std::to_chars_result made =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, significantDigits);
    m_buffer.append(text, made.ptr);
}

void KmlOutput::flush()
{
    if (m_good && !m_buffer.empty())
        m_good = m_file->write(m_buffer.data(), m_buffer.size());
    // Cleared after a failure as well, so that the buffer does not keep growing.
    m_buffer.clear();
}

bool KmlOutput::commit()
{
    flush();
    return m_good && m_file->commit(true);
}

std::string kmlColourText(std::uint32_t colour)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    // Fills the digits from the right, lowest four bits first. Opaque blue, 0xFFFF0000 with red in
    // the low byte, gives "FFFF0000".
    for (int i = 7; i >= 0; --i, colour >>= 4)
        text[std::size_t(i)] = kDigits[colour & 0xF];
    return text;
}

std::string_view altitudeModeText(std::int32_t altitudeMode)
{
    switch (altitudeMode)
    {
    case 1:
        return "clampToGround";
    case 2:
        return "relativeToGround";
    case 3:
        return "absolute";
    default:
        return {};
    }
}

// Quotation marks stay as they are, so the result suits element content but not an attribute
// value.
std::string toKmlText(const ulvo::String& text)
{
    std::string out;
    out.reserve(text.length());
    for (const wxUniChar unit : text)
    {
        const auto c = std::uint32_t(unit.GetValue());
        if (!xmlCarries(c))
            continue;
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            appendUtf8(out, c);
    }
    return out;
}

void writeKmlPoint(const GpsSample& sample, KmlOutput& output)
{
    // Eight significant digits, not decimals: 0.2 radians gives 11.459156.
    output.writeNumber(sample.longitude * kDegreesPerRadian, 8);
    output.write(",");
    output.writeNumber(sample.latitude * kDegreesPerRadian, 8);
    output.write(",");
    output.writeNumber(sample.altitude, 6);
    output.write("\n");
}

} // namespace ryn
