#pragma once
// The text pieces of a KML export: a buffered output written with CR LF line ends into a
// temporary file that replaces the destination only once complete, the colour and altitude mode
// texts, XML-safe names, and one coordinate line per GPS sample.
#include "ulvo_fs_atomicfile.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ryn
{

struct GpsSample;

class KmlOutput
{
public:
    explicit KmlOutput(const ulvo::String& destination);

    // "\n" in `text` is written as CR LF.
    void write(std::string_view text);
    void writeNumber(double value, int significantDigits);
    // False once any write failed.
    bool good() const { return m_good; }
    // Flushes, syncs and puts the file in place; false, the destination untouched, on failure.
    bool commit();

private:
    void flush();

    std::unique_ptr<ulvo::fs::AtomicFile> m_file;
    std::string m_buffer;
    bool m_good = true;
};

// Red, green, blue and alpha bytes in memory order as KML's aabbggrr.
std::string kmlColourText(std::uint32_t colour);
// 1 "clampToGround", 2 "relativeToGround", 3 "absolute", else empty.
std::string_view altitudeModeText(std::int32_t altitudeMode);
// UTF-8 with &, < and > escaped; what XML 1.0 cannot carry (controls but tab, LF and CR,
// U+FFFE, U+FFFF, surrogates, beyond U+10FFFF) is dropped.
std::string toKmlText(const ulvo::String& text);
// Longitude, latitude in degrees to 8 significant digits, altitude in metres to 6.
void writeKmlPoint(const GpsSample& sample, KmlOutput& output);

} // namespace ryn
