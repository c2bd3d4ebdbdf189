#include "gauges_statuslightrenderer.h"
#include "gauges_test_kinds.h"
#include "gauges_valuesource.h"

#include "../../../app/project/gui/project_test_frame.h"

#include "settings_usersettings.h"
#include "theme_colours.h"
#include "theme_settings.h"

#include "ulvo_aggsurface.h"
#include "ulvo_archivexml.h"
#include "ulvo_boundproperty.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fontpropertypolicy.h"
#include "ulvo_gui_wx_smartvalueproperties.h"
#include "ulvo_propertymodel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{

using ulvo::String;
using ulvo::gui::wx::SmartColour;

class StatusLightTestSource : public ryn::ValueSource
{
public:
    bool isValid() const override { return true; }
    void getDefaultLabel(String& out) const override { out.clear(); }
    double getValue() const override { return value; }
    double getLayerValue(std::uint64_t, bool* valid) const override
    {
        if (valid)
            *valid = true;
        return value;
    }
    bool hasValue(std::uint64_t layer) const override { return hasLayer(layer); }
    bool formatLayerValue(std::uint64_t, String& out) const override
    {
        out.clear();
        return true;
    }
    void getRange(double*, double*) const override {}
    bool isReal() const override { return true; }
    int getDecimalPlaces() const override { return 1; }
    bool isActive() const override { return true; }
    bool hasLayer(std::uint64_t layer) const override { return layer == 0; }

    double value = 0;
};

// 32-bit straight-alpha pixels as a gauge's transparent pass draws them.
struct StatusLightPixels
{
    StatusLightPixels(int w, int h, unsigned char fill = 0)
        : width(w), height(h), bytes(static_cast<std::size_t>(w * h * 4), fill)
    {
        surface.attach(bytes.data(), w, h, w * 4);
    }
    const unsigned char* at(int x, int y) const
    {
        return &bytes[static_cast<std::size_t>((y * width + x) * 4)];
    }
    unsigned alpha(int x, int y) const { return at(x, y)[3]; }
    std::string rgba(int x, int y) const
    {
        const unsigned char* p = at(x, y);
        char text[16];
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", p[0], p[1], p[2], p[3]);
        return text;
    }
    // The box of the pixels with any ink; empty when there is none.
    wxRect inkBox() const
    {
        wxRect box;
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                if (alpha(x, y) != 0)
                    box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
            }
        }
        return box;
    }

    int width;
    int height;
    std::vector<unsigned char> bytes;
    ulvo::gui::AggSurface surface{ulvo::gui::AggSurface::Format::Rgba32};
};

class StatusLightRendererTest : public ::testing::Test
{
protected:
    StatusLightRendererTest() : dpi(96), dpiScope(dpi) {}

    void SetUp() override
    {
        renderer = std::make_unique<ryn::StatusLightRenderer>(gauge, &source);
        renderer->changed.connect([this] { ++changes; });
    }

    std::string drawnAt(StatusLightPixels& pixels, const wxRect& area, std::uint32_t flags, int x, int y)
    {
        renderer->drawValue(pixels.surface, area, ryn::GaugeDrawFlags{flags});
        return pixels.rgba(x, y);
    }
    void useStateColours()
    {
        renderer->setBackgroundColour(SmartColour("#102030"));
        renderer->setMinColour(SmartColour("#A00000"));
        renderer->setMaxColour(SmartColour("#00A000"));
    }
    // Only the label's ink, in opaque white, over nothing.
    void useBareLabel(const String& text, double points)
    {
        renderer->setLabel(text);
        renderer->setFixedFontSize(true);
        renderer->setFontSize(points);
        renderer->setLabelColour(SmartColour("#FFFFFF"));
        renderer->setShowShadow(false);
    }

    ulvo::gui::wx::FixedDpiSource dpi;
    ulvo::gui::wx::ScopedDpiSource dpiScope;
    projecttest::RecordingFrame mainFrame;
    TestGauge gauge;
    StatusLightTestSource source;
    std::unique_ptr<ryn::StatusLightRenderer> renderer;
    int changes = 0;
};

