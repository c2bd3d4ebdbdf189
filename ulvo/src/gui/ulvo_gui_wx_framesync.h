#pragma once
// Frame sync of top-level windows on X. The toolkit ends every frame of a window by asking the
// screen whether its window manager answers frame sync; without a window manager that question
// is never settled, and its reply waits until the server has drawn the whole frame, so the GUI
// thread idles for as long as the server draws.

namespace ulvo::gui::wx
{

// Once the toolkit has started: each top-level window mapped from then on does without frame
// sync while no window manager of its screen answers it. Nothing on other window systems.
void skipUnansweredFrameSync();

} // namespace ulvo::gui::wx
