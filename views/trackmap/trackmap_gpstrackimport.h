#pragma once
// "Import GPS track data...": a GPX, KML or KMZ file chosen by the user, read, offered in the
// import dialog and written into a track, which then holds custom GPS data.
class wxWindow;

namespace ryn
{

class Track;

// True when the user took the file's content into `track`; every failure is reported in a box
// and leaves the track as it was.
bool importGpsTrack(wxWindow* parent, Track& track);

} // namespace ryn
