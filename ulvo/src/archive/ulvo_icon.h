#pragma once
// Icons as values: a shared picture source and the name the icon was made from. The sources draw
// with the toolkit and live with the window code; this value stays headless so that Variants and
// settings can carry icons.
#include <memory>

#include "ulvo_string.h"

namespace ulvo::gui::wx
{

class IconSource
{
public:
    virtual ~IconSource();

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

    const std::shared_ptr<IconSource>& source() const { return source_; }
    const String& name() const { return name_; }
    bool isEmpty() const { return !source_; }

private:
    std::shared_ptr<IconSource> source_;
    String name_;
};

} // namespace ulvo::gui::wx
