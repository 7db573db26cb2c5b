// Draws the watch for the configuration dialog's picture with the saver's own renderer: the
// front view at 10:08:37 on the 22nd, crown and pushers on, stopwatch at rest, read back
// from a GL window once on black and once on white, so that whoever composes the picture
// (tools/make_config_picture.py) can tell the watch from the background.
//
//   make_config_picture OUTPUT [SIZE]
//
// Writes OUTPUT-black.ppm and OUTPUT-white.ppm (binary PPM, top row first), SIZE × SIZE
// pixels (512 by default). OUTPUT is a Windows path, e.g. Z:\tmp\watch. Exit code 0, or 1
// with a message when the window, the GL context or a file cannot be made.
#include <windows.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "renderer/frame.h"
#include "renderer/local_time.h"
#include "renderer/motion.h"
#include "renderer/renderer_state.h"
#include "renderer/scene.h"
#include "renderer/stopwatch.h"
#include "settings/settings_record.h"
#include "shell/saver_handles.h"
#include "support/gl_test_window.h"

namespace {

constexpr int DefaultSize = 512;

int Fail(const char* what)
{
    std::fprintf(stderr, "make_config_picture: %s (error %lu)\n", what, GetLastError());
    return 1;
}

// The front view: no rotation, no drift, crown and pushers drawn, plain case back.
void SetFrontViewAtPictureTime()
{
    ResetRendererState();
    SaverSettings.Rotation = 0;
    SaverSettings.Translation = 0;
    SaverSettings.Bedienknoepfe = 1;
    SaverSettings.Stopuhr = 1;
    LocalTimeRecord = LocalTime{2024, 6, 6, 22, 10, 8, 37, 0};
}

// One frame on the given background, as RGB rows from the top.
std::vector<unsigned char> DrawOn(float grey, int size)
{
    glClearColor(grey, grey, grey, 1.0f);
    DrawWatch();
    const std::vector<uint8_t> rgbaBottomUp = ReadBackBuffer();
    std::vector<unsigned char> topDown(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int channel = 0; channel < 3; ++channel)
                topDown[(static_cast<size_t>(y) * size + x) * 3 + channel] =
                    rgbaBottomUp[(static_cast<size_t>(size - 1 - y) * size + x) * 4 + channel];
    return topDown;
}

bool WritePpm(const std::string& path, const std::vector<unsigned char>& pixels, int size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", size, size);
    const bool written = std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_config_picture OUTPUT [SIZE]\n");
        return 1;
    }
    const std::string output = argv[1];
    const int size = argc > 2 ? std::atoi(argv[2]) : DefaultSize;
    if (size < 16 || size > 2048)
        return Fail("SIZE must be 16 to 2048");
    if (!OpenGlTestWindow(size, size))
        return Fail("cannot open a GL window");
    SetFrontViewAtPictureTime();
    SaverInstanceHandle = GetModuleHandleA(nullptr);  // the texture loader's bitmaps are ours
    SetupScene(size, size);
    const std::vector<unsigned char> onBlack = DrawOn(0.0f, size);
    const std::vector<unsigned char> onWhite = DrawOn(1.0f, size);
    ReleaseScene();
    CloseGlTestWindow();
    if (!WritePpm(output + "-black.ppm", onBlack, size) || !WritePpm(output + "-white.ppm", onWhite, size))
        return Fail("cannot write the pictures");
    std::printf("wrote %s-black.ppm and %s-white.ppm, %d x %d\n", output.c_str(), output.c_str(), size, size);
    return 0;
}
