#pragma once
// Icons as values: a shared picture source and the name the icon was made from. The sources draw
// with the toolkit and live with the window code, which also defines the operations below that
// take toolkit types; this value stays headless so that Variants and settings can carry icons.
#include <memory>

#include "ulvo_string.h"

class wxBitmap;
class wxBitmapBundle;
class wxSize;
class wxWindow;

namespace ulvo
{
class Archive;
}

namespace ulvo::gui::wx
{

// Makes the picture for a display scale in percent (100 = 96 DPI).
class IconSource
{
public:
    virtual ~IconSource();
    virtual wxBitmap bitmap(int percent) = 0;
    virtual String name() const;
    // A picture that fits the pixel size.
    virtual wxBitmap scaledInside(const wxSize& size) = 0;
    // The largest scale the source holds natively.
    virtual int nativePercent() const;
    // Same kind and same content.
    virtual bool equals(const IconSource& other) const = 0;

    // At the scale of the window; a null window stands for the top window, then the screen.
    wxBitmap getBitmap(wxWindow* window);

protected:
    IconSource() = default;
    IconSource(const IconSource&) = default;
    IconSource& operator=(const IconSource&) = default;
};

// Copies share the source and copy the name; the default icon is empty.
class Icon
{
public:
    Icon() = default;
    explicit Icon(std::shared_ptr<IconSource> source, const String& name = String());
    // A ready bitmap as a fixed picture.
    explicit Icon(const wxBitmap& bitmap);

    const std::shared_ptr<IconSource>& source() const { return m_source; }
    const String& name() const { return m_name; }
    bool isEmpty() const { return !m_source; }
    void clear();

    // The null bitmap for the empty icon.
    wxBitmap getBitmap(wxWindow* window) const;
    // The pixel size of getBitmap's bitmap; (0, 0) when the icon is empty or its bitmap is not valid.
    wxSize getSize(wxWindow* window) const;
    // The bitmaps at 100, 125, 150, 200, 300 and 400 percent; those above 100 are made when a
    // window first asks for one.
    wxBitmapBundle toBitmapBundle() const;
    // Any image the toolkit reads; false leaves the icon empty.
    bool loadFile(const String& path);
    // How the icon was made (resource, file, wrapping), or its pixels when nothing else says.
    void serialize(Archive& archive);

private:
    std::shared_ptr<IconSource> m_source;
    String m_name;
};

} // namespace ulvo::gui::wx
