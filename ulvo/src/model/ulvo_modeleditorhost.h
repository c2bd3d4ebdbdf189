#pragma once
// What an in-place editor, or the factory that made it, asks of the window hosting it.

namespace ulvo
{

// How an editor goes: its value dropped, or handed out through its validators first.
enum class CloseEditorAction
{
    Cancel = 0,
    Commit = 1,
};

class ModelEditorHost
{
public:
    virtual ~ModelEditorHost() = default;
    virtual void closeEditor(CloseEditorAction action) = 0;
};

} // namespace ulvo