TEST(StatusLightBitmask, WholePartsWrapBelowZeroAndSaturateBeyondTheRange)
{
    constexpr std::uint64_t kAll = std::numeric_limits<std::uint64_t>::max();
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const struct
    {
        double value;
        std::uint64_t operand;
    } rows[] = {
        {6.9, 6},
        {-1.0, kAll},
        {-0.5, 0},
        {-6.9, kAll - 5},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {18446744073709549568.0, 18446744073709549568u},
        {1e30, kAll},
        {kInfinity, kAll},
        {-1e30, 0x8000000000000000u},
        {-kInfinity, 0x8000000000000000u},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ryn::bitmaskOperand(row.value), row.operand) << row.value;
}

TEST_F(StatusLightRendererTest, TheStateFollowsTheThresholdsAndTheMaskedValue)
{
    useStateColours();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string normal = "102030FF", low = "A00000FF", high = "00A000FF";
    const struct
    {
        const char* name;
        bool minOn;
        double minimum;
        bool maxOn;
        double maximum;
        std::uint64_t mask;
        double value;
        std::string fill;
    } rows[] = {
        {"both off", false, 0, false, 1, 0, -100, normal},
        {"below the minimum", true, 1, false, 1, 0, 0, low},
        {"at the minimum", true, 1, false, 1, 0, 1, normal},
        {"at the maximum", false, 0, true, 1, 0, 1, normal},
        {"above the maximum", false, 0, true, 1, 0, 1.5, high},
        {"between both", true, 0, true, 1, 0, 0.5, normal},
        {"minimum above the maximum", true, 1, true, 0.5, 0, 0.7, high},
        {"NaN", true, 0, true, 1, 0, nan, normal},
        {"a disabled minimum", false, 1, true, 2, 0, 0, normal},
        // Both thresholds at 4: only exactly 4 is normal.
        {"unmasked 6.9", true, 4, true, 4, 0, 6.9, high},
        {"6.9 masked by 0x4", true, 4, true, 4, 0x4, 6.9, normal},
        {"-1.0 masked by 0x4", true, 4, true, 4, 0x4, -1.0, normal},
        {"3.0 masked by 0x4", true, 4, true, 4, 0x4, 3.0, low},
        {"NaN masked by 0x4", true, 4, true, 4, 0x4, nan, low},
    };
    for (const auto& row : rows)
    {
        renderer->setMinThresholdEnabled(row.minOn);
        renderer->setMinThreshold(row.minimum);
        renderer->setMaxThresholdEnabled(row.maxOn);
        renderer->setMaxThreshold(row.maximum);
        renderer->setBitmask(row.mask);
        source.value = row.value;
        StatusLightPixels pixels(8, 8);
        EXPECT_EQ(drawnAt(pixels, wxRect(0, 0, 8, 8), 0, 4, 4), row.fill) << row.name;
    }
}

