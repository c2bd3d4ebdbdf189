#pragma once
// The bit layout of one CAN message: eight rows of eight bit cells, one row per data byte, in
// which every signal colours the cells it occupies and carries its name, an arrow at its most
// significant bit and a dot at its least significant bit. Bytes past the message length are
// shaded. Hovering a signal shows its name and comment; clicking it reports its index.
#include "sdb_frame.h"
#include "setup_item.h"

#include "ulvo_gui_wx_canvas.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <array>
#include <vector>

class wxMouseEvent;

namespace ryn
{

class CanMessageView : public ulvo::gui::wx::Panel
{
public:
    struct SignalEntry
    {
        ulvo::String name;
        int length = 0;
        // Bit k of byte B is 8·B + k; the least significant bit of an Intel signal, the most
        // significant of a Motorola one.
        int start = 0;
        bool bigEndian = false;
        ulvo::String comment;
        const void* source = nullptr;
    };

    // The bits of one signal within one byte row.
    struct BitRun
    {
        int row = 0;
        int lowBit = 0;
        int count = 0;
    };

    struct Layout
    {
        std::vector<SignalEntry> entries;
        int messageLength = 8;
        int selected = -1;
        int hovered = -1;
        // For cell 8·B + c (row B, column c from the left) the entry drawn there, or -1.
        std::array<int, 64> cellMap{};
        ulvo::String toolTip;

        // Selected and hovered are left as they are.
        void loadFrame(const sdb::Frame& frame);
        // The signals of a schema-based CAN message item: its multiplexors, each followed by the
        // signals of its groups for the multiplexor value, then its plain signals; excluded items
        // give nothing. Each entry's source is its item. Selected and hovered stay.
        void loadMessageItem(const kps::Item& message, std::uint32_t multiplexorValue);
        // Fills the cell map from the entries, later entries over earlier ones.
        void mapCells();
    };

    // Rows 0 to 7 only; parts past byte 7 are not drawn.
    static std::vector<BitRun> bitRuns(const SignalEntry& entry);
    static int leastSignificantBit(const SignalEntry& entry);
    static int mostSignificantBit(const SignalEntry& entry);
    static int cellOfBit(int bit) { return 8 * (bit / 8) + 7 - bit % 8; }

    explicit CanMessageView(wxWindow* parent);
    ~CanMessageView() override;

    // None clears the view.
    void setFrame(const sdb::Frame* frame);
    // No entries and eight bytes; selected and hovered become 0.
    void clear();
    void setSignals(const Layout& layout);
    void setSelected(int index);
    void selectSource(const void* source);
    const Layout& layout() const { return m_layout; }
    // The entry in the cell under a client point, or -1.
    int entryAt(const wxPoint& point) const;

    ulvo::Signal<int> signalClicked;

private:
    void repaint();
    void paint(ulvo::gui::wx::OffscreenBitmap& image);
    void onMotion(wxMouseEvent& event);
    void onLeftDown(wxMouseEvent& event);

    Layout m_layout;
    ulvo::gui::wx::Canvas m_canvas;
};

} // namespace ryn
