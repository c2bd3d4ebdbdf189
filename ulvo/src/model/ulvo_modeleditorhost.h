#pragma once
// What an in-place editor, or the factory that made it, asks of the window hosting it.

namespace ulvo
{

enum class CloseEditorAction : int
{
    Cancel = 0,
    // The editor's data is transferred out first.
    Commit = 1
};

class ModelEditorHost
{
public:
    virtual ~ModelEditorHost() = default;
    virtual void closeEditor(CloseEditorAction action) = 0;
    // Return in the editor: commits and closes it; a grid then moves to the cell below.
    virtual void commitEditorOnReturn() { closeEditor(CloseEditorAction::Commit); }
};

} // namespace ulvo
