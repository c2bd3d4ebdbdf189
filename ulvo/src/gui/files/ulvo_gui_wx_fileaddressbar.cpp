#include "ulvo_gui_wx_fileaddressbar.h"

#include "ulvo_gui_app.h"
#include "ulvo_gui_colours.h"
#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_bufferedpaintdc.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_fileaddressbardropwindow.h"
#include "ulvo_gui_wx_fileaddressbarlisting.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_scrolledmenu.h"
#include "ulvo_gui_wx_textedit.h"
#include "ulvo_threadexit.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <algorithm>

namespace ulvo::gui::wx
{
namespace
{

using Part = FileAddressBarPart;

bool barUsesDarkTheme()
{
    return App::themeMode() == 1;
}

bool barRectContains(int left, int top, int width, int height, const wxPoint& point)
{
    return point.x >= left && point.x < left + width && point.y >= top && point.y < top + height;
}

// Opaque triangle pixels on a transparent bitmap.
wxBitmap barArrowBitmap(int width, int height, bool dark, const std::function<bool(int x, int y)>& inside)
{
    wxImage image(width, height);
    image.InitAlpha();
    const unsigned char level = dark ? 241 : 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            image.SetRGB(x, y, level, level, level);
            image.SetAlpha(x, y, inside(x, y) ? 255 : 0);
        }
    return wxBitmap(image, 32);
}

wxColour barTowards(const wxColour& bg, int r, int g, int b, double t)
{
    const auto channel = [t](int target, int base)
    { return static_cast<unsigned char>(int((target - base) * t + base)); };
    return wxColour(channel(r, bg.Red()), channel(g, bg.Green()), channel(b, bg.Blue()), 255);
}

// One bitmap backs the painting of every bar; never destroyed after the toolkit's shutdown.
wxBitmap& barPaintBuffer()
{
    static auto& buffer = *new wxBitmap();
    return buffer;
}

} // namespace

FileAddressBarCrumbRow::FileAddressBarCrumbRow()
    : rightArrow(makeRightArrow(barUsesDarkTheme())), downArrow(makeDownArrow(barUsesDarkTheme()))
{
}

wxBitmap FileAddressBarCrumbRow::makeRightArrow(bool dark)
{
    return barArrowBitmap(4, 7, dark, [](int x, int y) { return y >= x && y <= 6 - x; });
}

wxBitmap FileAddressBarCrumbRow::makeDownArrow(bool dark)
{
    return barArrowBitmap(7, 4, dark, [](int x, int y) { return x >= y && x <= 6 - y; });
}

void FileAddressBarCrumbRow::layout(const TextWidth& measure, int clientWidth)
{
    const int start = iconWidth + kArrowWidth;
    const int available = clientWidth - start - kDropWidth;
    int running = start;
    bool fitting = true;
    int count = 0;
    for (auto crumb = crumbs.rbegin(); crumb != crumbs.rend(); ++crumb)
    {
        crumb->textWidth = measure(crumb->name);
        crumb->width = crumb->textWidth + kCrumbPadding;
        if (fitting)
        {
            if (running + crumb->width > available)
                fitting = false;
            else
            {
                running += crumb->width;
                ++count;
            }
        }
        crumb->visible = fitting;
    }
    if (!crumbs.empty() && count == 0)
        crumbs.back().visible = true;
    int x = start;
    for (FileAddressBarCrumb& crumb : crumbs)
    {
        if (crumb.visible)
        {
            crumb.x = x;
            x += crumb.width;
        }
        else
            crumb.x = -1;
    }
}

void FileAddressBarCrumbRow::layout(wxDC& dc, int clientWidth)
{
    layout([&dc](const String& text) { return dc.GetTextExtent(text).x; }, clientWidth);
}

FileAddressBarHit FileAddressBarCrumbRow::hitTest(const wxPoint& point, const wxSize& clientSize) const
{
    const int h = clientSize.y;
    if (barRectContains(clientSize.x - kDropWidth, 0, kDropWidth, h, point))
        return {Part::DropButton, -1};
    if (barRectContains(0, 0, iconWidth - 1, h, point))
        return {Part::Icon, -1};
    if (barRectContains(iconWidth, 0, kArrowWidth, h, point))
        return {Part::RootArrow, -1};
    for (std::size_t i = 0; i < crumbs.size(); ++i)
    {
        const FileAddressBarCrumb& crumb = crumbs[i];
        if (!crumb.visible)
            continue;
        if (barRectContains(crumb.x, 0, crumb.textWidth + kLabelPadding, h, point))
            return {Part::Crumb, static_cast<int>(i)};
        if (barRectContains(crumb.x + crumb.textWidth + kLabelPadding, 0, kArrowWidth, h, point))
            return {Part::CrumbArrow, static_cast<int>(i)};
    }
    return {};
}

