// The scene test window and the picture measures shared by the renderer's tests.
#include "support/watch_pictures.h"

#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "renderer/frame.h"
#include "renderer/part_lists.h"
#include "renderer/scene.h"
#include "shell/saver_handles.h"
#include "support/gl_test_window.h"

namespace {

// Wine takes a path that starts with "/" on the current drive; the tree lives on Z:.
std::string HostPath(const std::string& path)
{
    return !path.empty() && path[0] == '/' ? "Z:" + path : path;
}

} // namespace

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

bool OpenSceneWindow()
{
    SaverInstanceHandle = GetModuleHandleA(nullptr);
    SaverWindowHandle = nullptr;
    return OpenGlTestWindow(SceneWindowSize, SceneWindowSize);
}

void CloseSceneWindow()
{
    ReleaseSceneTextures();
    ReleasePartLists();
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

const uint8_t* PixelAt(const Picture& picture, int x, int y)
{
    return &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
}

int Brightness(const Picture& picture, int x, int y)
{
    const uint8_t* pixel = PixelAt(picture, x, y);
    return pixel[0] + pixel[1] + pixel[2];
}

double MeanBrightness(const Picture& picture)
{
    double sum = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            sum += Brightness(picture, x, y);
    return sum / (3.0 * picture.width * picture.height);
}

double MeanAbsDifference(const Picture& a, const Picture& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            sum += std::abs(a.rgba[i + c] - b.rgba[i + c]);
    return sum / (3.0 * (a.rgba.size() / 4));
}

int CountPixelsOff(const Picture& a, const Picture& b, int threshold)
{
    int count = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        int largest = 0;
        for (size_t c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(a.rgba[i + c] - b.rgba[i + c]));
        count += largest > threshold;
    }
    return count;
}

Silhouette FindSilhouette(const Picture& picture)
{
    Silhouette found = {picture.width, -1, picture.height, -1, 0, 0, 0};
    double sumX = 0, sumY = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (Brightness(picture, x, y) <= 6)
                continue;
            found.left = std::min(found.left, x);
            found.right = std::max(found.right, x);
            found.bottom = std::min(found.bottom, y);
            found.top = std::max(found.top, y);
            sumX += x;
            sumY += y;
            ++found.pixels;
        }
    if (found.pixels > 0) {
        found.centreX = sumX / found.pixels;
        found.centreY = sumY / found.pixels;
    }
    return found;
}

bool SavePicture(const Picture& picture, const std::string& path)
{
    FILE* file = std::fopen(HostPath(path).c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    for (int y = picture.height - 1; y >= 0; --y)
        for (int x = 0; x < picture.width; ++x)
            std::fwrite(PixelAt(picture, x, y), 1, 3, file);
    return std::fclose(file) == 0;
}

bool LoadPicture(const std::string& path, Picture& picture)
{
    FILE* file = std::fopen(HostPath(path).c_str(), "rb");
    if (!file)
        return false;
    int width = 0, height = 0, maximum = 0;
    bool ok = std::fscanf(file, "P6 %d %d %d", &width, &height, &maximum) == 3 && maximum == 255 &&
              width > 0 && height > 0 && std::fgetc(file) != EOF;
    if (ok) {
        picture = {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 255)};
        for (int y = height - 1; ok && y >= 0; --y)
            for (int x = 0; ok && x < width; ++x)
                ok = std::fread(&picture.rgba[(static_cast<size_t>(y) * width + x) * 4], 1, 3, file) == 3;
    }
    std::fclose(file);
    return ok;
}

void SaveSnapshot(const Picture& picture, const std::string& name)
{
    const char* directory = std::getenv("KV27_SNAPSHOT_DIR");
    if (directory && *directory)
        SavePicture(picture, std::string(directory) + "/" + name + ".ppm");
}
