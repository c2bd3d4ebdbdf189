/*
 * Checks text layout in two layers. The layout cases run layOutText and measureText on a made-up
 * glyph source with round advances, so each expected pen position can be worked out by hand. The
 * renderer cases resolve DejaVu Sans through fontconfig and compare the engine with FreeType's own
 * figures and with pixels really drawn, so that font family must be installed. A style comes from
 * fixedStyle or dejaVu, and placeGlyphs turns the layout's callback into a list the cases can
 * index.
 */
#include "ulvo_aggtextrenderer.h"
#include "ulvo_fontfile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{

// Every glyph 10 pixels wide except 'Z', which the font lacks; "AV" kerns by -3.
struct FixedGlyphs
{
    // Map nodes stay put when others are inserted, so a pointer returned for one glyph is still
    // valid when the next is added; addKerning needs two at once.
    std::map<unsigned, agg::glyph_cache> glyphs;

    const agg::glyph_cache* glyph(unsigned code)
    {
        // Tested before the map is touched, so a missing glyph leaves no entry behind.
        if (code == 'Z')
        {
            return nullptr;
        }
        agg::glyph_cache& glyph = glyphs[code];
        // The index is the character code itself, which lets addKerning and placeGlyphs tell
        // letters apart from the cache entry alone.
        glyph.glyph_index = code;
        glyph.advance_x = 10;
        glyph.advance_y = 0;
        return &glyph;
    }
    void addKerning(const agg::glyph_cache& previous, const agg::glyph_cache& current, double& x, double&)
    {
        // The correction is added to what x already holds: the pen for V after A goes from 10 to
        // 7.
        x += previous.glyph_index == 'A' && current.glyph_index == 'V' ? -3 : 0;
    }
};

struct PlacedGlyph
{
    wchar_t code;
    double x;
    double y;
};

// Lists the glyphs in the order layout hands them out. Line breaks and lacking glyphs never reach
// the callback, so indices count placed glyphs, not characters.
std::vector<PlacedGlyph> placeGlyphs(const std::wstring& text, const ulvo::gui::AggTextStyle& style,
                                     const ulvo::gui::AggTextPlacement& at)
{
    FixedGlyphs glyphs;
    std::vector<PlacedGlyph> placed;
    ulvo::gui::layOutText(text, glyphs, style, at,
                          [&](const agg::glyph_cache& glyph, double x, double y) {
                              placed.push_back({static_cast<wchar_t>(glyph.glyph_index), x, y});
                          });
    return placed;
}

// Height less descent puts the first baseline at 9, and later lines follow 14 apart. The width
// matters only for the wrapping threshold.
ulvo::gui::AggTextStyle fixedStyle()
{
    ulvo::gui::AggTextStyle style;
    style.height = 12;
    style.lineHeight = 14;
    style.width = 12;
    style.descent = 3;
    return style;
}

TEST(AggTextLayout, CarriageReturnIsIgnoredAndLineFeedStartsALineScaled)
{
    // The placement reads left 5, top 20, scale 2 and no limit. A's baseline is 38 and B's 66; the
    // scale applies to the line step as well.
    auto placed = placeGlyphs(L"A\r\nB", fixedStyle(), {5, 20, 2, -1});
    ASSERT_EQ(placed.size(), 2u);
    // Baseline: top + (height - descent) x scale.
    EXPECT_DOUBLE_EQ(placed[0].x, 5);
    EXPECT_DOUBLE_EQ(placed[0].y, 20 + 9 * 2);
    EXPECT_DOUBLE_EQ(placed[1].x, 5);
    EXPECT_DOUBLE_EQ(placed[1].y, 20 + 9 * 2 + 14 * 2);
}

TEST(AggTextLayout, WrapsBeforeTheGlyphThatReachesLimitLessWidth)
{
    ulvo::gui::AggTextStyle style = fixedStyle();
    style.wrap = true;
    auto placed = placeGlyphs(L"ABCDEFGHIJKLMNOPQRS", style, {0, 0, 1, 100});
    // Pens 0..80 stay on the first line; 90 >= 100 - 12 wraps.
    ASSERT_EQ(placed.size(), 19u);
    EXPECT_DOUBLE_EQ(placed[8].x, 80);
    EXPECT_DOUBLE_EQ(placed[8].y, 9);
    EXPECT_DOUBLE_EQ(placed[9].x, 0);
    EXPECT_DOUBLE_EQ(placed[9].y, 9 + 14);
    // The second line also takes nine glyphs, indices 9 to 17, so the nineteenth opens the third
    // line.
    EXPECT_DOUBLE_EQ(placed[18].x, 0);
    EXPECT_DOUBLE_EQ(placed[18].y, 9 + 28);
    // No limit, no wrapping.
    EXPECT_DOUBLE_EQ(placeGlyphs(L"ABCDEFGHIJKLMNOPQRS", style, {0, 0, 1, -1})[18].x, 180);
}

