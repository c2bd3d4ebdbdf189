/*
 * Builds the filter string for choosing gauge pictures by joining a fixed table of descriptions
 * and patterns.
 */
#include "gauges_imagefilter.h"

#include "ulvo_stringarg.h"

namespace ryn
{

ulvo::String gaugeImageFileWildcard()
{
    const struct
    {
        const wchar_t* description;
        const wchar_t* patterns;
    } filters[] = {
        {L"All Image Files", L"*.png;*.jpg;*.jpeg;*.gif;*.bmp"},
        {L"BMP Files (*.bmp)", L"*.bmp"},
        {L"GIF Files (*.gif)", L"*.gif"},
        {L"JPEG Files (*.jpg)", L"*.jpg;*.jpeg"},
        {L"PNG Files (*.png)", L"*.png"},
    };
    ulvo::String wildcard;
    for (const auto& filter : filters)
    {
        // Put before a pair and not after it, so the string neither starts nor ends with a
        // separator: "GIF Files (*.gif)|*.gif|JPEG Files (*.jpg)|*.jpg;*.jpeg".
        if (!wildcard.empty())
            wildcard += L"|";
        wildcard += ulvo::translate(ulvo::String(filter.description));
        wildcard += L"|";
        wildcard += filter.patterns;
    }
    return wildcard;
}

} // namespace ryn