TEST_F(StatusLightRendererTest, ATransparentStateIsLeftUnpaintedOnlyWhenDrawingTransparently)
{
    renderer->setBackgroundColour(SmartColour("#2D2D2D"));
    renderer->setMinColour(SmartColour("#A00000"));
    const wxRect area(2, 3, 10, 6);
    const std::vector<unsigned char> untouched(16 * 12 * 4, 0x5A);
    const auto expectFill = [&](const StatusLightPixels& pixels, const std::string& inside, const char* name)
    {
        for (int y = 0; y < 12; ++y)
        {
            for (int x = 0; x < 16; ++x)
            {
                const std::string expected = area.Contains(x, y) ? inside : "5A5A5A5A";
                ASSERT_EQ(pixels.rgba(x, y), expected) << name << " at " << x << ", " << y;
            }
        }
    };

    // A new light has a transparent background.
    StatusLightPixels over(16, 12, 0x5A);
    renderer->drawValue(over.surface, area, ryn::GaugeDrawFlags{ryn::GaugeDrawFlags::kTransparent});
    EXPECT_EQ(over.bytes, untouched);
    StatusLightPixels opaque(16, 12, 0x5A);
    renderer->drawValue(opaque.surface, area, ryn::GaugeDrawFlags{});
    expectFill(opaque, "2D2D2DFF", "an opaque pass");

    // The minimum state keeps its own flag.
    renderer->setMinThresholdEnabled(true);
    renderer->setMinThreshold(1);
    StatusLightPixels low(16, 12, 0x5A);
    renderer->drawValue(low.surface, area, ryn::GaugeDrawFlags{ryn::GaugeDrawFlags::kTransparent});
    expectFill(low, "A00000FF", "an opaque minimum");
    renderer->setTransparentMin(true);
    StatusLightPixels lowOver(16, 12, 0x5A);
    renderer->drawValue(lowOver.surface, area, ryn::GaugeDrawFlags{ryn::GaugeDrawFlags::kTransparent});
    EXPECT_EQ(lowOver.bytes, untouched);
}

TEST_F(StatusLightRendererTest, TheLabelIsCentredAndItsShadowLiesOnePixelRightAndDown)
{
    useBareLabel(L"HIH", 10);
    StatusLightPixels small(200, 120);
    renderer->drawValue(small.surface, wxRect(0, 0, 120, 40), ryn::GaugeDrawFlags{1});
    const wxRect ink = small.inkBox();
    ASSERT_FALSE(ink.IsEmpty()) << "no font drew the label";
    EXPECT_NEAR(ink.x + ink.width / 2.0, 60, 1.0);
    EXPECT_GT(ink.y, 0);
    EXPECT_LT(ink.GetBottom(), 39);

    // A rectangle 30 right, 20 down, 20 wider and 40 higher moves the ink by half the growth more.
    StatusLightPixels moved(200, 120);
    renderer->drawValue(moved.surface, wxRect(30, 20, 140, 80), ryn::GaugeDrawFlags{1});
    EXPECT_EQ(moved.inkBox(), wxRect(ink.x + 40, ink.y + 40, ink.width, ink.height));

    // The shadow alone: the label's colour draws nothing.
    renderer->setShowShadow(true);
    renderer->setShadowColour(SmartColour("#FF0000"));
    renderer->setLabelColour(SmartColour(ulvo::gui::wx::Colour{255, 255, 255, 0}));
    StatusLightPixels shadow(200, 120);
    renderer->drawValue(shadow.surface, wxRect(0, 0, 120, 40), ryn::GaugeDrawFlags{1});
    for (int y = 0; y < 119; ++y)
    {
        for (int x = 0; x < 199; ++x)
            ASSERT_EQ(shadow.alpha(x + 1, y + 1), small.alpha(x, y)) << x << ", " << y;
    }
    EXPECT_EQ(shadow.rgba(ink.x + 1 + ink.width / 2, ink.y + 1 + ink.height / 2).substr(0, 6), "FF0000");
}

TEST_F(StatusLightRendererTest, TheLabelIsClippedToTheRectangle)
{
    useBareLabel(L"WWWWWWWW", 20);
    StatusLightPixels pixels(200, 100);
    renderer->drawValue(pixels.surface, wxRect(50, 30, 40, 20), ryn::GaugeDrawFlags{1});
    const wxRect ink = pixels.inkBox();
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_TRUE(wxRect(50, 30, 40, 20).Contains(ink)) << ink.x << ", " << ink.y << ", " << ink.width;
}

