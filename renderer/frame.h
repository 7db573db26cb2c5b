// One frame of the watch, and the motion that carries over from frame to frame.
#pragma once

// Draws one frame into the back buffer (the caller swaps). Needs SetupScene to have run.
void DrawFrame();
