#pragma once
// The image pass's background: borders, gaps, margin, lane fills, the time grid and the value
// axes with their lines and labels. Drawing them through cairo and pango costs more than the
// traces and they change far less often, so a pass records them as steps and the backdrop puts
// them into the image. Steps equal to the last pass's are copied from kept pixels. Steps that
// differ only in the time grid's columns (a horizontal zoom or pan) take the kept background
// drawn without a grid and put in each grid column from kept pictures of the background drawn
// with a grid line in every column: a 1-pixel line covers its own column only, and each later
// step draws a pixel of it alike whichever column the line under it stands in. Labels and dashed
// lines drawn before over the same pixels, in this view or another, come from the step cache. A
// backdrop let go hands its kept background on; the next one to start with the same steps copies it.
#include "tracegraph_backdroppen.h"
#include "tracegraph_backdropstepcache.h"
#include "tracegraph_pixelruns.h"

#include "ulvo_string.h"

#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class wxDC;

namespace ryn
{

// Text through the context's graphics context where there is one: the device context would
// measure it again for a bounding box nothing here reads.
void drawLaneText(wxDC& dc, const wxString& text, int x, int y, double degrees);

class LaneBackdrop
{
public:
    LaneBackdrop() = default;
    // Hands the kept background to the next view's backdrop.
    ~LaneBackdrop();
    LaneBackdrop(const LaneBackdrop&) = delete;
    LaneBackdrop& operator=(const LaneBackdrop&) = delete;

    // Starts the steps of a pass.
    void begin();
    void clear(const wxColour& colour);
    void rectangle(const wxRect& rect, const wxColour& brush, const BackdropPen& pen);
    void line(const BackdropPen& pen, int x1, int y1, int x2, int y2);
    // Lines of one pen stroked as one path.
    void addLine(int x1, int y1, int x2, int y2);
    void strokeLines(const BackdropPen& pen);
    // `extent` is the text's size unrotated; `degrees` 0 or 90.
    void text(const wxFont& font, const wxColour& colour, const ulvo::String& text, int x, int y,
              double degrees, const wxSize& extent);
    // One lane's time grid: vertical lines from row `top` to row `bottom` in the columns given
    // next, each between `left` and `right` (exclusive), the minor ones stroked first.
    void beginGrid(int left, int right, int top, int bottom, const BackdropPen& minor,
                   const BackdropPen& major);
    void gridColumn(int x, bool minor);
    void endGrid();

    // Puts the background of the steps since `begin` into the bitmap `dc` draws into, unless the
    // last call was `paintAhead` with the same steps into the same pixels.
    void paint(wxDC& dc) { put(dc, false); }
    // As `paint`, ahead of the pass that draws over it, which calls `paint` with nothing drawn
    // into the pixels in between.
    void paintAhead(wxDC& dc) { put(dc, true); }
    // True when the steps since `begin` equal those the last `paint` put in, with nothing put since:
    // pixels left alone since that pass hold this background already.
    bool repeatsLastPaint() const;
    // Takes the steps as `paint` would, touching no pixels, for a pass whose image holds them: its
    // background comes from kept pixels, those left in the image.
    void keepAsPainted();
    // True when the last two passes kept one background with its grid drawn in and nothing has
    // kept its grid strips yet: without them the next zoom or pan draws them while the user waits.
    bool wantsGridStrips() const;
    // Keeps the grid strips and the background without a grid of the kept steps, drawn into
    // `scratch`, pixels of the kept image's size; the image itself is left as it is.
    void keepGridStrips(wxDC& scratch);
    // Forgets the kept pixels.
    void release();
    // Off: every pass draws its steps and leaves the kept pixels alone.
    void setKeeping(bool on);
    // Pixels are kept through `runEach`, blocks of rows side by side.
    void setRunEach(PixelRuns::RunEach runEach) { m_runEach = std::move(runEach); }
    bool keeping() const { return m_keeping; }

    // How the last pass came by its background.
    enum class Source
    {
        Drawn,
        Copied,
        GridPlaced,
        // Put in by `paintAhead`.
        AlreadyThere,
    };
    Source lastSource() const { return m_lastSource; }

private:
    struct Step
    {
        enum class Kind : std::uint8_t
        {
            Clear,
            Rectangle,
            Line,
            Lines,
            Text,
            Grid,
        };
        Kind kind = Kind::Clear;
        BackdropPen pen;
        std::uint32_t colour = 0;
        // Rectangle: x, y, width, height; Line: its ends; Text: its position, then its extent;
        // Lines: their bounds.
        std::array<int, 4> box{};
        // Lines: [first, end) of `lines`; Text: the text and font; Grid: the grid.
        std::size_t first = 0;
        std::size_t end = 0;
        double degrees = 0.0;
    };
    struct Grid
    {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
        BackdropPen minor;
        BackdropPen major;
        // [first, end) of `columns`.
        std::size_t minorFirst = 0;
        std::size_t minorEnd = 0;
        std::size_t majorFirst = 0;
        std::size_t majorEnd = 0;

