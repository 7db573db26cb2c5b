// Which bitmap resource holds the picture of each texture slot: the saver loads the slot's
// bitmap by this number, the hack finds its embedded copy of the same file by it. A new
// picture takes its file and line in orvik-kv27.rc, its number in resource_ids.h, a slot
// in renderer/texture_images.h and a case here.
#pragma once

#include "renderer/texture_images.h"
#include "resources/resource_ids.h"

constexpr int TextureBitmapId(TextureSlotIndex slot)
{
    switch (slot) {
    case DialFace:
        return IDB_DIAL_FACE;
    case TachymeterRing:
        return IDB_TACHYMETER_RING;
    case DateRing:
        return IDB_DATE_RING;
    case CaseBack:
        return IDB_CASE_BACK;
    case CaseSide:
        return IDB_CASE_SIDE;
    case TextureSlotCount:
        break;
    }
    return 0;
}
