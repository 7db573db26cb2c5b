// The one tessellation of every GLU piece of the watch: disks and cylinders alike are cut
// into 45 slices, disks into 5 loops, cylinders into 1 stack, the crown's dome into 5 stacks.
#pragma once

constexpr int QuadricSlices = 45;
constexpr int DiskLoops = 5;
constexpr int CylinderStacks = 1;
constexpr int SphereStacks = 5;
