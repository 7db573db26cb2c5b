// The light's base colours and their scaling by the brightness setting.
#include "renderer/lighting.h"

namespace {

// Never changed, so a repeated setup scales from the same values.
constexpr float BaseAmbient[4] = {0.1f, 0.1f, 0.1f, 1};
constexpr float BaseDiffuse[4] = {0.2f, 0.2f, 0.2f, 1};
constexpr float BaseSpecular[4] = {1, 1, 1, 1};

void ScaleColour(const float (&base)[4], double factor, float (&scaled)[4])
{
    for (int component = 0; component < 3; ++component)
        scaled[component] = static_cast<float>(base[component] * factor);
    scaled[3] = base[3];
}

}  // namespace

LightRecord SceneLight = {{0.1f, 0.1f, 0.1f, 1}, {0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {0, 0, 6, 1}};

void ScaleLightByBrightness(int32_t percent)
{
    const double factor = percent * 0.01;
    ScaleColour(BaseAmbient, factor, SceneLight.ambient);
    ScaleColour(BaseDiffuse, factor, SceneLight.diffuse);
    ScaleColour(BaseSpecular, factor, SceneLight.specular);
}