        bool sameLines(const Grid& other) const;
    };
    struct Recording
    {
        std::vector<Step> steps;
        std::vector<std::array<int, 4>> lines;
        // The first `textCount` hold this pass's texts; the rest keep their storage.
        std::vector<ulvo::String> texts;
        std::size_t textCount = 0;
        std::vector<wxFont> fonts;
        std::vector<Grid> grids;
        std::vector<int> columns;

        void clear();
        // Equal but perhaps for the grids' columns.
        bool sameBase(const Recording& other) const;
        bool sameColumns(const Recording& other) const;
    };
    // The rows `top` to `bottom` of columns [left, right) of the background drawn with a grid
    // line in every column of one grid: a row of one colour is kept as that colour.
    struct Strip
    {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
        std::vector<std::uint32_t> rowColour;
        // Into `m_stripPixels`, or -1 for a row of one colour.
        std::vector<std::ptrdiff_t> rowStart;
    };
    enum class GridDraw
    {
        AsRecorded,
        None,
        EveryMinor,
        EveryMajor,
    };
    enum class Kept
    {
        Nothing,
        Whole,
        WithoutGrid,
    };

    // A kept background with its grid drawn in, as a backdrop let go left it.
    struct Handed
    {
        Recording steps;
        PixelRuns pixels;
        int width = 0;
        int height = 0;
        double scale = 0.0;
    };
    // GUI thread only, like the backdrops.
    static Handed& handed();
    // Takes the handed background when its steps and image are this pass's, with nothing kept
    // yet; either way the hand-over is done.
    void takeHanded(const wxSize& size, double scale);

    void put(wxDC& dc, bool ahead);
    // Strips and the background without a grid of `m_current`'s steps, drawn into `dc`.
    void keepForPlacing(wxDC& dc);
    void replay(wxDC& dc, GridDraw grids);
    // A grid's line in every one of its columns, stroked by `stroke` as `replay` strokes.
    template<typename Stroke>
    static void everyColumnGrid(wxDC& dc, const Grid& grid, const BackdropPen& pen, Stroke& stroke);
    // Left, top, right and bottom (inclusive) of the pixels a step may touch.
    static std::array<int, 4> reachOf(const Step& step);
    bool touchesStrips(const Step& step) const;
    // A grid whose columns hold what the first of each pen holds, drawn as that line copied into
    // the other columns; false, nothing drawn, for any other.
    template<typename Stroke>
    bool copiedGrid(wxDC& dc, const Grid& grid, Stroke& stroke);
    // The block of an image of size `image` that a step the cache may hold can change.
    static bool cacheBlock(const Step& step, const wxSize& image, BackdropStepCache::Block& block);
    // The cache's key and block of a step it may hold, in an image of size `image`; false for others.
    bool cacheKey(wxDC& dc, const Step& step, const wxSize& image, BackdropStepCache::Key& key,
                  BackdropStepCache::Block& block) const;
    // Draws the step by `draw`, or copies in what it drew over the same pixels before.
    template<typename Draw>
    void drawThroughCache(wxDC& dc, const Step& step, Draw&& draw);
    // The grid's lines in columns of their own within it, each 1 pixel of one colour.
    bool gridPlaceable(const Grid& grid, int imageWidth);
    bool gridsPlaceable(int imageWidth);
    void keepPixels(wxDC& dc, Kept what);
    void keepStrips(wxDC& dc, bool minor);
    // Copies the kept pixels into the image, with the grid columns when they are kept without.
    void placeKept(wxDC& dc);

    bool m_keeping = true;
    Recording m_current;
    Recording m_kept;
    std::vector<int> m_minorColumns;
    std::vector<int> m_majorColumns;
    Grid m_openGrid;
    std::size_t m_lineStart = 0;

    Kept m_what = Kept::Nothing;
    // `keepGridStrips` has tried the kept steps.
    bool m_stripsTried = false;
    int m_width = 0;
    int m_height = 0;
    // The content scale of the image the kept pixels came from.
    double m_scale = 0.0;
    PixelRuns m_pixels;
    PixelRuns::RunEach m_runEach;
    std::vector<std::uint32_t> m_row;
    // Per kept grid: minor, then major.
    std::vector<Strip> m_strips;
    std::vector<std::uint32_t> m_stripPixels;
    std::vector<std::uint8_t> m_columnUse;
    // The grid columns a pass puts in, and where each grid's minor and major ones end.
    std::vector<int> m_placed;
    std::vector<std::size_t> m_placedEnds;
    Source m_lastSource = Source::Drawn;
    // The pixels `paintAhead` put the background of `m_kept` into.
    const unsigned char* m_ahead = nullptr;
    // `m_kept` holds the steps the last put put in, and that put was a `paint`.
    bool m_painted = false;
};

} // namespace ryn
