/*
 * Fills the import record from the events of a GPX text. A stack holds the kind of each open
 * element, and pointers lead to the route, track, segment and point being filled. A start tag
 * creates the record, attributes and text go to it according to the top of the stack and the kind
 * below that, and the end tag lets it go. Elements of unknown kind are stacked as well, so that
 * every end tag removes the right entry.
 */
#include "track_gpxdocumentbuilder.h"

#include "track_xmltext.h"

namespace ryn
{
namespace
{

// Unknown also serves as the answer when the stack has no such element.
struct GpxKind
{
    enum : int
    {
        Unknown = 0,
        Gpx = 1,
        Metadata = 2,
        Name = 3,
        Comment = 4,
        Description = 5,
        Time = 8,
        Waypoint = 9,
        Route = 10,
        RoutePoint = 11,
        Track = 12,
        TrackSegment = 13,
        TrackPoint = 14,
        Elevation = 15,
        GeoidHeight = 16,
    };
};

struct GpxName
{
    std::string_view name;
    int kind;
};

// The names of track points and of what they hold first: they are most of a file.
constexpr GpxName kGpxNames[] = {
    {"trkpt", GpxKind::TrackPoint},    {"ele", GpxKind::Elevation},
    {"name", GpxKind::Name},           {"cmt", GpxKind::Comment},
    {"desc", GpxKind::Description},    {"time", GpxKind::Time},
    {"trkseg", GpxKind::TrackSegment}, {"rtept", GpxKind::RoutePoint},
    {"wpt", GpxKind::Waypoint},        {"trk", GpxKind::Track},
    {"rte", GpxKind::Route},           {"gpx", GpxKind::Gpx},
    {"metadata", GpxKind::Metadata},   {"geoidheight", GpxKind::GeoidHeight},
};

// Exact and case-sensitive: a prefixed or otherwise spelt name is unknown.
int gpxKind(std::u16string_view name)
{
    for (const GpxName& known : kGpxNames)
        if (xmlNameIs(name, known.name))
            return known.kind;
    return GpxKind::Unknown;
}

bool isPointKind(int kind)
{
    return kind == GpxKind::Waypoint || kind == GpxKind::RoutePoint || kind == GpxKind::TrackPoint;
}

} // namespace

// Keeps only a reference and a view, so both the record and the text must outlive the builder. The
// ranges it receives are resolved in this text, which must be the one the tokenizer walks.
GpxDocumentBuilder::GpxDocumentBuilder(GPSImportData& data, std::u16string_view text)
    : m_data(data), m_text(text)
{
}

int GpxDocumentBuilder::topKind() const
{
    return m_kinds.empty() ? GpxKind::Unknown : m_kinds.back();
}

// For the text of a track's name the stack is Gpx, Track, Name: the top is Name and the parent
// Track. The root element has no parent and gives Unknown.
int GpxDocumentBuilder::parentKind() const
{
    return m_kinds.size() < 2 ? GpxKind::Unknown : m_kinds[m_kinds.size() - 2];
}

void GpxDocumentBuilder::startElement(XmlRange name)
{
    const int kind = gpxKind(name.in(m_text));
    m_kinds.push_back(kind);
    switch (kind)
    {
    case GpxKind::Waypoint:
        // Points live directly in a vector that may move them as it grows, so m_point is set anew
        // with each point and must not be kept for later. Routes, tracks and segments are
        // allocated singly and stay put.
        m_point = &m_data.waypoints.emplace_back();
        break;
    case GpxKind::Route:
        m_route = m_data.routes.emplace_back(std::make_unique<GpsImportRoute>()).get();
        break;
    case GpxKind::RoutePoint:
        // A route point outside a route has no list to go to, so none is created; track points and
        // segments are treated alike.
        if (m_route)
            m_point = &m_route->points.emplace_back();
        break;
    case GpxKind::Track:
        m_track = m_data.tracks.emplace_back(std::make_unique<GpsImportTrack>()).get();
        break;
    case GpxKind::TrackSegment:
        if (m_track)
            m_segment = m_track->segments.emplace_back(std::make_unique<GpsImportPoints>()).get();
        break;
    case GpxKind::TrackPoint:
        if (m_segment)
            m_point = &m_segment->emplace_back();
        break;
    default:
        break;
    }
}

void GpxDocumentBuilder::attributeName(XmlRange name)
{
    // Name and value come as separate events, so the name waits here for its value.
    m_attributeName = name;
}

void GpxDocumentBuilder::attributeValue(XmlRange value)
{
    // The point stays open while its child elements are read, and the check of the top kind keeps
    // a child's "lat" or "lon" from overwriting the position.
    if (!m_point || !isPointKind(topKind()))
        return;
    const std::u16string_view name = m_attributeName.in(m_text);
    // The file gives degrees and the record holds radians: a "lat" of 45 is stored as about
    // 0.7854.
    if (xmlNameIs(name, "lat"))
        m_point->latitude = xmlNumber(value.in(m_text), true) * kGpsRadiansPerDegree;
    else if (xmlNameIs(name, "lon"))
        m_point->longitude = xmlNumber(value.in(m_text), true) * kGpsRadiansPerDegree;
}

// The end tag's name is not looked at: each one closes the innermost element.
void GpxDocumentBuilder::endElement(XmlRange)
{
    if (m_kinds.empty())
        return;
    const int kind = m_kinds.back();
    m_kinds.pop_back();
    // With the pointer gone, later text cannot reach a record that is already closed.
    if (isPointKind(kind))
        m_point = nullptr;
    else if (kind == GpxKind::Route)
        m_route = nullptr;
    else if (kind == GpxKind::Track)
        m_track = nullptr;
    else if (kind == GpxKind::TrackSegment)
        m_segment = nullptr;
}

void GpxDocumentBuilder::text(XmlRange text)
{
    takeText(text, true);
}

void GpxDocumentBuilder::cdata(XmlRange content)
{
    // Not decoded, because XML knows no character references in CDATA: "&amp;" there is five plain
    // characters.
    takeText(content, false);
}

void GpxDocumentBuilder::takeText(XmlRange range, bool decode)
{
    const int kind = topKind();
    if (kind == GpxKind::Elevation)
    {
        // A number replaces the one before, while the texts below are appended, as one element's
        // text may arrive in several pieces.
        if (m_point)
            m_point->elevation = xmlNumber(range.in(m_text), decode);
        return;
    }
    if (ulvo::String* target = textTarget(kind, parentKind()))
        xmlAppendText(*target, range.in(m_text), decode);
}

// Where the text of an element of `kind` under one of `parent` goes; null when nowhere.
ulvo::String* GpxDocumentBuilder::textTarget(int kind, int parent)
{
    if (kind != GpxKind::Name && kind != GpxKind::Comment && kind != GpxKind::Description &&
        kind != GpxKind::Time)
        return nullptr;
    // The file's own name stands right under the root in GPX 1.0 and under the metadata element in
    // 1.1. An author's name inside the metadata has an unknown parent and so goes nowhere.
    if (parent == GpxKind::Gpx || parent == GpxKind::Metadata)
        return kind == GpxKind::Name          ? &m_data.name
               : kind == GpxKind::Description ? &m_data.description
               : kind == GpxKind::Time        ? &m_data.time
                                              : nullptr;
    // Times are kept for the file alone, not for points, routes or tracks.
    if (kind == GpxKind::Time)
        return nullptr;
    // Generic because the point, route and track records share these three member names but no
    // base type. A record that is not open gives null, and its text is dropped.
    const auto pick = [kind](auto* record) -> ulvo::String*
    {
        if (!record)
            return nullptr;
        return kind == GpxKind::Name      ? &record->name
               : kind == GpxKind::Comment ? &record->comment
                                          : &record->description;
    };
    if (isPointKind(parent))
        return pick(m_point);
    if (parent == GpxKind::Route)
        return pick(m_route);
    return parent == GpxKind::Track ? pick(m_track) : nullptr;
}

} // namespace ryn
