// Pictures of model boxes in the viewport: the corners taken through the current modelview
// and projection matrices to window coordinates. Reads GL state, changes none.
#include "renderer/screen_box.h"

#include <algorithm>

#include "renderer/gl_api.h"

namespace {

// Column-major, as GL keeps its matrices.
void Transform(const double* matrix, const double* point, double* result)
{
    for (int row = 0; row < 4; ++row)
        result[row] = matrix[row] * point[0] + matrix[4 + row] * point[1] + matrix[8 + row] * point[2] +
                      matrix[12 + row] * point[3];
}

int FloorToInt(double value)
{
    const int truncated = static_cast<int>(value);
    return truncated > value ? truncated - 1 : truncated;
}

}  // namespace

bool IsEmpty(const PixelBox& box)
{
    return box.width <= 0 || box.height <= 0;
}

PixelBox BoxUnion(const PixelBox& a, const PixelBox& b)
{
    if (IsEmpty(a))
        return IsEmpty(b) ? PixelBox{0, 0, 0, 0} : b;
    if (IsEmpty(b))
        return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelBox CurrentViewportBox()
{
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    return {viewport[0], viewport[1], viewport[2], viewport[3]};
}

PixelBox ScreenBoxOf(const ModelBox& box)
{
    GLdouble modelview[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const PixelBox whole = CurrentViewportBox();

    double left = 1e30, right = -1e30, bottom = 1e30, top = -1e30;
    for (int corner = 0; corner < 8; ++corner) {
        const double point[4] = {corner & 1 ? box.high[0] : box.low[0], corner & 2 ? box.high[1] : box.low[1],
                                 corner & 4 ? box.high[2] : box.low[2], 1};
        double eye[4], clip[4];
        Transform(modelview, point, eye);
        Transform(projection, eye, clip);
        if (clip[3] <= 1e-6)
            return whole;
        const double x = whole.x + (clip[0] / clip[3] + 1) * 0.5 * whole.width;
        const double y = whole.y + (clip[1] / clip[3] + 1) * 0.5 * whole.height;
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    // Clamped to a little beyond the viewport before the conversion to int, since a corner
    // near the camera's plane projects far out; a box wholly outside still gives an empty one.
    const int rightEdge = whole.x + whole.width, topEdge = whole.y + whole.height;
    const auto floorX = [&](double x) { return FloorToInt(std::clamp<double>(x, whole.x - 2, rightEdge + 2)); };
    const auto floorY = [&](double y) { return FloorToInt(std::clamp<double>(y, whole.y - 2, topEdge + 2)); };
    const int x0 = std::max(whole.x, floorX(left) - 1), x1 = std::min(rightEdge, floorX(right) + 2);
    const int y0 = std::max(whole.y, floorY(bottom) - 1), y1 = std::min(topEdge, floorY(top) + 2);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