TEST(AggTextLayout, KerningAndMissingGlyphs)
{
    ulvo::gui::AggTextStyle style = fixedStyle();
    // Without kerning V sits at the plain advance of 10, even though the source offers a
    // correction.
    EXPECT_DOUBLE_EQ(placeGlyphs(L"AVA", style, {})[1].x, 10);
    style.kerning = true;
    auto kerned = placeGlyphs(L"AVA", style, {});
    EXPECT_DOUBLE_EQ(kerned[1].x, 7);
    // 7 + 10: the pair VA has no correction, so only the shift before V carries on.
    EXPECT_DOUBLE_EQ(kerned[2].x, 17);
    // A lacking glyph neither advances nor breaks the pair around it.
    auto skipped = placeGlyphs(L"AZV", style, {});
    ASSERT_EQ(skipped.size(), 2u);
    EXPECT_DOUBLE_EQ(skipped[1].x, 7);
    // A line feed empties the pair.
    EXPECT_DOUBLE_EQ(placeGlyphs(L"A\nV", style, {})[1].x, 0);
}

TEST(AggTextLayout, MeasureNeverWraps)
{
    struct Case
    {
        const wchar_t* text;
        int width;
        int height;
    };
    ulvo::gui::AggTextStyle style = fixedStyle();
    style.wrap = true;
    // A width of 50 with wrapping on would break the long text if measuring honoured it; 190 is
    // all 19 glyphs on one line.
    style.width = 50;
    // Height is 12 plus 14 for each line feed, so an empty text still has one line and "A\n\n"
    // gives 40 with two empty ones. Width is that of the widest line.
    for (const Case& c : {Case{L"", 0, 12}, Case{L"ABCDEFGHIJKLMNOPQRS", 190, 12}, Case{L"AB\r\nC", 20, 26},
                          Case{L"A\n\n", 10, 40}, Case{L"AZZ", 10, 12}})
    {
        FixedGlyphs glyphs;
        ulvo::gui::AggTextExtent extent = ulvo::gui::measureText(c.text, glyphs, style);
        EXPECT_EQ(extent.width, c.width) << c.text;
        EXPECT_EQ(extent.height, c.height) << c.text;
    }
}

