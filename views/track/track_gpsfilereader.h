#pragma once
// Reading GPX and KML files into import data: the file's bytes become UTF-16 kept whole, the
// tokenizer walks them unit by unit and a document builder fills the record.
#include "track_gpsimportdata.h"
#include "track_xmlpushtokenizer.h"

#include <cstddef>
#include <iosfwd>
#include <string_view>

namespace ryn
{

// Where a file was found malformed, both counted from 1; a column counts UTF-16 units.
struct XmlTextPosition
{
    std::size_t line = 0;
    std::size_t column = 0;
};

// Feeds every unit of the text; true when none was rejected, the text does not end inside markup
// and every element is closed again. An empty text is no document. On failure `failedAt`, when
// given, receives the rejected unit or the end of the text.
bool tokenizeGpsTrackText(std::u16string_view text, IXmlPushHandler& handler,
                          XmlTextPosition* failedAt = nullptr);

// Each answers whether the file is well formed; `data` keeps what was read before a failure.
// A number that is no number throws ulvo::BadStringConversion.
bool readGpx(std::istream& input, GPSImportData& data, XmlTextPosition* failedAt = nullptr);
bool readKml(std::istream& input, GPSImportData& data, XmlTextPosition* failedAt = nullptr);

} // namespace ryn
