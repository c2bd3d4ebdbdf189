#pragma once
// The picture sources that hold bitmaps: one fixed bitmap, one bitmap resampled to any scale, a
// set of bitmaps at several scales, and the images of an ICO file.
#include "ulvo_icon.h"

#include <wx/bitmap.h>

#include <vector>

namespace ulvo::gui::wx
{

// The last bitmap a source made and the scale it was made for (0 before the first).
struct IconBitmapCache
{
    int percent = 0;
    wxBitmap bitmap;
};

class IconSourceFixed : public IconSource
{
public:
    explicit IconSourceFixed(const wxBitmap& bitmap) : m_bitmap(bitmap) {}

    wxBitmap bitmap(int) override { return m_bitmap; }
    wxBitmap scaledInside(const wxSize&) override { return m_bitmap; }
    // Same pixels.
    bool equals(const IconSource& other) const override;

private:
    const String& digest() const;

    wxBitmap m_bitmap;
    mutable String m_digest;
};

class IconSourceScaled : public IconSource
{
public:
    explicit IconSourceScaled(const wxBitmap& bitmap, int nativePercent = 100);

    wxBitmap bitmap(int percent) override;
    // Keeps the aspect ratio.
    wxBitmap scaledInside(const wxSize& size) override;
    int nativePercent() const override { return m_nativePercent; }
    // Same native scale and pixels.
    bool equals(const IconSource& other) const override;

    const wxBitmap& sourceBitmap() const { return m_bitmap; }

private:
    const String& digest() const;

    wxBitmap m_bitmap;
    int m_nativePercent;
    IconBitmapCache m_cache;
    mutable String m_digest;
};

class IconSourceBitmaps : public IconSource
{
public:
    struct Entry
    {
        int percent;
        wxBitmap bitmap;
    };

    IconSourceBitmaps() = default;

    // Replaces the bitmap of the same scale; the cache is dropped.
    void add(int percent, const wxBitmap& bitmap);
    const std::vector<Entry>& entries() const { return m_entries; }

    // An entry of that scale, else the largest entry resampled.
    wxBitmap bitmap(int percent) override;
    // Throws Exception: a set of bitmaps has no fitting.
    wxBitmap scaledInside(const wxSize& size) override;
    int nativePercent() const override;
    // Another set of bitmaps (ICO files included) with the same scales and pixels.
    bool equals(const IconSource& other) const override;

private:
    const String& digest() const;

    std::vector<Entry> m_entries;
    IconBitmapCache m_cache;
    mutable String m_digest;
};

class IconSourceIco : public IconSourceBitmaps
{
public:
    // A negative base size takes the smallest image's width. Throws the reader's Exception.
    IconSourceIco(std::vector<unsigned char> bytes, int baseSize);
    IconSourceIco(std::vector<wxBitmap> images, int baseSize);

    // Two ICO files compare by base size and bytes, anything else by scales and pixels.
    bool equals(const IconSource& other) const override;

    int baseSize() const { return m_baseSize; }
    const std::vector<unsigned char>& bytes() const { return m_bytes; }

private:
    void addImages(std::vector<wxBitmap> images, int baseSize);

    std::vector<unsigned char> m_bytes;
    int m_baseSize = 16;
};

} // namespace ulvo::gui::wx
