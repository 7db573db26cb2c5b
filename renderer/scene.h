// Scene setup: the per-size GL state, the textures and the part display lists.
#pragma once

struct Viewport;

// Viewport, projection and camera, light, default material, textures, fixed state, the
// hands' least width (one pixel of this size) and the part lists. Needs the render window's
// GL context current. Repeated calls release what the call before them made.
void SetupScene(int width, int height);

// Viewport and projection (the camera included) for one watch; cheap enough for every frame.
// Leaves the modelview matrix selected.
void SetView(const Viewport& viewport);

// The narrowest viewport (width / height) that sees the scene as a square one does upright.
constexpr double NarrowestFullView = 1.0;

// The vertical field of view in degrees for a viewport of that aspect: 60 for one at least
// as wide as NarrowestFullView; a narrower one keeps that view's horizontal field instead,
// so the drifting watch stays inside a portrait monitor too.
double VerticalFieldOfView(double aspect);

// Deletes the five textures of the last setup (a no-op when there are none).
// Needs the GL context that made them current.
void ReleaseSceneTextures();

// The end of the scene: the textures and the part lists of the last setup deleted (a no-op
// when there are none). Every platform calls it once its last frame is drawn, while the GL
// context that made them is still current.
void ReleaseScene();