void FileAddressBarCrumbRow::highlight(wxDC& dc, const wxRect& rect, double hover, double pressed)
{
    if (hover == 0 && pressed == 0)
        return;
    const double t = pressed != 0 ? pressed : hover;
    const wxColour bg = dc.GetBackground().GetColour();
    const bool dark = barUsesDarkTheme();
    const auto colour = [&](int r, int g, int b)
    { return dark ? barTowards(bg, 51, 51, 52, t) : barTowards(bg, r, g, b, t); };
    const wxColour border = dark ? barTowards(bg, 105, 105, 114, t) : barTowards(bg, 60, 127, 177, t);

    dc.SetPen(wxPen(border, 1, wxPENSTYLE_SOLID));
    dc.DrawLine(rect.x, rect.y, rect.x, rect.y + rect.height + 1);
    dc.DrawLine(rect.x + rect.width - 1, rect.y, rect.x + rect.width - 1, rect.y + rect.height + 1);

    const wxRect inner(rect.x + 1, rect.y, rect.width - 2, rect.height);
    const int half = inner.height / 2;
    wxRect top(inner.x, inner.y, inner.width, half);
    wxRect bottom(inner.x, inner.y + half, inner.width, inner.height - half);
    dc.GradientFillLinear(bottom, colour(232, 245, 252), colour(238, 249, 254), wxNORTH);
    dc.GradientFillLinear(top, colour(245, 251, 254), colour(250, 253, 254), wxNORTH);

    top.Deflate(1, 0);
    bottom.Deflate(1, 0);
    top.y += 1;
    top.height -= 1;
    bottom.height -= 1;
    dc.GradientFillLinear(bottom, colour(166, 217, 244), colour(189, 230, 253), wxNORTH);
    dc.GradientFillLinear(top, colour(215, 239, 252), colour(234, 246, 253), wxNORTH);
}

void FileAddressBarCrumbRow::paint(wxDC& dc, const wxSize& clientSize)
{
    const int w = clientSize.x;
    const int h = clientSize.y;
    dc.SetBackground(wxBrush(SystemColour(wxSYS_COLOUR_WINDOW)));
    dc.Clear();
    dc.SetTextForeground(SystemColour(wxSYS_COLOUR_WINDOWTEXT));
    const int textY = (h - dc.GetTextExtent(L"0").y) / 2;
    const int rightY = (h - 7) / 2;
    const int downY = (h - 4) / 2;
    if (icon.IsOk())
        dc.DrawBitmap(icon, 1, (h - icon.GetLogicalHeight()) / 2, true);

    rootArrowHover = hover.part == Part::RootArrow ? 1 : 0;
    rootArrowOpen = open.part == Part::RootArrow ? 1 : 0;
    dropButtonHover = hover.part == Part::DropButton ? 1 : 0;
    dropButtonOpen = open.part == Part::DropButton ? 1 : 0;

    // The arrows go to the context's own bitmap once per paint instead of once per crumb.
    wxGraphicsContext* context = dc.GetFont().IsOk() ? dc.GetGraphicsContext() : nullptr;
    if (context)
        context->SetFont(dc.GetFont(), dc.GetTextForeground());
    const wxGraphicsBitmap right = context ? context->CreateBitmap(rightArrow) : wxGraphicsBitmap();
    const auto drawRightArrow = [&](int x)
    {
        if (right.IsNull())
            dc.DrawBitmap(rightArrow, x, rightY, true);
        else
            context->DrawBitmap(right, x, rightY, rightArrow.GetWidth(), rightArrow.GetHeight());
    };

    highlight(dc, wxRect(w - kDropWidth, 0, kDropWidth, h), dropButtonHover, dropButtonOpen);
    dc.DrawBitmap(downArrow, w - 11, downY, true);
    highlight(dc, wxRect(iconWidth, 0, kArrowWidth, h), rootArrowHover, rootArrowOpen);
    drawRightArrow(iconWidth + 4);

    for (std::size_t i = 0; i < crumbs.size(); ++i)
    {
        FileAddressBarCrumb& crumb = crumbs[i];
        if (!crumb.visible)
            continue;
        const bool hovered = hover.index == static_cast<int>(i) &&
                             (hover.part == Part::Crumb || hover.part == Part::CrumbArrow);
        crumb.labelHover = crumb.arrowHover = hovered ? 1 : 0;
        highlight(dc, wxRect(crumb.x, 0, crumb.textWidth + kLabelPadding, h), crumb.labelHover,
                  crumb.labelOpen);
        highlight(dc, wxRect(crumb.x + crumb.textWidth + 7, 0, crumb.width - crumb.textWidth - 7, h),
                  crumb.arrowHover, crumb.arrowOpen);
        // Straight to the context: the device context would measure the text once more for its
        // bounding box.
        if (context)
            context->DrawText(crumb.name, crumb.x + 4, textY);
        else
            dc.DrawText(crumb.name, crumb.x + 4, textY);
        drawRightArrow(crumb.x + crumb.textWidth + 12);
    }
}

