#pragma once
// Views that exist at most once per run (properties panel, project explorer, layers, docked
// channel list, the document panel): a layout that names one moves the existing window under
// the requested parent instead of making a second.
class wxWindow;

// Moves `instance` under `parent`: out of the pane that hosts it, so that no pane keeps a record
// of a window it no longer holds, and out of its sizer. None when `parent` lies inside the
// instance (the move would make a cycle) or there is no instance.
wxWindow* moveSharedWindow(wxWindow* instance, wxWindow* parent);

// The one instance of T, cleared when it goes, and the creator layouts use for T.
template<class T>
class AppPanelSingletonMixin
{
public:
    static T* instance() { return static_cast<T*>(s_instance); }

    // Made on first use, afterwards moved.
    static wxWindow* singletonCreator(wxWindow* parent)
    {
        if (s_instance == nullptr)
            return new T(parent);
        return moveSharedWindow(instance(), parent);
    }

protected:
    AppPanelSingletonMixin() { s_instance = this; }
    ~AppPanelSingletonMixin()
    {
        if (s_instance == this)
            s_instance = nullptr;
    }
    AppPanelSingletonMixin(const AppPanelSingletonMixin&) = delete;
    AppPanelSingletonMixin& operator=(const AppPanelSingletonMixin&) = delete;

private:
    static inline AppPanelSingletonMixin* s_instance = nullptr;
};
