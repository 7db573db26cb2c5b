// Which surface a window draws on, from surfaces listed as the drivers here list them: the
// picked one or its twin whose swap copies, and the four-sample twin of that on a graphics
// card always and on a software renderer up to the preview's class of size, never at the cost
// of the partial clear; where no such twin exists, the surface of a window that samples nothing.
#include "renderer/surface_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Traits of two kinds of surface: the request's (24-bit colour, 16-bit depth) and a deeper one.
const std::vector<int> Saver = {24, 16, 0}, Deeper = {24, 32, 0};

// As Wine 8 lists WGL formats on Mesa: each in an undefined/copy-swap pair, the picked one
// (73) undefined, its copy twin 75, the four-sample pair 107 and 108.
const std::vector<SurfaceDescription> WinePairs = {
    {41, Deeper, 4, true}, {73, Saver, 0, false}, {74, Saver, 0, false},  {75, Saver, 0, true},
    {76, Saver, 0, true},  {93, Deeper, 0, true}, {107, Saver, 4, false}, {108, Saver, 4, true},
};
// No multisample formats at all.
const std::vector<SurfaceDescription> NoSamples = {{73, Saver, 0, false}, {75, Saver, 0, true}, {93, Deeper, 0, true}};
// No copy twin of the picked format, and four samples with an undefined swap only.
const std::vector<SurfaceDescription> NoCopies = {{73, Saver, 0, false}, {107, Saver, 4, false}};
// A copy twin of the picked format, but four samples with an undefined swap only.
const std::vector<SurfaceDescription> SampledWithoutCopy = {{73, Saver, 0, false},
                                                            {75, Saver, 0, true},
                                                            {107, Saver, 4, false}};
// Samples only on other surfaces, or too few.
const std::vector<SurfaceDescription> SamplesElsewhere = {{73, Saver, 0, true},
                                                          {57, Deeper, 4, true},
                                                          {90, Saver, 2, true}};
// As X lists visuals where the back buffer is copied to the window: every visual keeps pixels.
const std::vector<SurfaceDescription> Visuals = {{0x21, {24, 24, 8}, 0, true},
                                                 {0x3cf, Saver, 0, true},
                                                 {0x3d8, Saver, 4, true}};

TEST(ChooseSurface, SamplesWhereCheapAndKeepsThePartialClear)
{
    const SurfaceUse preview = {false, 152, 112}, fullScreen = {false, 1280, 1024};
    struct ChoiceCase {
        const char* name;
        const std::vector<SurfaceDescription>* surfaces;
        int picked;
        SurfaceUse use;
        SurfaceChoice expected;
    } cases[] = {
        {"software preview", &WinePairs, 73, preview, {108, true, 4}},
        {"software, the largest window sampled", &WinePairs, 73, {false, 320, 240}, {108, true, 4}},
        {"software, a pixel wider", &WinePairs, 73, {false, 321, 240}, {75, true, 0}},
        {"software, a pixel taller", &WinePairs, 73, {false, 320, 241}, {75, true, 0}},
        {"software full screen", &WinePairs, 73, fullScreen, {75, true, 0}},
        {"graphics card full screen", &WinePairs, 73, {true, 3840, 2160}, {108, true, 4}},
        {"picked format copies itself", &WinePairs, 76, fullScreen, {76, true, 0}},
        {"picked format copies itself, preview", &WinePairs, 76, preview, {108, true, 4}},
        {"picked format sampled already", &WinePairs, 108, fullScreen, {108, true, 4}},
        {"no multisample formats", &NoSamples, 73, preview, {75, true, 0}},
        {"no copy twin anywhere", &NoCopies, 73, preview, {107, false, 4}},
        {"no copy twin anywhere, full screen", &NoCopies, 73, fullScreen, {73, false, 0}},
        {"samples only without the copy twin's swap", &SampledWithoutCopy, 73, {true, 800, 600}, {75, true, 0}},
        {"samples only elsewhere or too few", &SamplesElsewhere, 73, {true, 800, 600}, {73, true, 0}},
        {"picked one not listed", &WinePairs, 200, preview, {200, false, 0}},
        {"X visuals, own window in the preview's size", &Visuals, 0x3cf, preview, {0x3d8, true, 4}},
        {"X visuals, own window full screen", &Visuals, 0x3cf, fullScreen, {0x3cf, true, 0}},
        {"X visuals, the root visual", &Visuals, 0x21, preview, {0x21, true, 0}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SurfaceChoice chosen = ChooseSurface(*c.surfaces, c.picked, c.use);
        EXPECT_EQ(chosen.id, c.expected.id);
        EXPECT_EQ(chosen.keepsPixels, c.expected.keepsPixels);
        EXPECT_EQ(chosen.samples, c.expected.samples);
    }
}

}  // namespace
