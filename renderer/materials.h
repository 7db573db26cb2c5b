// The six material sets of the watch and the one way to make a set current.
#pragma once

struct MaterialSet {
    float ambient[4];
    float diffuse[4];  // its alpha becomes the alpha of the lit surface
    float specular[4];
    float shininess;
};

extern const MaterialSet CaseMaterial;      // the default between parts
extern const MaterialSet TexturedMaterial;  // every textured surface
extern const MaterialSet GlassMaterial;     // the crystal
extern const MaterialSet HandMaterial;      // hour, minute, small-seconds and minute-counter hands
extern const MaterialSet PinMaterial;       // the centre pin and the subdial pins
extern const MaterialSet StopHandMaterial;  // the stopwatch seconds hand

// Ambient, diffuse, specular and shininess, front and back, in that order.
void ApplyMaterial(const MaterialSet& set);
