#pragma once

#include <QString>

namespace lexiscribe::app {

// The zoom of entry pages, remembered for the program (not per dictionary) in the session state
// file, beside whatever else the window keeps there.

// Where the zoom is kept: the session state file (SessionState::defaultFile()), one key "EntryPage/Zoom"
// beside the window's own keys.
QString pageZoomStateFile();

// The zoom steps of Ctrl++ and Ctrl+- (those of web browsers), from 25 % to 500 %.
double nextPageZoom(double zoom, int steps);

// The remembered zoom (1 when none is remembered, or the file holds nothing sensible).
double rememberedPageZoom();
void rememberPageZoom(double zoom);

}  // namespace lexiscribe::app
