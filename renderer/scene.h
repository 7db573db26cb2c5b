// Scene setup: the per-size GL state, the textures and the part display lists.
#pragma once

struct Viewport;

// Viewport, projection and camera, light, default material, textures, fixed state and the
// part lists. Needs the render window's GL context current. Repeated calls release
// what the call before them made.
void SetupScene(int width, int height);

// Viewport and projection (the camera included) for one watch; cheap enough for every frame.
// Leaves the modelview matrix selected.
void SetView(const Viewport& viewport);

// Deletes the five textures of the last setup (a no-op when there are none).
// Needs the GL context that made them current.
void ReleaseSceneTextures();
