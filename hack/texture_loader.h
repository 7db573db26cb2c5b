// The hack's texture loader: the embedded pictures, read and converted into their slots.
#pragma once

#include <string>

// Loads all five slots; false, naming the picture and what is wrong with it in *error, when
// one is missing or unreadable (the others still load). LoadTextureImages does the same
// silently, and only until all five have loaded once.
bool LoadEmbeddedPictures(std::string* error);
