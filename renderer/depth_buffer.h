// How deep a depth buffer the watch's scene needs, for every surface it is drawn on.
#pragma once

// 16 bits of depth are plenty between the near plane at 1 and the far one at 20, where the
// watch's closest layers lie 0.02 apart at a distance of about 5 (steps of about 0.0004), and
// clearing and testing them costs software GL less than 24.
constexpr int SaverDepthBits = 16;
