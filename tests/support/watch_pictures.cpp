// The scene test window shared by the renderer's tests, and the projection of dial points.
#include "support/watch_pictures.h"

#include "renderer/frame.h"
#include "renderer/gl_api.h"
#include "renderer/scene.h"
#include "support/gl_test_window.h"

// Window coordinates of (x, y, z) under modelview, with the scene's projection and viewport.
ScreenPoint ProjectPoint(const GLdouble* modelview, double x, double y, double z)
{
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble windowX = 0, windowY = 0, windowZ = 0;
    gluProject(x, y, z, modelview, projection, viewport, &windowX, &windowY, &windowZ);
    return {windowX, windowY};
}

bool OpenSceneWindow(int depthBits, TestFormat choice)
{
    UseOwnPictures();
    return OpenGlTestWindow(SceneWindowSize, SceneWindowSize, depthBits, choice);
}

void CloseSceneWindow()
{
    ReleaseScene();
    CloseGlTestWindow();
}

SaverSettingsRecord FrontViewSettings()
{
    SaverSettingsRecord settings = DefaultSettings();
    settings.Rotation = 0;
    settings.Translation = 0;
    return settings;
}

LocalTime WatchTime(int hour, int minute, int second, int day)
{
    LocalTime time{};
    time.year = 2024;
    time.month = 5;
    time.day = static_cast<uint16_t>(day);
    time.hour = static_cast<uint16_t>(hour);
    time.minute = static_cast<uint16_t>(minute);
    time.second = static_cast<uint16_t>(second);
    return time;
}

Picture ReadPicture()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    Picture picture = {viewport[2], viewport[3], {}};
    picture.rgba.resize(static_cast<size_t>(picture.width) * picture.height * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.rgba.data());
    return picture;
}

Picture DrawWatchPicture(const LocalTime& time, const StopwatchCounters& stopwatch)
{
    LocalTimeRecord = time;
    StopwatchState = stopwatch;
    DrawWatch();
    return ReadPicture();
}

ScreenPoint ProjectDialPoint(double x, double y, double z)
{
    // The front view's dial frame: the model scaled by 0.4, the dial plane 0.37 above the back.
    const GLdouble modelview[16] = {0.4, 0, 0, 0, 0, 0.4, 0, 0, 0, 0, 0.4, 0, 0, 0, 0.4 * 0.37, 1};
    return ProjectPoint(modelview, x, y, z);
}

ScreenPoint ProjectBackViewPoint(double x, double y, double z)
{
    // Half a turn about +y: x and z change sign.
    const GLdouble modelview[16] = {-0.4, 0, 0, 0, 0, 0.4, 0, 0, 0, 0, -0.4, 0, 0, 0, 0, 1};
    return ProjectPoint(modelview, x, y, z);
}
