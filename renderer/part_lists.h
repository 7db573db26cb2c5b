// The display lists of the watch parts that never change shape: one table of
// (list, part operation) that scene setup walks to record them, and the list names the
// frame calls. The first seven are the modelled parts; the rest are the GLU-built pieces,
// tessellated once here rather than on every frame and every monitor. Platform-free.
#pragma once

// Offsets within the block of consecutive list names, in recording order.
enum PartListIndex {
    CrownAndPushersList,
    HourHandList,
    MinuteHandList,
    SmallSecondsHandList,
    CrystalList,
    BezelRimList,
    TachymeterRingList,
    CaseBackList,
    BevelList,
    CollarList,
    FlankList,
    CaseBandList,
    DateRingList,
    DialWallList,
    DialList,
    CentrePinList,
    PartListCount
};

struct PartListSlot {
    void (*record)();       // the part operation whose commands the list holds
    unsigned int listName;  // GL name from the last scene setup, 0 when none
};

// In offset order. The names are replaced by every scene setup.
extern PartListSlot PartLists[PartListCount];

// Deletes the block of lists of the last setup (a no-op when there is none) and zeroes
// the names. Needs the GL context that made them current.
void ReleasePartLists();
