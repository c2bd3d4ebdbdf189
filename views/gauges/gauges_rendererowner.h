#pragma once
// What a renderer asks of the gauge that owns it, and nothing more: the project for images and
// the modified mark, the font that "default" stands for, and the refresh of an open dialog after
// a setting the renderer refused.
#include <wx/font.h>

class AppProject;

namespace ryn
{

class IGaugeRendererOwner
{
public:
    virtual ~IGaugeRendererOwner() = default;
    // Null while the gauge has none.
    virtual AppProject* rendererProject() const = 0;
    virtual wxFont rendererBaseFont() const = 0;
    virtual void refreshRendererDialog() = 0;
};

} // namespace ryn
