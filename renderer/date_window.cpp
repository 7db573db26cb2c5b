// The date window found in the dial's picture, and its box on the dial disk.
#include "renderer/date_window.h"

#include <algorithm>

#include "renderer/parts/parts.h"
#include "renderer/texture_images.h"

namespace {

// In texture coordinates (0 to 1 across the picture), as the dial disk maps them.
struct DialWindowRecord {
    bool any;
    double low[2];
    double high[2];
};
DialWindowRecord DialWindow = {true, {0, 0}, {1, 1}};

} // namespace

void FindDialWindow()
{
    const TextureSlot& dial = TextureSlots[DialFace];
    const int size = dial.size;
    int low[2] = {size, size}, high[2] = {-1, -1};
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            if (dial.pixels[(row * size + column) * 4 + 3] == 255)
                continue;
            low[0] = std::min(low[0], column);
            high[0] = std::max(high[0], column);
            low[1] = std::min(low[1], row);
            high[1] = std::max(high[1], row);
        }
    if (high[0] < 0) {
        DialWindow = {false, {0, 0}, {0, 0}};
        return;
    }
    if (low[0] == 0 || low[1] == 0 || high[0] == size - 1 || high[1] == size - 1) {
        DialWindow = {true, {0, 0}, {1, 1}};
        return;
    }
    // A linearly filtered sample mixes the two texels whose centres lie either side of it,
    // so a texel reaches half a texel past its own edges; a whole texel of margin covers that.
    DialWindow.any = true;
    for (int axis = 0; axis < 2; ++axis) {
        DialWindow.low[axis] = static_cast<double>(low[axis] - 1) / size;
        DialWindow.high[axis] = static_cast<double>(high[axis] + 2) / size;
    }
}

bool DialWindowBox(double z, ModelBox& box)
{
    if (!DialWindow.any)
        return false;
    // The disk's texture coordinates run from 0 to 1 across its diameter, centred on the axis.
    for (int axis = 0; axis < 2; ++axis) {
        box.low[axis] = (DialWindow.low[axis] - 0.5) * 2 * DialDiskRadius;
        box.high[axis] = (DialWindow.high[axis] - 0.5) * 2 * DialDiskRadius;
    }
    box.low[2] = box.high[2] = z;
    return true;
}
