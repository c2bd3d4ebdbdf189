#pragma once
// The folder lists of the address bar: the rows its menus, its completion pop-up and its drop-down
// tree show, the three ways of listing them, and the worker that lists completions and trees off
// the GUI thread, always working on the newest request.
#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_abstractgrid.h"
#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_shellpath.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"
#include "ulvo_thread.h"

#include <wx/bitmap.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace ulvo::gui::wx
{

// What an item's picture shows; workers make no pictures, so items carry this instead.
enum class FileAddressBarItemKind
{
    Computer,
    TopEntry,
    Volume,
    Folder,
};

FileAddressBarItemKind fileAddressBarKindOf(const ShellPath& path);

class FileAddressBarItem
{
public:
    // Deeper paths are drawn at this depth.
    static constexpr int kDepthCap = ShellPath::kWalkLimit;

    FileAddressBarItem() = default;
    explicit FileAddressBarItem(const ShellPath& path, int depth = -1);
    FileAddressBarItem(const FileAddressBarItem&) = default;
    // Lists grow by moving their items.
    FileAddressBarItem(FileAddressBarItem&&) noexcept = default;
    FileAddressBarItem& operator=(const FileAddressBarItem&) = default;
    FileAddressBarItem& operator=(FileAddressBarItem&&) noexcept = default;

    // The shell path is shared safely between threads, so this only records the caller.
    const ShellPath& getShellPath();
    const ShellPath& shellPath() const { return m_path; }
    FileAddressBarItemKind kind() const { return m_kind; }
    // The in-folder name, read once.
    const String& getName();
    const String& name() const { return m_name; }
    // Levels below the top of the namespace, computed once and capped.
    int getDepth();
    int depth() const { return m_depth; }
    // GUI thread only: the picture of the item's kind.
    void loadIcon();
    const wxBitmap& icon() const { return m_icon; }
    void setIcon(const wxBitmap& icon) { m_icon = icon; }
    // What the GUI thread does to an item it copies in from a worker.
    void prepareForGui();

private:
    ShellPath m_path;
    std::uint32_t m_threadId = 0;
    FileAddressBarItemKind m_kind = FileAddressBarItemKind::Folder;
    wxBitmap m_icon;
    String m_name;
    int m_depth = -1;
};

using FileAddressBarItems = std::vector<FileAddressBarItem>;

// By name, ignoring case.
void sortFileAddressBarItems(FileAddressBarItems& items);

// The completion pop-up's rows: the item's file-system path, else its name.
class FileAddressBarItemAutocompleteTraits : public ModelTraits<FileAddressBarItem>
{
public:
    FileAddressBarItemAutocompleteTraits();
    String getDisplayText(const FileAddressBarItem& item, int column) const override;
};

// The drop-down tree's rows: the item's address-bar name.
class FileAddressBarItemTraits : public ModelTraits<FileAddressBarItem>
{
public:
    FileAddressBarItemTraits();
    String getDisplayText(const FileAddressBarItem& item, int column) const override;
};

using FileAddressBarCompletionModel = DequeModel<FileAddressBarItem, FileAddressBarItemAutocompleteTraits>;
using FileAddressBarDropModel = DequeModel<FileAddressBarItem, FileAddressBarItemTraits>;

// Draws an item's picture and text; the drop-down's rows are indented by depth. A row that no
// longer exists shows its text alone.
template<class M>
class FileAddressBarItemRenderer : public BitmapGridCellRenderer
{
public:
    static constexpr int kIndent = 12;

    FileAddressBarItemRenderer(M& model, bool indent)
        : BitmapGridCellRenderer(
              [this](GridCellRenderInfo& info, wxBitmap& picture) { picture = pictureOf(info); }, 16),
          m_model(&model), m_indent(indent)
    {
    }

    void draw(GridCellRenderInfo& info, wxDC& dc, const wxRect& cell) override
    {
        const FileAddressBarItem* item = itemOf(info);
        if (m_indent && item && item->depth() > 0)
        {
            const int shift = kIndent * item->depth();
            info.cellRect.x += shift;
            info.cellRect.width -= shift;
            info.contentRect.x += shift;
            info.contentRect.width -= shift;
        }
        BitmapGridCellRenderer::draw(info, dc, cell);
    }

private:
    const FileAddressBarItem* itemOf(const GridCellRenderInfo& info) const
    {
        const M* model = m_model.get();
        if (!model)
            return nullptr;
        const Model* shown = info.grid.model();
        const ModelIndex index = shown ? shown->mapToModel(info.index(), model) : info.index();
        return model->isValid(index) ? &model->element(index.row()) : nullptr;
    }

    wxBitmap pictureOf(const GridCellRenderInfo& info) const
    {
        const FileAddressBarItem* item = itemOf(info);
        return item ? item->icon() : wxBitmap();
    }

    GuardedPtr<M> m_model;
    bool m_indent;
};

struct FileAddressBarRequest
{
    int id = -1;
    // The empty path stands for the top of the namespace.
    ShellPath path;
    String text;
    bool completion = false;
    bool tree = false;
};

class FileAddressBarThread : public Thread
{
public:
    // True when the listing of the request is to stop.
    using CancelCheck = std::function<bool(const FileAddressBarRequest&)>;

    FileAddressBarThread();
    ~FileAddressBarThread() override;

    // The id after `last`, counting up and wrapping from the largest int to 0.
    static int nextRequestId(int last);

    int postTextRequest(const String& text);
    int postTreeRequest(const ShellPath& path);
    // Copies of the last listing when `id` is the request taken last; otherwise false and the
    // destination untouched.
    bool takeResult(int id, FileAddressBarItems& destination);

    // Appends the request's listing in its mode; false when the check cancelled it.
    static bool listFolders(FileAddressBarItems& destination, const FileAddressBarRequest& request,
                            const CancelCheck& cancelled = {});

    // On the GUI thread, with the id of each completed listing.
    Signal<int> finished;

protected:
    void run() override;
    void onStopRequest() override;

private:
    int post(FileAddressBarRequest request);
    bool isCancelled(const FileAddressBarRequest& request) const;

    std::mutex m_lock;
    std::condition_variable m_wake;
    FileAddressBarRequest m_pending;
    // Read by the cancel check at every child, written under the lock.
    std::atomic<int> m_pendingId{-1};
    int m_idCounter = 0;
    int m_currentRequest = -1;
    FileAddressBarItems m_results;
    FileAddressBarItems m_work;
};

} // namespace ulvo::gui::wx