// Models, workers, pop-ups and the crumb row of one bar.
class FileAddressBarPrivate : public GuardedObject
{
public:
    explicit FileAddressBarPrivate(FileAddressBar* owner);
    ~FileAddressBarPrivate() override;

    void setOpenPart(const FileAddressBarHit& part);
    void onMenuClosed(TransientFrame* frame);
    bool openCrumbMenu(int index);
    bool showFolderMenu(const ShellPath& folder, int anchorX);
    void showDropWindow();
    void requestDropList();
    void onDropListed(int id);
    void onDropRowChosen(const ModelIndex& index);
    void onCompletionsListed(int id);
    void onCompletionCurrentChanged();
    void onCompletionActivated(const ModelIndex& index);

    FileAddressBar* owner;
    FileAddressBarDropModel dropModel;
    FileAddressBarCompletionModel completionModel;
    AutoCompleteHandler completion;
    int dropRequest = -1;
    FileAddressBarThread dropThread;
    int completionRequest = -1;
    FileAddressBarThread completionThread;
    FileAddressBarItems results;
    FileAddressBarItem currentItem;
    FileAddressBarCrumbRow row;
    GuardedPtr<TransientFrame> menu;
    int menuCrumb = -1;
    FileAddressBarHit openPart;
    GuardedPtr<FileAddressBarDropWindow> dropWindow;
};

FileAddressBarPrivate::FileAddressBarPrivate(FileAddressBar* bar)
    : owner(bar), completion(bar->m_textField, bar)
{
    completion.setModel(&completionModel);
    completion.setAutoSelect(false);
    completion.setCellRenderer(RCPtr<IGridCellRenderer>(
        new FileAddressBarItemRenderer<FileAddressBarCompletionModel>(completionModel, false)));
    dropThread.finished.connect(this, [this](int id) { onDropListed(id); });
    dropThread.start();
    completionThread.finished.connect(this, [this](int id) { onCompletionsListed(id); });
    completionThread.start();
}

FileAddressBarPrivate::~FileAddressBarPrivate()
{
    dropThread.stop();
    completionThread.stop();
}

void FileAddressBarPrivate::setOpenPart(const FileAddressBarHit& part)
{
    if (part == openPart)
        return;
    openPart = part;
    if (part.part == Part::RootArrow)
        menuCrumb = -1;
    else if (part.part == Part::Crumb || part.part == Part::CrumbArrow)
        menuCrumb = part.index;
    row.open = part;
    row.rootArrowOpen = part.part == Part::RootArrow ? 1 : 0;
    const bool crumbOpen = part.part == Part::Crumb || part.part == Part::CrumbArrow;
    for (std::size_t i = 0; i < row.crumbs.size(); ++i)
    {
        const double value = crumbOpen && part.index == static_cast<int>(i) ? 1 : 0;
        row.crumbs[i].labelOpen = row.crumbs[i].arrowOpen = value;
    }
    owner->Refresh();
}

void FileAddressBarPrivate::onMenuClosed(TransientFrame* frame)
{
    TransientFrame* remembered = menu.get();
    if ((remembered && remembered == frame) || (!remembered && !frame))
        setOpenPart({});
}

