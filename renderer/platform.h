// What a platform provides to the renderer, all in one place: a port of the watch defines
// these two operations in its own code (the saver in shell/, the hack in hack/) and links
// that code into every program that draws, as its kv27_platform library.
// Everything else the renderer owns. The platform drives it: it fills SaverSettings
// (settings/settings_record.h) before the first scene setup, makes a GL context current,
// calls SetupScene on every size (renderer/scene.h), DrawFrame for every frame and then
// presents it (renderer/frame.h), advances the stopwatch while Stopuhr is on
// (renderer/stopwatch.h), and calls ReleaseSceneTextures and ReleasePartLists while the
// context is still current at the end. Where its surface keeps the colour buffer's pixels
// from one present to the next, it says so (KeepSurfacePixels, renderer/frame_region.h) and
// tells when they may have gone (ForgetSurfacePixels); a frame then changes only the box
// FrameRegion names.
#pragma once

// Overwrites LocalTimeRecord (renderer/local_time.h) with the current local time; the hands
// and the date ring show it. Called on every frame, so cheap; a clock that cannot be read
// leaves the record as it was.
void RefreshLocalTime();

// Fills the image buffer of every TextureSlot (renderer/texture_images.h) from the program's
// pictures through ConvertPicturePixels; a picture that cannot be loaded leaves its buffer
// as it was. Called by every scene setup, with the GL context current.
void LoadTextureImages();
