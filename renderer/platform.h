// What a platform provides to the renderer, and the sequence in which it drives it. A port of
// the watch defines the two operations below in its own code (the saver in shell/, the hack
// in hack/) and links that code into every program that draws, as its kv27_platform library.
// Everything else the renderer owns; the port calls it in this order:
//
//   1. Make the surface and make its GL context current, with a depth buffer of at least
//      SaverDepthBits (renderer/depth_buffer.h). Say whether its colour buffer keeps the
//      pixels from one present to the next: KeepSurfacePixels (renderer/frame_region.h).
//   2. Fill the settings: SaverSettings (settings/settings_record.h), before the first setup.
//   3. Set up on each size, the first included: SetupScene (renderer/scene.h).
//   4. Advance the stopwatch while Stopuhr is on: ResetStopwatch once at the start, then
//      AdvanceStopwatch before each frame or on a timer of its own (renderer/stopwatch.h).
//   5. Draw: DrawFrame (renderer/frame.h), which calls RefreshLocalTime below; FrameDue
//      (renderer/redraw.h) says when a still watch needs no new frame.
//   6. Present the frame: a buffer swap, or a copy of what FrameRegion says it changed.
//   7. Forget the pixels whenever they may have gone (an expose, a new monitor layout, the
//      display back on): ForgetSurfacePixels (renderer/frame_region.h).
//   8. Release: ReleaseScene (renderer/scene.h) after the last frame, while the context is
//      still current; then the platform ends its context and surface.
//
// The Windows saver does this in shell/render_window.cpp and shell/saver_window.cpp, the
// hack in hack/glx_surface.cpp and hack/hack_main.cpp.
#pragma once

// Overwrites LocalTimeRecord (renderer/local_time.h) with the current local time; the hands
// and the date ring show it. Called on every frame, so cheap; a clock that cannot be read
// leaves the record as it was.
void RefreshLocalTime();

// Fills the image buffer of every TextureSlot (renderer/texture_images.h) from the program's
// pictures through ConvertPicturePixels; a picture that cannot be loaded leaves its buffer
// as it was. Called by every scene setup, with the GL context current.
void LoadTextureImages();