bool FileAddressBarPrivate::openCrumbMenu(int index)
{
    if (index < 0 || index >= static_cast<int>(row.crumbs.size()))
        return false;
    const FileAddressBarCrumb& crumb = row.crumbs[static_cast<std::size_t>(index)];
    if (!showFolderMenu(crumb.path, crumb.x))
        return false;
    menuCrumb = index;
    return true;
}

bool FileAddressBarPrivate::showFolderMenu(const ShellPath& folder, int anchorX)
{
    auto* popup = new ScrolledMenu(owner);
    popup->setDestroyOnClose(true);
    {
        wxBusyCursor busy;
        FileAddressBarRequest request;
        request.path = folder;
        FileAddressBarItems items;
        FileAddressBarThread::listFolders(items, request);
        sortFileAddressBarItems(items);
        const GuardedPtr<FileAddressBar> bar(owner);
        for (FileAddressBarItem& item : items)
        {
            item.loadIcon();
            const ShellPath path = item.getShellPath();
            popup->addItem(item.getName(), item.icon(),
                           [bar, path]
                           {
                               if (bar)
                                   bar->selectPath(path);
                           });
        }
    }
    const GuardedPtr<FileAddressBarPrivate> self(this);
    popup->closed->connect(this, [this](TransientFrame* frame) { onMenuClosed(frame); });
    TransientFrame* previous = menu.get();
    menu = popup;
    if (previous)
        previous->dismiss();
    if (!self)
        return false;
    if (popup->panel()->rowCount() == 0)
    {
        menu = nullptr;
        popup->Destroy();
        return false;
    }
    const wxSize client = owner->GetClientSize();
    wxRect anchor(owner->ClientToScreen(wxPoint(anchorX, 0)), wxSize(client.x, client.y));
    anchor.width = static_cast<int>(ScaleForDpi(owner, 268));
    popup->popupAt(anchor, 12);
    popup->popup();
    return true;
}

void FileAddressBarPrivate::showDropWindow()
{
    setOpenPart({});
    if (!dropWindow)
    {
        auto* window = new FileAddressBarDropWindow(owner);
        dropWindow = window;
        window->grid()->setModel(&dropModel);
        window->grid()->setCellRenderer(RCPtr<IGridCellRenderer>(
            new FileAddressBarItemRenderer<FileAddressBarDropModel>(dropModel, true)));
        window->activated.connect(this, [this](const ModelIndex& index) { onDropRowChosen(index); });
    }
    const int height = dropWindow->preferredHeight();
    positionPopup(dropWindow.get(), height, owner->GetScreenRect());
    dropWindow->popup();
}

void FileAddressBarPrivate::requestDropList()
{
    dropModel.clear();
    dropRequest = dropThread.postTreeRequest(owner->m_path);
}

void FileAddressBarPrivate::onDropListed(int id)
{
    if (id != dropRequest || !dropThread.takeResult(id, results))
        return;
    for (FileAddressBarItem& item : results)
        item.prepareForGui();
    dropModel.assign(results);
    showDropWindow();
}

void FileAddressBarPrivate::onDropRowChosen(const ModelIndex& index)
{
    if (index.row() < 0 || index.row() >= dropModel.count())
        return;
    owner->selectPath(dropModel.element(index.row()).getShellPath());
}

void FileAddressBarPrivate::onCompletionsListed(int id)
{
    if (id != completionRequest || !completionThread.takeResult(id, results))
        return;
    for (FileAddressBarItem& item : results)
        item.prepareForGui();
    completionModel.assign(results);
    // The first list of a typed path finds the pop-up closed for want of rows: open it then.
    TextEdit* field = owner->m_textField;
    if (field->IsShown() && !completion.isPopupShown())
        completion.showCompletions(field->GetValue(), owner->GetScreenRect(), field);
    else
        completion.refresh();
}

void FileAddressBarPrivate::onCompletionCurrentChanged()
{
    const ModelIndex index = completion.currentIndex();
    if (index.row() < 0 || index.row() >= completionModel.count())
        return;
    TextEdit* field = owner->m_textField;
    field->ChangeValue(completionModel.element(index.row()).shellPath().displayPath());
    field->SetInsertionPointEnd();
}

void FileAddressBarPrivate::onCompletionActivated(const ModelIndex& index)
{
    if (index.row() >= 0 && index.row() < completionModel.count())
        owner->navigateTo(completionModel.element(index.row()).getShellPath());
    else
        owner->onEditEnter(owner->m_textField->GetValue());
}

