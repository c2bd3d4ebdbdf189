/*
 * Reads a GPS track file into import data and turns failures into translated messages. The
 * extension picks the route: GPX and KML files are opened and checked for size, while a KMZ
 * archive has its KML entry unpacked into memory first. Both routes end in parse(), which runs the
 * matching reader and returns an empty string on success.
 */
#include "track_gpsfileimport.h"

#include "track_gpsfilereader.h"

#include "ulvo_exception.h"
#include "ulvo_fs_path.h"
#include "ulvo_stringarg.h"
#include "ulvo_wildcard.h"
#include "ulvo_zip.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ryn
{
namespace
{

ulvo::String lowerAscii(ulvo::String text)
{
    // Only A to Z change, so the result does not depend on the user's locale.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] >= L'A' && text[i] <= L'Z')
            text[i] = wchar_t(text[i] - L'A' + L'a');
    return text;
}

ulvo::String parseMessage(GpsFileKind kind)
{
    return ulvo::translate(kind == GpsFileKind::Gpx ? L"Failed to parse GPX file"
                                                    : L"Failed to parse KML file");
}

// The reader over the stream, a number that does not convert reported with its message.
ulvo::String parse(GpsFileKind kind, std::istream& input, GPSImportData& data)
{
    try
    {
        // Every kind but Gpx goes to the KML reader; readKmz() passes Kml for what it unpacked.
        const bool read = kind == GpsFileKind::Gpx ? readGpx(input, data) : readKml(input, data);
        return read ? ulvo::String() : parseMessage(kind);
    }
    catch (const ulvo::Exception& failure)
    {
        return parseMessage(kind) + L"\n" + failure.message();
    }
    catch (const std::exception& failure)
    {
        return parseMessage(kind) + L"\n" + ulvo::String::FromUTF8(failure.what());
    }
}

ulvo::String readKmz(const ulvo::String& path, GPSImportData& data)
{
    ulvo::ZipReader archive;
    ulvo::ZipEntryInfo entry;
    // An archive that does not open and one without a KML entry both give -1, and so the same
    // message.
    const int index = archive.open(path) ? archive.findFirst(ulvo::WildcardList(L"*.kml"), entry) : -1;
    if (index < 0)
        return ulvo::translate(L"kmz file does not contain kml data");
    std::stringstream kml;
    // The limit applies to the unpacked size, since a small archive can expand to far more than
    // its own length.
    if (!archive.extract(std::uint64_t(index), kml, kMaxGpsFileBytes))
        return ulvo::translate(L"Failed to unzip kml data");
    return parse(GpsFileKind::Kml, kml, data);
}

} // namespace

GpsFileKind gpsFileKind(const ulvo::String& path)
{
    // Looking at the file name alone keeps a dot in a folder name from being taken for an
    // extension.
    const ulvo::String name = ulvo::fs::fileName(path);
    const std::size_t dot = name.find_last_of(L".");
    if (dot == ulvo::String::npos)
        return GpsFileKind::None;
    const ulvo::String extension = lowerAscii(ulvo::String(name.substr(dot + 1)));
    if (extension == L"gpx")
        return GpsFileKind::Gpx;
    if (extension == L"kml")
        return GpsFileKind::Kml;
    if (extension == L"kmz")
        return GpsFileKind::Kmz;
    return GpsFileKind::None;
}

ulvo::String readGpsTrackFile(const ulvo::String& path, GPSImportData& data)
{
    const GpsFileKind kind = gpsFileKind(path);
    // An empty result also means success, so callers have to check gpsFileKind() themselves to
    // tell an unsupported file from one that was read.
    if (kind == GpsFileKind::None)
        return ulvo::String();
    if (kind == GpsFileKind::Kmz)
        return readKmz(path, data);
    const std::string native = ulvo::fs::native(path);
    std::ifstream input(native, std::ios::binary);
    if (!input)
        return ulvo::String(ulvo::translate(L"Failed to open %1").arg(path));
    std::error_code ignored;
    // When the size cannot be read, file_size() returns the largest possible value, so such a file
    // is refused here too.
    if (std::filesystem::file_size(native, ignored) > kMaxGpsFileBytes)
        return parseMessage(kind);
    return parse(kind, input, data);
}

} // namespace ryn
