#pragma once
// Fills the frame's seams for playback, the custom playback rate window, the marker list and
// the palette dialog from the views that serve them. Called once from start-up.
void registerPlaybackAndMarkerHooks();
