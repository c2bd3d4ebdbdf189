#pragma once
// The toolkit's environment while it starts, for this process only.

namespace ryn
{

// Before the toolkit starts: it opens the display without probing OpenGL, which nothing in the
// program draws with. Probing loads and starts the GL driver (Mesa and LLVM on a software one)
// and picks a visual for GL, all before the first window. A GDK_GL of the user's own is kept.
void skipToolkitGlProbe();

// Before the toolkit starts: the font map reads the font configuration on a thread of its own,
// which then runs beside the toolkit's start instead of holding up the first text measured.
void startFontConfiguration();

// Once the toolkit has started: programs started from here get the user's own environment.
void restoreToolkitEnvironment();

} // namespace ryn