wxBEGIN_EVENT_TABLE(FileAddressBar, wxPanel) EVT_PAINT(FileAddressBar::onPaint)
    EVT_SIZE(FileAddressBar::onSize) EVT_MOUSE_EVENTS(FileAddressBar::onMouse) wxEND_EVENT_TABLE()

        FileAddressBar::FileAddressBar(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE, wxS("panel"))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_textField = new TextEdit(this, String(), wxBORDER_NONE);
    m_textField->Hide();
    m_textField->enterPressed.connect(this, [this](const String& text) { onEditEnter(text); });
    d = std::make_unique<FileAddressBarPrivate>(this);
    m_textField->Bind(wxEVT_TEXT, &FileAddressBar::onEditTextChanged, this);
    d->completion.completionChosen.connect(this, [this](const ModelIndex& index)
                                           { d->onCompletionActivated(index); });
    const auto keys = [this](wxKeyEvent& event)
    {
        if (d)
            d->completion.onKey(event);
        else
            event.Skip();
    };
    m_textField->Bind(wxEVT_KEY_DOWN, keys);
    Bind(wxEVT_KEY_DOWN, keys);
    d->completion.highlightChanged.connect(this, [this] { d->onCompletionCurrentChanged(); });
}

FileAddressBar::~FileAddressBar()
{
    if (App* app = App::current())
        app->focusChanged.disconnectReceiver(this);
    d.reset();
}

const FileAddressBarCrumbRow& FileAddressBar::crumbRow() const
{
    return d->row;
}

bool FileAddressBar::isEditing() const
{
    return m_textField->IsShown();
}

AutoCompleteHandler& FileAddressBar::completionHandler() const
{
    return d->completion;
}

FileAddressBarDropWindow* FileAddressBar::dropWindow() const
{
    return d->dropWindow.get();
}

TransientFrame* FileAddressBar::openMenu() const
{
    return d->menu.get();
}

FileAddressBarHit FileAddressBar::openPart() const
{
    return d->openPart;
}

void FileAddressBar::setPath(const ShellPath& path)
{
    m_path = path;
    d->currentItem = FileAddressBarItem(path);
    d->currentItem.loadIcon();
    std::vector<ShellPath> reversed;
    try
    {
        path.getBreadCrumbsReversed(reversed);
    }
    catch (const ShellException&)
    {
        // Deeper than the walk up the parents goes: the location stands alone.
        thread::logCurrentException("FileAddressBar::setPath");
        reversed.assign(1, path);
    }
    d->row.crumbs.clear();
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
    {
        FileAddressBarCrumb crumb;
        crumb.path = *it;
        crumb.name = it->inFolderName();
        crumb.x = 0;
        d->row.crumbs.push_back(std::move(crumb));
    }
    d->row.icon = d->currentItem.icon();
    Refresh();
    hideEditor();
}

void FileAddressBar::selectPath(const ShellPath& path)
{
    setPath(path);
    pathSelected(m_path);
}

void FileAddressBar::SetFocusFromKbd()
{
    showEditor();
}

wxSize FileAddressBar::DoGetBestSize() const
{
    const wxSize best(static_cast<int>(ScaleForDpi(this, 150)), DefaultTextHeight() + 8);
    CacheBestSize(best);
    return best;
}

void FileAddressBar::onPaint(wxPaintEvent&)
{
    BufferedPaintDC dc(barPaintBuffer(), this);
    dc.SetFont(GetFont());
    const wxSize size = GetClientSize();
    d->row.layout(dc, size.x);
    d->row.paint(dc, size);
}

void FileAddressBar::onSize(wxSizeEvent& event)
{
    Refresh();
    const wxSize client = GetClientSize();
    const int left = static_cast<int>(ScaleForDpi(this, 19));
    const int top = static_cast<int>(ScaleForDpi(this, 2));
    const int right = static_cast<int>(ScaleForDpi(this, 15));
    // A bar squeezed below its margins hides the field rather than giving it a negative size.
    m_textField->SetSize(left, top, std::max(0, client.x - left - right), std::max(0, client.y - top));
    event.Skip();
}

