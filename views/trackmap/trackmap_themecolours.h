#pragma once
// The track map's theme colours as the render thread takes them: plain values, copied on the GUI
// thread when a request is made.
#include "track_renderrequest.h"

namespace ryn
{

struct TrackColours;

// The request's eight colours are the theme's track colours, index for index.
void applyTrackColours(const TrackColours& colours, TrackRenderRequest& request);
// The same from the theme the program runs.
void applyThemeTrackColours(TrackRenderRequest& request);
// The same from the print theme, for the printed track.
void applyPrintTrackColours(TrackRenderRequest& request);

} // namespace ryn
