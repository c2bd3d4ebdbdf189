#pragma once
// The breadcrumb address bar of the file browser: the location's picture and one crumb per folder
// from the top of the namespace down, each with a menu of its sub-folders, a menu of the top
// entries, a drop-down tree around the location, and a path field with completions.
#include "ulvo_guarded.h"
#include "ulvo_shellpath.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <functional>
#include <memory>
#include <vector>

class wxDC;

namespace ulvo::gui::wx
{

class AutoCompleteHandler;
class FileAddressBarDropWindow;
class FileAddressBarPrivate;
class TextEdit;
class TransientFrame;

enum class FileAddressBarPart
{
    None = 0,
    Icon = 1,
    RootArrow = 2,
    Crumb = 3,
    CrumbArrow = 4,
    DropButton = 5,
};

struct FileAddressBarHit
{
    FileAddressBarPart part = FileAddressBarPart::None;
    int index = -1;
    bool operator==(const FileAddressBarHit&) const = default;
};

struct FileAddressBarCrumb
{
    ShellPath path;
    String name;
    int x = -1;
    int textWidth = 0;
    int width = 0;
    bool visible = false;
    double labelHover = 0;
    double labelOpen = 0;
    double arrowHover = 0;
    double arrowOpen = 0;
};

// What the bar draws and hit-tests. Its pixel sizes are plain pixels, not scaled.
class FileAddressBarCrumbRow
{
public:
    static constexpr int kIconWidth = 19;
    static constexpr int kArrowWidth = 12;
    static constexpr int kDropWidth = 15;
    static constexpr int kCrumbPadding = 20;
    static constexpr int kLabelPadding = 8;

    using TextWidth = std::function<int(const String&)>;

    // The arrows take the theme of the moment.
    FileAddressBarCrumbRow();

    // Hides crumbs from the top of the namespace first; the last one is always shown.
    void layout(const TextWidth& measure, int clientWidth);
    void layout(wxDC& dc, int clientWidth);
    FileAddressBarHit hitTest(const wxPoint& point, const wxSize& clientSize) const;
    void paint(wxDC& dc, const wxSize& clientSize);

    // The two-tone highlight of a button part at strengths between 0 and 1.
    static void highlight(wxDC& dc, const wxRect& rect, double hover, double pressed);
    static wxBitmap makeRightArrow(bool dark);
    static wxBitmap makeDownArrow(bool dark);

    std::vector<FileAddressBarCrumb> crumbs;
    wxBitmap icon;
    wxBitmap rightArrow;
    wxBitmap downArrow;
    double rootArrowHover = 0;
    double rootArrowOpen = 0;
    double dropButtonHover = 0;
    double dropButtonOpen = 0;
    int iconWidth = kIconWidth;
    FileAddressBarHit hover;
    FileAddressBarHit down;
    FileAddressBarHit open;
};

class FileAddressBar : public wxPanel, public GuardedObject
{
public:
    explicit FileAddressBar(wxWindow* parent);
    ~FileAddressBar() override;

    // Shows the location; emits nothing.
    void setPath(const ShellPath& path);
    // As setPath, then announces the location.
    void selectPath(const ShellPath& path);
    const ShellPath& path() const { return m_path; }

    void SetFocusFromKbd() override;
    bool AcceptsFocus() const override { return false; }
    bool AcceptsFocusFromKeyboard() const override { return true; }

    // For the browser and for checks of what the bar shows.
    const FileAddressBarCrumbRow& crumbRow() const;
    TextEdit* textField() const { return m_textField; }
    bool isEditing() const;
    AutoCompleteHandler& completionHandler() const;
    FileAddressBarDropWindow* dropWindow() const;
    TransientFrame* openMenu() const;
    FileAddressBarHit openPart() const;

    Signal<ShellPath> pathSelected;

protected:
    wxSize DoGetBestSize() const override;

private:
    friend class FileAddressBarPrivate;

    void onPaint(wxPaintEvent& event);
    void onSize(wxSizeEvent& event);
    void onMouse(wxMouseEvent& event);
    void onEditEnter(const String& text);
    void onEditTextChanged(wxCommandEvent& event);
    void onFocusChanged(wxWindow* lost, wxWindow* got);
    void showEditor();
    void hideEditor();
    void navigateTo(const ShellPath& target);

    std::unique_ptr<FileAddressBarPrivate> d;
    ShellPath m_path;
    TextEdit* m_textField;

    wxDECLARE_EVENT_TABLE();
};

} // namespace ulvo::gui::wx