TEST_F(StatusLightRendererTest, AFittedLabelKeepsItsSizeUntilTheRectangleChanges)
{
    renderer->setLabel(L"Oil");
    StatusLightPixels pixels(300, 60);
    // 30 pixels at 96 per inch hold 22 points.
    renderer->drawValue(pixels.surface, wxRect(0, 0, 300, 30), ryn::GaugeDrawFlags{});
    EXPECT_EQ(renderer->labelPointSize(), 22);

    renderer->setLabel(L"Oil pressure low");
    const wxRect narrow(0, 0, 80, 30);
    renderer->drawValue(pixels.surface, narrow, ryn::GaugeDrawFlags{});
    const int shrunk = renderer->labelPointSize();
    EXPECT_LT(shrunk, 22);
    EXPECT_GE(shrunk, 1);
    renderer->setLabel(L"Oil");
    renderer->drawValue(pixels.surface, narrow, ryn::GaugeDrawFlags{});
    EXPECT_EQ(renderer->labelPointSize(), shrunk) << "the remembered size caps the search";
    renderer->drawValue(pixels.surface, wxRect(0, 0, 81, 30), ryn::GaugeDrawFlags{});
    EXPECT_EQ(renderer->labelPointSize(), 22) << "a new rectangle searches afresh";
}

TEST_F(StatusLightRendererTest, AFixedSizeIsTruncatedAndNeverBelowOnePoint)
{
    renderer->setFontSize(10.7);
    renderer->setFixedFontSize(true);
    EXPECT_EQ(renderer->labelPointSize(), 10);
    renderer->setFontSize(0.4);
    EXPECT_EQ(renderer->labelPointSize(), 1);
    EXPECT_DOUBLE_EQ(renderer->getFontSize(), 0.4);
    renderer->setLabel(L"Oil");
    StatusLightPixels pixels(60, 30);
    renderer->drawValue(pixels.surface, wxRect(0, 0, 60, 30), ryn::GaugeDrawFlags{});
    EXPECT_EQ(renderer->labelPointSize(), 1);
}

// The properties in the model's order, each under its category, and one change signal for each
// new value.
TEST_F(StatusLightRendererTest, PropertiesSitInTheirCategoriesAndEachChangeEmitsOnce)
{
    ulvo::PropertyModel model;
    renderer->defineProperties(model);
    std::vector<std::string> keys;
    std::vector<ulvo::Property*> properties;
    for (int row = 0; row < model.rowCount(); ++row)
    {
        const ulvo::ModelIndex index = model.index(row, 0);
        ulvo::Property* property = model.propertyAt(index);
        if (model.rowCount(index) == 0)
        {
            keys.push_back(property->name().utf8_string());
            properties.push_back(property);
        }
        for (int child = 0; child < model.rowCount(index); ++child)
        {
            ulvo::Property* inner = model.propertyAt(model.index(child, 0, index));
            keys.push_back(property->name().utf8_string() + "/" + inner->name().utf8_string());
            properties.push_back(inner);
        }
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"bitmask", "min_threshold", "min_threshold_enabled", "max_threshold",
                                        "max_threshold_enabled", "label/label_font", "label/fixed_font_size",
                                        "label/font_size", "label/label", "label/trans_bg", "label/trans_min",
                                        "label/trans_max", "style/background_colour", "style/label_colour",
                                        "style/min_colour", "style/max_colour", "style/min_label_colour",
                                        "style/max_label_colour"}));

    const auto find = [&](const char* key) -> ulvo::Property*
    {
        for (ulvo::Property* property : properties)
        {
            if (property->name() == String(key))
                return property;
        }
        return nullptr;
    };
    const struct
    {
        const char* key;
        const char* text;
    } texts[] = {
        {"bitmask", "18446744073709551615"},
        {"min_threshold", "2.5"},
        {"min_threshold_enabled", "1"},
        {"max_threshold", "-7.5"},
        {"max_threshold_enabled", "1"},
        {"fixed_font_size", "1"},
        {"font_size", "12"},
        {"label", "Oil"},
        {"trans_bg", "0"},
        {"trans_min", "1"},
        {"trans_max", "1"},
    };
    for (const auto& row : texts)
    {
        ulvo::Property* property = find(row.key);
        ASSERT_NE(property, nullptr) << row.key;
        const int before = changes;
        property->setValue(String(row.text));
        EXPECT_EQ(changes - before, 1) << row.key;
        EXPECT_EQ(property->valueText(), String(row.text)) << row.key;
    }
    EXPECT_EQ(renderer->getBitmask(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(renderer->labelPointSize(), 12);

    for (const char* key : {"background_colour", "label_colour", "min_colour", "max_colour",
                            "min_label_colour", "max_label_colour"})
    {
        auto* property = dynamic_cast<ulvo::SmartColourProperty*>(find(key));
        ASSERT_NE(property, nullptr) << key;
        const int before = changes;
        property->setTypedValue(SmartColour("#123456"));
        EXPECT_EQ(changes - before, 1) << key;
        EXPECT_EQ(property->target()->colour(), (ulvo::gui::wx::Colour{0x12, 0x34, 0x56, 255})) << key;
    }
    int before = changes;
    renderer->setShadowColour(SmartColour("#654321"));
    EXPECT_EQ(changes - before, 1) << "a setter's own assignment is no second change";

    using FontProperty = ulvo::PropertyBase2<ulvo::IntToType<1>, const ulvo::gui::wx::FontSelection&,
                                             ulvo::gui::wx::FontPropertyPolicy>;
    auto* font = dynamic_cast<FontProperty*>(find("label_font"));
    ASSERT_NE(font, nullptr);
    before = changes;
    font->setTypedValue(renderer->labelFont());
    EXPECT_EQ(changes - before, 0) << "the current selection";
    ulvo::gui::wx::FontSelection teletype;
    teletype.defaultFace = false;
    teletype.font = wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE));
    font->setTypedValue(teletype);
    EXPECT_EQ(changes - before, 1);
    EXPECT_TRUE(renderer->labelFont() == teletype);

    renderer.reset();
    EXPECT_TRUE(find("bitmask")->isInvalid()) << "a property of a gone renderer";
}

