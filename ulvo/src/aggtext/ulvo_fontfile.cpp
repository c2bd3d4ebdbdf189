/*
 * Finds a font file by building a fontconfig pattern, taking the best match and opening that file
 * once with FreeType to read its descent. Answers, including failed ones, sit in one process-wide
 * map guarded by a mutex.
 */
#include "ulvo_fontfile.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace ulvo::gui
{

namespace
{

using FontFileKey = std::tuple<std::string, int, bool>;

// AGG's engine gives the descent as a share of the line spacing; the face's own is a share of the
// em, which is the height the text is laid out with.
double emDescent(const FontFile& file)
{
    // The library instance lives for this call alone, so no FreeType state is shared with the text
    // engines. A failure here or in opening the face gives a descent of 0.
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
    {
        return 0;
    }
    double descent = 0;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.faceIndex, &face) == 0)
    {
        // FreeType counts the descender downwards as negative: -512 in an em of 2048 units becomes
        // 0.25.
        descent = face->units_per_EM > 0 ? -static_cast<double>(face->descender) / face->units_per_EM : 0;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return descent;
}

std::optional<FontFile> matchFontFile(const FontFileKey& key)
{
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), &FcPatternDestroy);
    const auto& [family, weight, italic] = key;
    if (!family.empty())
    {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    if (weight > 0)
    {
        FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(weight));
    }
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Glyphs are rasterised from outlines.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // The substitutions complete the pattern, so they come after the properties are added and
    // before the match.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
        FcFontMatch(nullptr, pattern.get(), &result), &FcPatternDestroy);
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
    {
        return std::nullopt;
    }
    // Stays 0 when the match carries no index.
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    // The string belongs to the match pattern, so it is copied into the result before the pattern
    // is destroyed.
    FontFile found{reinterpret_cast<const char*>(file), static_cast<unsigned>(index < 0 ? 0 : index)};
    found.descent = emDescent(found);
    return found;
}

} // namespace

std::optional<FontFile> findFontFile(const String& typeface, double weight, bool italic)
{
    static std::mutex lock;
    static std::map<FontFileKey, std::optional<FontFile>> found;
    // Weights beyond TrueType's range mean nothing to fontconfig.
    int trueTypeWeight = weight >= 1 && weight <= 1000 ? static_cast<int>(weight) : 0;
    // The weight is already truncated, so 700 and 700.9 share an entry; a NaN shares that of 0.
    FontFileKey key{std::string(typeface.utf8_str().data()), trueTypeWeight, italic};
    std::lock_guard<std::mutex> guard(lock);
    auto known = found.find(key);
    if (known == found.end())
    {
        // Matching under the lock keeps two threads from searching for the same key.
        known = found.emplace(key, matchFontFile(key)).first;
    }
    return known->second;
}

} // namespace ulvo::gui
