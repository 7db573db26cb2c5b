// The renderer's records that live as long as the process, and their reset for programs that
// draw many runs in one process (the tests, the benches and the picture tools).
#pragma once

// Puts these records back as the process starts with them: SaverSettings at the defaults,
// MotionState at InitialMotion, LocalTimeRecord and StopwatchState zero, FrameRegion with a
// surface that keeps no pixels, every FrameShortcuts on, SceneLight at full brightness and
// the hands at their modelled widths (SetLeastHandWidth, until the next scene setup).
// The two records of GL names, TextureSlots and PartLists, go with their context instead:
// ReleaseScene (renderer/scene.h) deletes and zeroes them while it is current, so a fixture
// that keeps one context for many tests keeps one set of names.
void ResetRendererState();
