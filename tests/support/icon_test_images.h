#pragma once
// Pictures for icon tests: PNG bytes made in memory, ICO files put together from them, and an
// application whose resource catalogue holds such PNGs.
#include "app_beside_suite.h"
#include "ulvo_gui_app.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace ulvo::testing
{

using IconBytes = std::vector<unsigned char>;

inline wxImage solidIconImage(int width, int height, const wxColour& colour)
{
    wxImage image(width, height, false);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    image.InitAlpha();
    std::fill(image.GetAlpha(), image.GetAlpha() + width * height, colour.Alpha());
    return image;
}

inline IconBytes imageFileBytes(const wxImage& image, wxBitmapType type)
{
    if (!wxImage::FindHandler(type))
        wxInitAllImageHandlers();
    wxMemoryOutputStream stream;
    EXPECT_TRUE(image.SaveFile(stream, type));
    IconBytes bytes(stream.GetLength());
    stream.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

inline IconBytes solidPngBytes(int width, int height, const wxColour& colour = *wxRED)
{
    return imageFileBytes(solidIconImage(width, height, colour), wxBITMAP_TYPE_PNG);
}

inline void putIconLittle(IconBytes& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// An ICO file of those images in that order; `type` 2 makes it a cursor file.
inline IconBytes icoFileOf(const std::vector<IconBytes>& images, int type = 1)
{
    IconBytes file(6 + 16 * images.size(), 0);
    putIconLittle(file, 2, type, 2);
    putIconLittle(file, 4, static_cast<std::uint32_t>(images.size()), 2);
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        const std::size_t entry = 6 + 16 * i;
        putIconLittle(file, entry + 4, 1, 2);
        putIconLittle(file, entry + 6, 32, 2);
        putIconLittle(file, entry + 8, static_cast<std::uint32_t>(images[i].size()), 4);
        putIconLittle(file, entry + 12, static_cast<std::uint32_t>(file.size()), 4);
        file.insert(file.end(), images[i].begin(), images[i].end());
    }
    return file;
}

// An application object made current for the test, with PNG pictures added to its catalogue.
class IconAppTest : public ::testing::Test
{
protected:
    ~IconAppTest() override { gui::wx::App::setThemeMode(0); }

    // A picture of `pixels` square under the catalogue name (the file name without ".png").
    void addPng(const std::string& name, int scale, int pixels, const wxColour& colour = *wxRED)
    {
        m_pngs.push_back(solidPngBytes(pixels, pixels, colour));
        gui::wx::ImageResource resource;
        resource.type = "png";
        resource.name = name;
        resource.scale = scale;
        resource.data = m_pngs.back().data();
        resource.size = m_pngs.back().size();
        m_app->resources().add(resource);
    }

    gui::wx::App& app() { return *m_app; }

private:
    AppBesideSuite<gui::wx::App> m_app;
    std::list<IconBytes> m_pngs;
};

} // namespace ulvo::testing
