// The stored poses the key-frame controller drives the body to. Constant
// for the whole run. Frames no motion reads are left at zero.
#pragma once

#include "motion/angle.h"

// Frame 0: the upright walking-ready stance. Its leg pitch values are the
// leg solution for a foot 3 cm behind the hip and the hip 0.175 m above
// the ankle; the stance is held through that solution, not these slots.
extern const Angle aStartWalk[6];
// Getting up from the front: frames 0, 1, 2 and 6. Frame 6, the crouch on
// both feet, also ends the get-up from the back.
extern const Angle aStandUpForward[10];
// Getting up from the back: frames 0, 1 and 2.
extern const Angle aStandUpBackward[10];
