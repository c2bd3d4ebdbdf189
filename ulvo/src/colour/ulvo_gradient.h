#pragma once
// A colour gradient: stops with a colour, a position in [0, 1] and a midpoint each, and a colour
// for values that are not numbers. Copies share their data until one of them is edited.
#include "ulvo_smartcolour.h"

#include <list>
#include <memory>
#include <vector>

class wxColour;
class wxDC;
class wxImage;
class wxRect;

namespace ulvo
{
class Archive;
}

namespace ulvo::gui::wx
{

class Gradient
{
public:
    // A stop's colour and its midpoint: the colour fraction reached halfway to the next stop.
    struct Stop
    {
        Stop() = default;
        Stop(const SmartColour& colour, double midpoint);

        SmartColour colour;
        double midpoint = 0.5;
        // 1 - 1/midpoint, the bias of the curve to the next stop.
        double factor = -1.0;
    };

    // Two default stops at 0 and 1.
    Gradient();
    // The two stops at 0 and 1.
    Gradient(const Stop& first, const Stop& last);
    Gradient(const Gradient& other);
    Gradient& operator=(const Gradient& other);
    ~Gradient();

    // Stops, positions and midpoints; the invalid colour is not compared.
    bool operator==(const Gradient& other) const;

    int stopCount() const;
    double stopPosition(int index) const;
    double stopMidpoint(int index) const;
    const SmartColour& stopColour(int index) const;
    // Editable in place, so copies made afterwards no longer share this data.
    SmartColour& stopColour(int index);
    // The new stop's index, -1 for a position that is not a finite number.
    int addStop(const Stop& stop, double position);
    // The stop's new index, -1 (nothing changed) for a position that is not a finite number.
    int setStopPosition(int index, double position);
    // Clamped as the stop constructor clamps it; nothing for an index outside.
    void setStopMidpoint(int index, double midpoint);
    // The first and the last stop stay.
    void removeStop(int index);
    void setInvalidColour(const SmartColour& colour);
    const SmartColour& invalidColour() const;
    void reset();

    Colour colourAt(double x) const;

    // Drawn by the window code, one line per pixel: direction 1 left to right, 3 right to left,
    // 2 top to bottom, 0 bottom to top; any other draws nothing.
    void draw(wxDC& dc, int x, int y, int width, int height, int direction) const;
    // Left to right inside a one-pixel outline of that colour.
    void drawSwatch(wxDC& dc, const wxRect& rect, const wxColour& outline) const;
    // Every row gets the colour at column / width.
    void fillImage(wxImage& image) const;

    // "invalid" and one "node" per stop with "x", "colour" and "t". Loading answers whether
    // every stop colour was understood; nodes without a finite position are dropped.
    bool serialize(Archive& archive);

    // Midpoints outside [0.01, 0.99] give infinite or undefined colours: they are clamped.
    static double clampMidpoint(double midpoint);

private:
    struct Data;

    void unshare();
    void normalise();
    void sortStops();
    int indexOf(const Stop* stop) const;
    bool load(Archive& archive);
    void save(Archive& archive) const;

    std::shared_ptr<Data> m_data;
};

} // namespace ulvo::gui::wx
