// The frame-rate text: glXUseXFont turns an X font into one bitmap display list per
// character, drawn at a raster position in window pixels over the finished frame.
#include "hack/fps_overlay.h"

#include <GL/glx.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int FirstCharacter = ' ';
constexpr int CharacterCount = '~' - ' ' + 1;
constexpr int Margin = 10;     // pixels from the window's left and bottom edges
constexpr int BoxPadding = 2;  // black around the text
constexpr uint64_t CountMilliseconds = 1000;

// A larger bold font where the server has it; "fixed" every server has built in. Both are
// of one width for every character.
const char* const FontNames[] = {"-*-courier-bold-r-normal-*-*-180-*-*-m-*-iso8859-1", "fixed"};

}  // namespace

bool OpenFpsOverlay(Display* display, uint64_t now, FpsOverlay* overlay)
{
    *overlay = {0, 0, 0, 0, now, 0, "FPS: -"};
    XFontStruct* font = nullptr;
    for (const char* name : FontNames)
        if ((font = XLoadQueryFont(display, name)) != nullptr)
            break;
    if (!font)
        return false;
    overlay->lists = glGenLists(CharacterCount);
    if (overlay->lists != 0)
        glXUseXFont(font->fid, FirstCharacter, CharacterCount, static_cast<int>(overlay->lists));
    overlay->ascent = font->ascent;
    overlay->descent = font->descent;
    overlay->widest = font->max_bounds.width;
    XFreeFont(display, font);  // the lists keep their own copies of the glyphs
    return overlay->lists != 0;
}

bool FpsTextDue(const FpsOverlay& overlay, uint64_t now)
{
    return now - overlay.countSince >= CountMilliseconds;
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

void DrawFpsOverlay(const FpsOverlay& overlay, int width, int height)
{
    if (overlay.lists == 0)
        return;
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
                                    GL_CULL_FACE, GL_STENCIL_TEST, GL_COLOR_LOGIC_OP})
        glDisable(capability);
    // A black box of its own: the frame may leave the corner as it was the frame before.
    glEnable(GL_SCISSOR_TEST);
    glScissor(Margin - BoxPadding, Margin - BoxPadding, length * overlay.widest + 2 * BoxPadding,
              overlay.ascent + overlay.descent + 2 * BoxPadding);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glColor3f(1, 1, 1);
    // Each character at a place of its own: Mesa's list for the blank space does not move
    // the raster position.
    for (int i = 0; i < length; ++i) {
        glRasterPos2i(Margin + i * overlay.widest, Margin + overlay.descent);  // on the base line
        glCallList(overlay.lists + static_cast<unsigned char>(overlay.text[i]) - FirstCharacter);
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void CloseFpsOverlay(FpsOverlay* overlay)
{
    if (overlay->lists != 0)
        glDeleteLists(overlay->lists, CharacterCount);
    overlay->lists = 0;
}
