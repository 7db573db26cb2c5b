// The hack's texture loader: each slot's embedded BMP file through the BMP reader into
// ConvertPicturePixels.
#include "hack/texture_loader.h"

#include "hack/bmp_reader.h"
#include "hack/embedded_pictures.h"
#include "renderer/platform.h"
#include "renderer/texture_images.h"
#include "resources/texture_bitmaps.h"

namespace {

// Every slot holds its picture: set by the last LoadEmbeddedPictures.
bool PicturesLoaded = false;

const EmbeddedPicture* FindPicture(int bitmapId)
{
    for (int i = 0; i < EmbeddedPictureCount; ++i)
        if (EmbeddedPictures[i].bitmapId == bitmapId)
            return &EmbeddedPictures[i];
    return nullptr;
}

// Converts one slot's picture; a picture that is missing, unreadable or of another size
// leaves the buffer alone.
bool LoadSlot(TextureSlotIndex index, std::string* error)
{
    TextureSlot& slot = TextureSlots[index];
    const EmbeddedPicture* file = FindPicture(TextureBitmapId(index));
    if (!file) {
        *error = "no picture for bitmap " + std::to_string(TextureBitmapId(index));
        return false;
    }
    BmpPicture picture{};
    std::string problem;
    if (!ReadBmp(file->data, file->size, &picture, &problem)) {
        *error = std::string(file->fileName) + ": " + problem;
        return false;
    }
    if (picture.width != slot.size || picture.height != slot.size) {
        *error = std::string(file->fileName) + ": " + std::to_string(picture.width) + "x" +
                 std::to_string(picture.height) + ", the texture takes " + std::to_string(slot.size) + "x" +
                 std::to_string(slot.size);
        return false;
    }
    ConvertPicturePixels(picture.bgrx.data(), slot.size, slot.keyed, slot.pixels);
    return true;
}

}  // namespace

bool LoadEmbeddedPictures(std::string* error)
{
    bool all = true;
    std::string problem;
    for (int index = 0; index < TextureSlotCount; ++index)
        if (!LoadSlot(static_cast<TextureSlotIndex>(index), &problem) && all) {
            *error = problem;
            all = false;
        }
    PicturesLoaded = all;
    return all;
}

// Scene setup asks on every resize; the embedded pictures never change once read.
void LoadTextureImages()
{
    std::string ignored;
    if (!PicturesLoaded)
        LoadEmbeddedPictures(&ignored);
}
