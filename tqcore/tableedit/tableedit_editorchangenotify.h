#pragma once
// Told when the user ends an in-cell edit: confirmed or cancelled.

class IEditorChangeNotify
{
public:
    virtual ~IEditorChangeNotify() = default;
    virtual void editorChanged(bool cancelled) = 0;
};
