/*
 * Keeps a stack with the kind of each open element. Its top decides where a piece of text goes,
 * and for names and descriptions the element below the top decides too. A placemark's name and
 * description are held aside and copied into a waypoint or route at that element's start tag, so
 * they count as far as they were read by then. Coordinates go into the open waypoint or route
 * until its end tag. The import data and the text are referred to, not owned, so both must outlive
 * the builder.
 */
#include "track_kmldocumentbuilder.h"

#include "track_xmltext.h"

namespace ryn
{
namespace
{

struct KmlKind
{
    enum : int
    {
        Unknown = 0,
        Kml = 1,
        Document = 2,
        Placemark = 3,
        Point = 4,
        Name = 5,
        Description = 6,
        Coordinates = 7,
        Folder = 8,
        LineString = 9,
    };
};

struct KmlName
{
    std::string_view name;
    int kind;
};

constexpr KmlName kKmlNames[] = {
    {"kml", KmlKind::Kml},
    {"Document", KmlKind::Document},
    {"Placemark", KmlKind::Placemark},
    {"Point", KmlKind::Point},
    {"name", KmlKind::Name},
    {"description", KmlKind::Description},
    {"coordinates", KmlKind::Coordinates},
    {"Folder", KmlKind::Folder},
    {"LineString", KmlKind::LineString},
};

// Exact and case-sensitive: a prefixed or otherwise spelt name is unknown.
int kmlKind(std::u16string_view name)
{
    for (const KmlName& known : kKmlNames)
        if (xmlNameIs(name, known.name))
            return known.kind;
    return KmlKind::Unknown;
}

bool isCoordinateNumberChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e';
}

bool isCoordinateSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Longitude and latitude in degrees become radians; the altitude stays as written.
double coordinateField(std::u16string_view text, int field)
{
    const double value = xmlNumber(text, false);
    return field < 2 ? value * kGpsRadiansPerDegree : value;
}

} // namespace

KmlDocumentBuilder::KmlDocumentBuilder(GPSImportData& data, std::u16string_view text)
    : m_data(data), m_text(text)
{
}

int KmlDocumentBuilder::topKind() const
{
    return m_kinds.empty() ? KmlKind::Unknown : m_kinds.back();
}

void KmlDocumentBuilder::startElement(XmlRange name)
{
    const int kind = kmlKind(name.in(m_text));
    // Unknown elements are pushed too: each end tag pops one entry, and the stack would otherwise
    // fall out of step.
    m_kinds.push_back(kind);
    if (kind == KmlKind::Placemark)
    {
        // Without this, a placemark that has no name would take over that of the placemark before
        // it.
        m_placemarkName.clear();
        m_placemarkDescription.clear();
    }
    else if (kind == KmlKind::Point)
    {
        m_point = &m_data.waypoints.emplace_back();
        m_point->name = m_placemarkName;
        m_point->description = m_placemarkDescription;
    }
    else if (kind == KmlKind::LineString)
    {
        m_route = m_data.routes.emplace_back(std::make_unique<GpsImportRoute>()).get();
        m_route->name = m_placemarkName;
        m_route->description = m_placemarkDescription;
    }
}

// The end tag's name is not looked at: each one closes the innermost element.
void KmlDocumentBuilder::endElement(XmlRange)
{
    // An end tag with nothing open is ignored.
    if (m_kinds.empty())
        return;
    const int kind = m_kinds.back();
    m_kinds.pop_back();
    // Coordinates that come after the end tag must not reach the finished waypoint or route.
    if (kind == KmlKind::Point)
        m_point = nullptr;
    else if (kind == KmlKind::LineString)
        m_route = nullptr;
}

void KmlDocumentBuilder::text(XmlRange text)
{
    takeText(text, true);
}

void KmlDocumentBuilder::cdata(XmlRange content)
{
    takeText(content, false);
}

void KmlDocumentBuilder::takeText(XmlRange range, bool decode)
{
    const int kind = topKind();
    if (kind == KmlKind::Coordinates)
    {
        readCoordinates(range.in(m_text));
        return;
    }
    if (kind != KmlKind::Name && kind != KmlKind::Description)
        return;
    // The parent decides whose name this is. In Document, Folder, name the parent is the Folder,
    // so the text is dropped.
    const int parent = m_kinds.size() < 2 ? KmlKind::Unknown : m_kinds[m_kinds.size() - 2];
    ulvo::String* target = nullptr;
    if (parent == KmlKind::Document)
        target = kind == KmlKind::Name ? &m_data.name : &m_data.description;
    else if (parent == KmlKind::Placemark)
        target = kind == KmlKind::Name ? &m_placemarkName : &m_placemarkDescription;
    // Appended, not assigned, as the content of one element may come in several text and CDATA
    // events.
    if (target)
        xmlAppendText(*target, range.in(m_text), decode);
}

// Tuples "longitude,latitude[,altitude]" apart by white space. A field runs from its first number
// character to the comma or white space after it; fields past the third, commas outside a field
// and other characters outside a field are ignored.
void KmlDocumentBuilder::readCoordinates(std::u16string_view text)
{
    // For "11.5,48.1,520 9,47" the space stores about 0.2007 and 0.8395 radians with altitude 520,
    // and the end of the text stores the second tuple with altitude 0.
    double tuple[3] = {0.0, 0.0, 0.0};
    int field = 0;
    bool inTuple = false;
    bool inField = false;
    std::size_t fieldStart = 0;
    const auto endField = [&](std::size_t at)
    {
        // A comma with no field open does not advance the index, so in "1,,3" the 3 becomes the
        // second field.
        if (!inField)
            return;
        tuple[field] = coordinateField(text.substr(fieldStart, at - fieldStart), field);
        ++field;
        inField = false;
    };
    for (std::size_t at = 0; at < text.size(); ++at)
    {
        const char16_t c = text[at];
        if (isCoordinateSpace(c))
        {
            // Leading or repeated white space, such as indentation, must not store a tuple of
            // zeros.
            if (!inTuple)
                continue;
            endField(at);
            storeTuple(tuple);
            tuple[0] = tuple[1] = tuple[2] = 0.0;
            field = 0;
            inTuple = false;
        }
        else if (c == u',')
            endField(at);
        else if (!inField && field < 3 && isCoordinateNumberChar(c))
        {
            // A field starts only while the index is below 3, which keeps writes to the tuple
            // within its bounds.
            inTuple = inField = true;
            fieldStart = at;
        }
    }
    // The last tuple often has no white space after it and is stored here.
    if (inTuple)
    {
        endField(text.size());
        storeTuple(tuple);
    }
}

// Into the current point (the last tuple wins), else as a new point of the current route.
void KmlDocumentBuilder::storeTuple(const double (&tuple)[3])
{
    // An open Point goes before an open LineString; a tuple outside both is dropped.
    GpsImportPoint* point = m_point;
    if (!point && m_route)
        point = &m_route->points.emplace_back();
    if (!point)
        return;
    point->longitude = tuple[0];
    point->latitude = tuple[1];
    point->elevation = tuple[2];
}

} // namespace ryn
