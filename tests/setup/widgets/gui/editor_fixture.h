#pragma once
// What the small editors' window tests share: a shown frame, the program's application object
// with a settings store in memory, and a clipboard that holds its text in the test.
#include "setup_textclipboard.h"

#include "scoped_settings_app.h"
#include "shown_frame_fixture.h"

#include <optional>

namespace ryn::testing
{

class FakeClipboard : public TextClipboard
{
public:
    bool setText(const ulvo::String& text) override
    {
        if (!opens)
            return false;
        held = text;
        return true;
    }
    std::optional<ulvo::String> text() override { return opens ? held : std::nullopt; }

    std::optional<ulvo::String> held;
    bool opens = true;
};

class EditorFixture : public ShownFrameFixture
{
protected:
    ScopedSettingsApp app;
    FakeClipboard clipboard;
};

} // namespace ryn::testing
