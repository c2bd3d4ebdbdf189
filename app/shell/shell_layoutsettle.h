#pragma once
// Tells when the toolkit has caught up with a window: after the first frame it draws without
// laying anything out (or the second at the latest), so the sizes owed to its windows are given.
#include <functional>

class wxWindow;

namespace ryn
{

class LayoutSettleWatch
{
public:
    explicit LayoutSettleWatch(std::function<void()> settled);
    ~LayoutSettleWatch();
    LayoutSettleWatch(const LayoutSettleWatch&) = delete;
    LayoutSettleWatch& operator=(const LayoutSettleWatch&) = delete;

    // Calls back once the window has settled; at once when it is not on screen.
    void start(wxWindow& window);
    void cancel();
    bool waiting() const { return m_clock != nullptr; }

    // Called by the toolkit.
    void onLayout() { m_laidOut = true; }
    void onAfterPaint();

private:
    void requestFrame();

    std::function<void()> m_settled;
    void* m_clock = nullptr;
    unsigned long m_layoutHandler = 0;
    unsigned long m_paintHandler = 0;
    bool m_laidOut = false;
    int m_frames = 0;
};

} // namespace ryn
