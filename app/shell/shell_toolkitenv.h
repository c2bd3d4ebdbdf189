#pragma once
// The toolkit's environment while it starts, for this process only.

namespace ryn
{

// Before the toolkit starts: it opens the display without probing OpenGL, which nothing in the
// program draws with. Probing loads and starts the GL driver (Mesa and LLVM on a software one)
// and picks a visual for GL, all before the first window. A GDK_GL of the user's own is kept.
void skipToolkitGlProbe();

// Once the toolkit has started and the environment is restored: the font map reads the font
// configuration on a thread of its own, beside the settings and the splash, instead of holding up
// the first text measured. That thread reads the environment, so nothing may write it from then
// on: the toolkit's own start adds a variable, and a write beside a read can crash.
void startFontConfiguration();

// Once the toolkit has started: programs started from here get the user's own environment.
void restoreToolkitEnvironment();

} // namespace ryn
