// The picture measures and the PPM files of golden pictures and snapshots.
#include "support/picture_measures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Wine takes a path that starts with "/" on the current drive; the tree lives on Z:.
std::string HostPath(const std::string& path)
{
#if defined(_WIN32)
    // For example "/tmp/a.ppm" becomes "Z:/tmp/a.ppm"; relative paths and the empty path pass
    // unchanged.
    return !path.empty() && path[0] == '/' ? "Z:" + path : path;
#else
    return path;
#endif
}

}  // namespace

const uint8_t* PixelAt(const Picture& picture, int x, int y)
{
    // Row 0 is the bottom row. In a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    // Nothing checks the range, so x and y must lie inside the picture.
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

// Reads b at a's offsets, so both pictures must have the same size. Alpha is left out: one-pixel
// pictures that differ by 30 in red alone give 10.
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
        // Strictly above: with threshold 10, a largest difference of 10 is not counted and 11 is.
        count += largest > threshold;
    }
    return count;
}

Silhouette FindSilhouette(const Picture& picture)
{
    // The box starts inside out, so the first pixel counted sets all four edges.
    Silhouette found = {picture.width, -1, picture.height, -1, 0, 0, 0};
    double sumX = 0, sumY = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            // Near-black counts as background: (2, 2, 2) sums to 6 and is skipped, (3, 2, 2) is
            // kept.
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
    // Rows are stored bottom first but PPM wants the top first, hence the count down. Alpha is
    // dropped.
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
    // The fgetc takes the single whitespace byte after the maximum; left unread, it would shift
    // every channel by one.
    bool ok = std::fscanf(file, "P6 %d %d %d", &width, &height, &maximum) == 3 && maximum == 255 && width > 0 &&
              height > 0 && std::fgetc(file) != EOF;
    if (ok) {
        // The file holds no alpha, so the fill of 255 makes each pixel opaque. A file that ends
        // early returns false with picture already replaced.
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

int FirstDifferingFrame(const std::vector<Picture>& a, const std::vector<Picture>& b, const std::string& name)
{
    for (size_t frame = 0; frame < a.size() || frame < b.size(); ++frame) {
        // Runs of 3 and 5 frames that agree so far give 3, without snapshots, as one side has no
        // frame to save.
        if (frame >= a.size() || frame >= b.size())
            return static_cast<int>(frame);
        // Alpha counts here, unlike in the measures above, though the saved snapshots cannot show
        // it.
        if (a[frame].width != b[frame].width || a[frame].height != b[frame].height || a[frame].rgba != b[frame].rgba) {
            SaveSnapshot(a[frame], name + "_a");
            SaveSnapshot(b[frame], name + "_b");
            return static_cast<int>(frame);
        }
    }
    return -1;
}
