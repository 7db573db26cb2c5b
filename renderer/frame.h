// One frame of the watch: the time refresh, the motion and the composition of the parts.
#pragma once

// Draws one frame into the back buffer (the caller swaps). Needs SetupScene to have run.
// Computes the motion steps on the first frame, refreshes the local time, then DrawWatch.
void DrawFrame();

// Everything after the time refresh: clears, places the watch by the motion (advancing it
// one frame) and draws it at LocalTimeRecord and StopwatchState as they stand.
void DrawWatch();

// The watch alone, under the modelview matrix as the caller has set it: neither clears nor
// applies or advances the motion. Leaves the matrix as it found it.
void DrawWatchModel();