void FileAddressBar::onMouse(wxMouseEvent& event)
{
    FileAddressBarCrumbRow& row = d->row;
    const FileAddressBarHit hit = row.hitTest(event.GetPosition(), GetClientSize());
    const wxEventType type = event.GetEventType();
    bool click = false;
    if (type == wxEVT_LEFT_DOWN)
        row.down = hit;
    else if (type == wxEVT_LEFT_UP)
    {
        click = row.down == hit;
        row.down = {};
    }
    else if (type == wxEVT_MOTION && !event.ButtonIsDown(wxMOUSE_BTN_ANY))
        row.hover = hit;
    else if (type == wxEVT_LEAVE_WINDOW)
        row.hover = {};

    const GuardedPtr<FileAddressBar> self(this);
    const bool popupOpen = d->openPart.part != Part::None;
    switch (hit.part)
    {
    case Part::None:
    case Part::Icon:
        if (click)
        {
            showEditor();
            d->setOpenPart({});
        }
        break;
    case Part::RootArrow:
        if ((click || (popupOpen && d->menuCrumb != -1)) &&
            d->showFolderMenu(ShellPath::desktop(), row.iconWidth))
            d->setOpenPart(hit);
        break;
    case Part::Crumb:
        if (click && hit.index < static_cast<int>(row.crumbs.size()))
            selectPath(row.crumbs[static_cast<std::size_t>(hit.index)].path);
        else if (popupOpen && d->menuCrumb != hit.index && d->openCrumbMenu(hit.index))
            d->setOpenPart(hit);
        break;
    case Part::CrumbArrow:
        if ((type == wxEVT_LEFT_DOWN || (popupOpen && d->menuCrumb != hit.index)) &&
            d->openCrumbMenu(hit.index))
            d->setOpenPart(hit);
        break;
    case Part::DropButton:
        if (click)
        {
            d->showDropWindow();
            d->requestDropList();
        }
        break;
    }
    if (self)
        Refresh();
}

void FileAddressBar::showEditor()
{
    // The field covers the crumbs; no highlight shows round it.
    d->row.hover = {};
    m_textField->Show();
    m_textField->SetFocus();
    m_textField->ChangeValue(m_path.displayPath());
    m_textField->SetInsertionPointEnd();
    m_textField->SelectAll();
    if (App* app = App::current())
    {
        app->focusChanged.disconnectReceiver(this);
        app->focusChanged.connect(this, [this](wxWindow* lost, wxWindow* got) { onFocusChanged(lost, got); });
    }
}

void FileAddressBar::onFocusChanged(wxWindow*, wxWindow* got)
{
    for (wxWindow* window = got; window; window = window->GetParent())
        if (window == this)
            return;
    hideEditor();
}

void FileAddressBar::hideEditor()
{
    if (m_textField->IsShown())
    {
        m_textField->Hide();
        m_textField->focusParent();
        Refresh();
    }
    if (App* app = App::current())
        app->focusChanged.disconnectReceiver(this);
}

void FileAddressBar::onEditTextChanged(wxCommandEvent& event)
{
    event.Skip();
    const String text = m_textField->GetValue();
    String shown;
    try
    {
        shown = m_path.getDisplayPathAddressBar();
    }
    catch (const ShellException&)
    {
    }
    if (text == shown)
        return;
    d->completionRequest = d->completionThread.postTextRequest(text);
    d->completion.showCompletions(text, GetScreenRect(), m_textField);
}

void FileAddressBar::onEditEnter(const String& text)
{
    navigateTo(ShellPath::fromParsingName(text));
}

void FileAddressBar::navigateTo(const ShellPath& target)
{
    const GuardedPtr<FileAddressBar> self(this);
    const bool changed = target.isValid() && m_path.displayPath() != target.displayPath();
    if (changed)
    {
        ShellPath candidate;
        try
        {
            candidate = target.reroot(m_path);
        }
        catch (const ShellException&)
        {
        }
        if (!candidate.isValid())
        {
            const String wanted = target.displayPath();
            ShellPath step = m_path.parent();
            for (int steps = 0; steps < ShellPath::kWalkLimit && step.isValid() && !step.isDesktop(); ++steps)
            {
                if (step.displayPath() == wanted)
                {
                    candidate = step;
                    break;
                }
                step = step.parent();
            }
        }
        selectPath(candidate.isValid() ? candidate : target);
    }
    if (self)
        hideEditor();
}

} // namespace ulvo::gui::wx