// The descent is left out because setFont takes it from the font file.
ulvo::gui::AggTextStyle dejaVu(double height)
{
    ulvo::gui::AggTextStyle style;
    style.typeface = "DejaVu Sans";
    style.height = height;
    style.lineHeight = height * 1.2;
    style.width = height;
    return style;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path comes back.
std::string fileName(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

TEST(AggTextRenderer, FontconfigResolvesWeightAndSlantToFiles)
{
    EXPECT_EQ(fileName(ulvo::gui::findFontFile("DejaVu Sans", 0, false)->path), "DejaVuSans.ttf");
    EXPECT_EQ(fileName(ulvo::gui::findFontFile("DejaVu Sans", 400, false)->path), "DejaVuSans.ttf");
    EXPECT_EQ(fileName(ulvo::gui::findFontFile("DejaVu Sans", 700, false)->path), "DejaVuSans-Bold.ttf");
    EXPECT_EQ(fileName(ulvo::gui::findFontFile("DejaVu Sans", 700, true)->path),
              "DejaVuSans-BoldOblique.ttf");
}

TEST(AggTextRenderer, SameStyleKeepsTheFontAndWidthFollowsTheHeight)
{
    ulvo::gui::AggTextRenderer renderer;
    ulvo::gui::AggTextStyle style = dejaVu(20);
    ASSERT_TRUE(renderer.setFont(style));
    // AGG changes the stamp when the engine's font settings change, so an equal stamp shows that
    // setFont did not load again.
    int stamp = renderer.engine().change_stamp();
    EXPECT_EQ(renderer.engine().width(), 0);
    EXPECT_EQ(renderer.engine().height(), 20);
    // DejaVu Sans descends 483 of its 2048 units per em.
    EXPECT_DOUBLE_EQ(renderer.style().descent, 20 * 483 / 2048.0);
    ASSERT_TRUE(renderer.setFont(style));
    // The descent is a result of loading, not part of what identifies a font: changing it neither
    // reloads nor overrides the font's own value.
    style.descent = 1;
    ASSERT_TRUE(renderer.setFont(style));
    EXPECT_EQ(renderer.engine().change_stamp(), stamp);
    EXPECT_NE(renderer.style().descent, 1);

    style.width = 24;
    ASSERT_TRUE(renderer.setFont(style));
    EXPECT_NE(renderer.engine().change_stamp(), stamp);
    // A width other than the height is passed on as an explicit one and counts as another font.
    EXPECT_EQ(renderer.engine().width(), 10);
}

TEST(AggTextRenderer, RejectsAStyleNoFontCanBeMadeFor)
{
    ulvo::gui::AggTextRenderer renderer;
    ulvo::gui::AggTextStyle style = dejaVu(20);
    // NaN compares false with everything, so a check written only as height <= 0 would let it
    // through.
    for (double height : {0.0, -5.0, std::nan(""), 1e9})
    {
        style.height = height;
        EXPECT_FALSE(renderer.setFont(style)) << height;
    }
    style = dejaVu(20);
    // The height is valid again, so this refusal comes from glyphRendering alone.
    style.glyphRendering = 9;
    EXPECT_FALSE(renderer.setFont(style));
    // Kept though it failed: the same style again does not retry.
    EXPECT_TRUE(renderer.setFont(style));
}

// FreeType's own advance of a glyph, loaded as the engine loads unhinted glyphs.
double freeTypeAdvance(const std::string& path, unsigned pixels, wchar_t code)
{
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    FT_New_Face(library, path.c_str(), 0, &face);
    // A width of 0 tells FreeType to use the height for both.
    FT_Set_Pixel_Sizes(face, 0, pixels);
    FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_HINTING);
    // FreeType gives advances in 26.6 fixed point, 64 units to the pixel.
    double advance = face->glyph->advance.x / 64.0;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return advance;
}

TEST(AggTextRenderer, AdvancesAreFreeTypes)
{
    ulvo::gui::AggTextRenderer renderer;
    ulvo::gui::AggTextStyle style = dejaVu(17);
    // Must match FT_LOAD_NO_HINTING in freeTypeAdvance, as hinting can round advances to whole
    // pixels.
    style.hinting = false;
    ASSERT_TRUE(renderer.setFont(style));
    std::string path = ulvo::gui::findFontFile("DejaVu Sans", 0, false)->path;
    double total = 0;
    for (wchar_t code : std::wstring(L"Wave 42.5"))
    {
        ASSERT_NE(renderer.glyph(code), nullptr);
        EXPECT_DOUBLE_EQ(renderer.glyph(code)->advance_x, freeTypeAdvance(path, 17, code)) << int(code);
        total += freeTypeAdvance(path, 17, code);
    }
    // The fractions are summed first and rounded up once at the end.
    EXPECT_EQ(renderer.measure(L"Wave 42.5").width, static_cast<int>(std::ceil(total)));
    // A code the face has no glyph for is left out.
    EXPECT_EQ(renderer.glyph(0xE000), nullptr);
}

TEST(AggTextRenderer, InkLiesInsideTheMeasuredBox)
{
    struct Case
    {
        ulvo::gui::AggSurface::Format format;
        const wchar_t* text;
        int height;
    };
    // No glyph whose ink reaches past its pen (a j) starts a line.
    const Case cases[] = {
        {ulvo::gui::AggSurface::Format::Bgrx32, L"Ag|y(42)", 18},
        {ulvo::gui::AggSurface::Format::Bgrx32, L"A B", 18},
        {ulvo::gui::AggSurface::Format::Bgrx32, L"Ag|y(42)\nW_jy", 40},
        {ulvo::gui::AggSurface::Format::Rgba32, L"Ag|y(42)\nW_jy", 40},
    };
    const int side = 120;
    for (const Case& c : cases)
    {
        // All white, so a word that differs at all, even a faint edge pixel, counts as ink.
        std::vector<std::uint32_t> words(side * side, 0xffffffff);
        ulvo::gui::AggSurface surface(c.format);
        surface.attach(reinterpret_cast<unsigned char*>(words.data()), side, side, side * 4);
        surface.setColour(agg::rgba8(0, 0, 0, 255));
        ulvo::gui::AggTextRenderer renderer;
        ASSERT_TRUE(renderer.setFont(dejaVu(18)));
        ulvo::gui::AggTextExtent extent = renderer.measure(c.text);
        // Two lines need 18 + 21.6 = 39.6, which is reported as 40.
        EXPECT_EQ(extent.height, c.height);
        renderer.draw(c.text, surface, 10, 12);
        int ink = 0;
        for (int y = 0; y < side; ++y)
        {
            for (int x = 0; x < side; ++x)
            {
                if (words[std::size_t(y) * side + x] != 0xffffffff)
                {
                    ++ink;
                    ASSERT_TRUE(x >= 10 && x < 10 + extent.width && y >= 12 && y < 12 + extent.height)
                        << x << "," << y << " outside " << extent.width << "x" << extent.height;
                }
            }
        }
        // Drawing nothing would pass the box check above, so a minimum of ink is required.
        EXPECT_GT(ink, 100);
    }
}

} // namespace
