// The date window found in the dial's picture, the coarsest mipmap level a view of the dial
// can sample, and the window's box on the dial disk for that level.
#include "renderer/date_window.h"

#include <algorithm>
#include <cmath>

#include "renderer/gl_api.h"
#include "renderer/parts/parts.h"
#include "renderer/texture_images.h"

namespace {

// In texels of the picture's level 0, bounds inclusive.
struct DialWindowRecord {
    bool any;
    int low[2];
    int high[2];
    int size;
};
DialWindowRecord DialWindow = {true, {0, 0}, {255, 255}, 256};

int LevelCount(int size)
{
    int levels = 1;
    while (size > 1) {
        size /= 2;
        ++levels;
    }
    return levels;
}

double Determinant(const double h[3][3])
{
    return h[0][0] * (h[1][1] * h[2][2] - h[1][2] * h[2][1]) - h[0][1] * (h[1][0] * h[2][2] - h[1][2] * h[2][0]) +
           h[0][2] * (h[1][0] * h[2][1] - h[1][1] * h[2][0]);
}

}  // namespace

void FindDialWindow()
{
    const TextureSlot& dial = TextureSlots[DialFace];
    const int size = dial.size;
    DialWindow = {false, {size, size}, {-1, -1}, size};
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            if (dial.pixels[(row * size + column) * 4 + 3] == 255)
                continue;
            DialWindow.any = true;
            DialWindow.low[0] = std::min(DialWindow.low[0], column);
            DialWindow.high[0] = std::max(DialWindow.high[0], column);
            DialWindow.low[1] = std::min(DialWindow.low[1], row);
            DialWindow.high[1] = std::max(DialWindow.high[1], row);
        }
}

// GL takes a level from the scale factor rho, the texels a step of one pixel crosses: level
// floor(log2 rho) and the next under linear mipmap filtering, level 0 alone where rho <= 1.
// Here rho is bounded over the disk from the map of its texels to the viewport's pixels,
// (u, v) = (X / W, Y / W) with (X, Y, W) = H (s, t, 1) about the viewport's centre. Its
// Jacobian J has columns (H[0][j] - u H[2][j], H[1][j] - v H[2][j]) / W and determinant
// det H / W^3; whichever of the forms GL allows for rho an implementation takes, it is at
// most (|J column s| + |J column t|) / |det J| <= (n_s + n_t) W^2 / |det H|, with n_j the
// column's bound for pixels within the viewport and W at its largest over the disk.
int CoarsestDialLevel(double z)
{
    const int size = TextureSlots[DialFace].size;
    const int coarsest = LevelCount(size) - 1;
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);

    // Clip coordinates x, y and w of the texel (s, t) of the disk, at x = s * texel - radius.
    const double texel = 2 * DialDiskRadius / size;
    const double halfPixels[3] = {viewport[2] / 2.0, viewport[3] / 2.0, 1};
    const int clipRows[3] = {0, 1, 3};
    double h[3][3];
    for (int i = 0; i < 3; ++i) {
        double row[4];
        for (int j = 0; j < 4; ++j) {
            row[j] = 0;
            for (int k = 0; k < 4; ++k)
                row[j] += projection[k * 4 + clipRows[i]] * modelview[j * 4 + k];
        }
        h[i][0] = row[0] * texel * halfPixels[i];
        h[i][1] = row[1] * texel * halfPixels[i];
        h[i][2] = (row[3] + row[2] * z - DialDiskRadius * (row[0] + row[1])) * halfPixels[i];
    }

    // W over the disk, with a quarter of its radius to spare for the pixels just past its edge
    // that derivatives are taken over.
    const double centre = size / 2.0, reach = 1.25 * centre;
    const double centreW = (h[2][0] + h[2][1]) * centre + h[2][2];
    const double slopeW = std::hypot(h[2][0], h[2][1]) * reach;
    const double determinant = std::fabs(Determinant(h));
    if (centreW - slopeW <= 1e-9 || determinant <= 0)
        return coarsest;
    const double largestW = centreW + slopeW;
    // Pixel centres lie within half the viewport of its centre; a pixel more for the quads.
    const double spanU = halfPixels[0] + 2, spanV = halfPixels[1] + 2;
    double columns = 0;
    for (int j = 0; j < 2; ++j)
        columns += std::hypot(std::fabs(h[0][j]) + spanU * std::fabs(h[2][j]),
                              std::fabs(h[1][j]) + spanV * std::fabs(h[2][j]));
    const double rho = columns * largestW * largestW / determinant;
    if (!(rho > 1))
        return 0;
    if (!(rho < std::ldexp(1.0, coarsest)))
        return coarsest;
    return std::min(coarsest, static_cast<int>(std::floor(std::log2(rho))) + 1);
}

bool DialWindowBox(double z, int level, ModelBox& box)
{
    if (!DialWindow.any)
        return false;
    const int block = 1 << std::clamp(level, 0, LevelCount(DialWindow.size) - 1);
    const int blocks = DialWindow.size / block;
    double low[2] = {0, 0}, high[2] = {1, 1};
    bool onEdge = false;
    for (int axis = 0; axis < 2; ++axis) {
        const int first = DialWindow.low[axis] / block, last = DialWindow.high[axis] / block;
        onEdge = onEdge || first == 0 || last == blocks - 1;
        low[axis] = static_cast<double>((first - 1) * block) / DialWindow.size;
        high[axis] = static_cast<double>((last + 2) * block) / DialWindow.size;
    }
    // The disk's texture coordinates run from 0 to 1 across its diameter, centred on the axis.
    for (int axis = 0; axis < 2; ++axis) {
        box.low[axis] = ((onEdge ? 0 : low[axis]) - 0.5) * 2 * DialDiskRadius;
        box.high[axis] = ((onEdge ? 1 : high[axis]) - 0.5) * 2 * DialDiskRadius;
    }
    box.low[2] = box.high[2] = z;
    return true;
}
