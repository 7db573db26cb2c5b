// The frame-rate text: a 5 x 7 bitmap font of the characters the text uses, each lit cell
// drawn as a quad in window pixels over the finished frame, the cells scaled with the
// window's height.
#include "hack/fps_overlay.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "renderer/gl_api.h"

namespace {

constexpr uint64_t CountMilliseconds = 1000;
constexpr int GlyphColumns = 5, GlyphRows = 7;
constexpr int Advance = GlyphColumns + 1;  // cells from one character to the next

struct Glyph {
    char character;
    uint8_t rows[GlyphRows];  // top row first; bit 4 is the leftmost column
};

// What "FPS: 29.9" and "FPS: -" need; the blank space and anything else are left empty.
const Glyph Glyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
};

const Glyph* FindGlyph(char character)
{
    for (const Glyph& glyph : Glyphs)
        if (glyph.character == character)
            return &glyph;
    return nullptr;
}

// The glyph's lit cells with its lower left corner at (x, y), cell pixels each: one quad
// for each run of lit cells in a row. Inside glBegin(GL_QUADS).
void DrawGlyph(const Glyph& glyph, int x, int y, int cell)
{
    for (int row = 0; row < GlyphRows; ++row) {
        const int bottom = y + (GlyphRows - 1 - row) * cell;
        const auto lit = [&](int c) { return c < GlyphColumns && (glyph.rows[row] >> (GlyphColumns - 1 - c)) & 1; };
        for (int column = 0; column < GlyphColumns;) {
            if (!lit(column)) {
                ++column;
                continue;
            }
            int end = column;
            while (lit(end))
                ++end;
            glVertex2i(x + column * cell, bottom);
            glVertex2i(x + end * cell, bottom);
            glVertex2i(x + end * cell, bottom + cell);
            glVertex2i(x + column * cell, bottom + cell);
            column = end;
        }
    }
}

}  // namespace

void StartFpsCount(FpsOverlay* overlay, uint64_t now)
{
    *overlay = {now, 0, "FPS: -"};
}

bool FpsTextDue(const FpsOverlay& overlay, uint64_t now, bool frameDue)
{
    return now - overlay.countSince >= (frameDue ? CountMilliseconds : 2 * CountMilliseconds);
}

void UpdateFpsText(FpsOverlay* overlay, uint64_t now)
{
    const uint64_t elapsed = now - overlay->countSince;
    std::snprintf(overlay->text, sizeof overlay->text, "FPS: %.1f",
                  elapsed > 0 ? overlay->framesCounted * 1000.0 / static_cast<double>(elapsed) : 0.0);
    overlay->countSince = now;
    overlay->framesCounted = 0;
}

void CountFpsFrame(FpsOverlay* overlay)
{
    ++overlay->framesCounted;
}

int FpsCellSize(int windowHeight)
{
    const int cell = (windowHeight * 3 + 540) / 1080;
    return cell < 1 ? 1 : cell;
}

void DrawFpsOverlay(const FpsOverlay& overlay, int width, int height)
{
    const int cell = FpsCellSize(height);
    const int margin = 6 + 4 * cell;  // from the window's left and bottom edges
    const int padding = cell;         // black around the text
    const int length = static_cast<int>(std::strlen(overlay.text));
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, width, height);
    for (const GLenum capability : {GL_LIGHTING, GL_DEPTH_TEST, GL_TEXTURE_2D, GL_BLEND, GL_ALPHA_TEST, GL_FOG,
                                    GL_CULL_FACE, GL_STENCIL_TEST, GL_COLOR_LOGIC_OP, GL_POLYGON_SMOOTH})
        glDisable(capability);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // A black box of its own: the frame may leave the corner as it was the frame before.
    glEnable(GL_SCISSOR_TEST);
    glScissor(margin - padding, margin - padding, (length * Advance - 1) * cell + 2 * padding,
              GlyphRows * cell + 2 * padding);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    for (int i = 0; i < length; ++i)
        if (const Glyph* glyph = FindGlyph(overlay.text[i]))
            DrawGlyph(*glyph, margin + i * Advance * cell, margin, cell);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}
