// The choice of a window's surface among those a platform lists: its copy-swap twin, and its
// four-sample twin where WantsSamples.
#include "renderer/surface_choice.h"

namespace {

const SurfaceDescription* Find(const std::vector<SurfaceDescription>& surfaces, int id)
{
    for (const SurfaceDescription& surface : surfaces)
        if (surface.id == id)
            return &surface;
    return nullptr;
}

// The first surface with the traits of `like` and `samples` that keeps pixels, or when
// `anySwap`, the first such surface whatever its swap.
const SurfaceDescription* FindTwin(const std::vector<SurfaceDescription>& surfaces, const SurfaceDescription& like,
                                   int samples, bool anySwap)
{
    for (const SurfaceDescription& surface : surfaces)
        if (surface.traits == like.traits && surface.samples == samples && (anySwap || surface.keepsPixels))
            return &surface;
    return nullptr;
}

SurfaceChoice Chosen(const SurfaceDescription& surface)
{
    return {surface.id, surface.keepsPixels, surface.samples};
}

}  // namespace

bool WantsSamples(const SurfaceUse& use)
{
    return use.accelerated || (use.width <= SoftwareSampledWidth && use.height <= SoftwareSampledHeight);
}

SurfaceChoice ChooseSurface(const std::vector<SurfaceDescription>& surfaces, int picked, const SurfaceUse& use)
{
    const SurfaceDescription* usual = Find(surfaces, picked);
    if (!usual)
        return {picked, false, 0};
    if (!usual->keepsPixels) {
        if (const SurfaceDescription* twin = FindTwin(surfaces, *usual, usual->samples, false))
            usual = twin;
    }
    if (!WantsSamples(use) || usual->samples == SurfaceSamples)
        return Chosen(*usual);
    // A sampled surface that lost the partial clear would cost more than it saves.
    const SurfaceDescription* sampled = FindTwin(surfaces, *usual, SurfaceSamples, false);
    if (!sampled && !usual->keepsPixels)
        sampled = FindTwin(surfaces, *usual, SurfaceSamples, true);
    return Chosen(sampled ? *sampled : *usual);
}