TEST_F(StatusLightRendererTest, AChosenFontSizeOfTwelveIsSavedAndReadBack)
{
    ulvo::ArchiveXml out(ulvo::Archive::kSaving);
    {
        ulvo::PropertyModel model;
        renderer->defineProperties(model);
        renderer->setFontSize(12);
        out.enterChild(L"properties");
        model.serialize(out);
        out.leaveChild();
    }
    String xml;
    out.toString(xml, false);

    ryn::StatusLightRenderer restored(gauge, &source);
    ulvo::PropertyModel model;
    restored.defineProperties(model);
    ulvo::ArchiveXml in(ulvo::Archive::kLoading);
    in.fromString(xml);
    ASSERT_TRUE(in.enterChild(L"properties"));
    model.serialize(in);
    in.leaveChild();
    EXPECT_DOUBLE_EQ(restored.getFontSize(), 12) << xml.utf8_string();
}

TEST_F(StatusLightRendererTest, AThemeColourChangeEmitsWithoutMarkingTheProjectModified)
{
    UserSettings::instance().setSavingEnabled(false);
    SmartColour* entry = ryn::ThemeColourSettings::active(ryn::installedThemes()).colour(L"StatusLightMin");
    ASSERT_NE(entry, nullptr);
    const SmartColour before = *entry;
    // The fixture's renderer was bound before the themes were built.
    renderer = std::make_unique<ryn::StatusLightRenderer>(gauge, &source);
    renderer->changed.connect([this] { ++changes; });
    ASSERT_EQ(renderer->minColour().colour(), entry->colour());

    entry->setColour(ulvo::gui::wx::Colour{1, 2, 3, 255});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(renderer->minColour().colour(), (ulvo::gui::wx::Colour{1, 2, 3, 255}));
    EXPECT_EQ(mainFrame.count("modified"), 0u);

    // A colour of the user's own no longer follows the theme.
    renderer->setMinColour(SmartColour("#A00000"));
    entry->setColour(ulvo::gui::wx::Colour{4, 5, 6, 255});
    EXPECT_EQ(changes, 2);
    *entry = before;
}

} // namespace
