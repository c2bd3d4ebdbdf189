#pragma once
// A track in the plot's normalised coordinates: origin at the middle of the bounding box, y
// downwards, the longer side of the box of length 1. Serves as an AGG vertex source over the
// whole track, a distance range or one segment; a point that is not finite ends the line there
// and the next one starts a new line.
#include "log_track.h"

#include <agg_trans_affine.h>

#include <cstddef>
#include <vector>

namespace ryn
{

class TrackProjection
{
public:
    static constexpr int kWholeTrack = -1;
    static constexpr int kDistanceRange = -2;

    void setTrack(const TrackPtr& track) { m_track = track; }
    const TrackPtr& track() const { return m_track; }

    // The track's points without consecutive duplicates; empty without a track.
    void rebuildPoints();
    // One scale for x and y from the bounding box of the finite points.
    void updateScale();
    const std::vector<TrackPoint>& points() const { return m_points; }
    // The distance of the last point; 0 without points.
    double lapLength() const;

    void setMargins(double x, double y);
    void setDrawingArea(double width, double height);
    double marginX() const { return m_marginX; }
    double marginY() const { return m_marginY; }
    double drawingWidth() const { return m_drawingWidth; }
    double drawingHeight() const { return m_drawingHeight; }
    double scale() const { return m_scaleX; }

    void selectWholeTrack() { m_selection = kWholeTrack; }
    void selectRange(double from, double to);
    void selectSegment(int segment);
    int selection() const { return m_selection; }

    double normalisedX(double x) const { return (x - m_centreX) * m_scaleX; }
    double normalisedY(double y) const { return -(y - m_centreY) * m_scaleY; }
    // Back to track metres; the centre without a scale.
    double denormalisedX(double x) const { return m_scaleX != 0.0 ? x / m_scaleX + m_centreX : m_centreX; }
    double denormalisedY(double y) const { return m_scaleY != 0.0 ? m_centreY - y / m_scaleY : m_centreY; }

    // The point nearest to a normalised position, the first of equals; -1 without points.
    std::ptrdiff_t nearestPoint(double x, double y) const;
    // The distance along the track under a normalised position, between the nearest point and
    // the neighbour on that side (a closed track wraps round); false without points.
    bool distanceAt(double x, double y, double& distance) const;
    // The normalised position at a distance, interpolated between the points around it, and the
    // heading of the earlier one; false at or beyond the last point's distance.
    bool positionAt(double distance, double& x, double& y, double& heading) const;

    // Normalised to pixels for the rectangle, with zoom, pan in normalised units and, when asked
    // and there is a track, its rotation.
    agg::trans_affine fitTransform(int x, int y, int width, int height, double zoom, double panX, double panY,
                                   bool rotate) const;
    // fitTransform for the rectangle inside the margins.
    agg::trans_affine fitTransform(double zoom, double panX, double panY, bool rotate) const;

    void rewind(unsigned pathId = 0);
    unsigned vertex(double* x, double* y) { return vertex(x, y, nullptr); }
    // As vertex, with the lap distance of the point given.
    unsigned vertex(double* x, double* y, double* distance);

private:
    unsigned emit(const TrackPoint& point, double* x, double* y, double* distance);
    unsigned emitBetween(const TrackPoint& a, const TrackPoint& b, double at, double* x, double* y,
                         double* distance);
    std::size_t firstIndexFrom(double from) const;

    TrackPtr m_track;
    std::vector<TrackPoint> m_points;
    std::size_t m_index = 0;
    double m_drawingWidth = 0.0;
    double m_drawingHeight = 0.0;
    double m_scaleX = 0.0;
    double m_scaleY = 0.0;
    double m_centreX = 0.0;
    double m_centreY = 0.0;
    double m_marginX = 0.0;
    double m_marginY = 0.0;
    int m_selection = kWholeTrack;
    double m_from = 0.0;
    double m_to = 0.0;
    // The next point drawn starts a new line.
    bool m_startLine = true;
    bool m_ended = false;
};

// Whether the point can be drawn: position and distance finite.
bool isDrawable(const TrackPoint& point);

} // namespace ryn
