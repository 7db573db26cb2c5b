// How deep a depth buffer the watch's scene needs, and what each platform asks for.
#pragma once

// 16 bits of depth are plenty between the near plane at 1 and the far one at 20, where the
// watch's closest layers lie 0.02 apart at a distance of about 5 (steps of about 0.0004), and
// clearing and testing them costs software GL less than 24. The saver asks for exactly this
// many. The hack asks for 24 first in a window of its own, as X servers' GL visuals commonly
// come with 24, and for this many only where none has; on a window it is given (--root,
// --window-id) it draws with whatever depth buffer that window's visual has.
constexpr int SaverDepthBits = 16;
