// The table of part display lists and their release.
#include "renderer/part_lists.h"

#include "renderer/gl_api.h"
#include "renderer/parts/parts.h"

namespace {

// The crown and the pushers share one list, crown first.
void DrawCrownAndPushers()
{
    DrawCrown();
    DrawPushers();
}

}  // namespace

PartListSlot PartLists[PartListCount] = {
    {DrawCrownAndPushers, 0},   // CrownAndPushersList
    {DrawHourHand, 0},          // HourHandList
    {DrawMinuteHand, 0},        // MinuteHandList
    {DrawSmallSecondsHand, 0},  // SmallSecondsHandList
    {DrawCrystal, 0},           // CrystalList
    {DrawBezelRim, 0},          // BezelRimList
    {DrawTachymeterRing, 0},    // TachymeterRingList
    {DrawCaseBackDisk, 0},      // CaseBackList
    {DrawBevel, 0},             // BevelList
    {DrawCollar, 0},            // CollarList
    {DrawFlank, 0},             // FlankList
    {DrawCaseBand, 0},          // CaseBandList
    {DrawDateRingDisk, 0},      // DateRingList
    {DrawDialWall, 0},          // DialWallList
    {DrawDialDisk, 0},          // DialList
    {DrawCentrePin, 0},         // CentrePinList
};

void ReleasePartLists()
{
    // The names are one block: the first name and the count delete them all.
    if (PartLists[0].listName != 0)
        glDeleteLists(PartLists[0].listName, PartListCount);
    for (PartListSlot& slot : PartLists)
        slot.listName = 0;
}
