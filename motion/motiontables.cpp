#include "motion/motiontables.h"

// Slot order of Angle:
//   hj1 | raj1 raj2 raj3 raj4 | rlj1 rlj2 rlj3 rlj4 rlj5 rlj6 |
//   hj2 | laj1 laj2 laj3 laj4 | llj1 llj2 llj3 llj4 llj5 llj6

// clang-format off
const Angle aStartWalk[6] = {
    {{0, -105, -5, 90, 45, 0, 0, 28.55f, -90.32f, 61.77f, 0,
      -35, -105, 5, -90, -45, 0, 0, 28.55f, -90.32f, 61.77f, 0}},
};

const Angle aStandUpForward[10] = {
    // Arms forward and down, body straight.
    {{0, -90, -20, 0, 0, 0, 0, 0, 0, 0, 0,
      0, -90, 20, 0, 0, 0, 0, 0, 0, 0, 0}},
    // Arms further up and the elbows bent, to push the chest off the ground.
    {{0, -120, -20, 0, 30, 0, 0, 0, 0, 0, 0,
      0, -120, 20, 0, -30, 0, 0, 0, 0, 0, 0}},
    // Arms down to the sides.
    {{0, 0, -20, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0}},
    {},
    {},
    {},
    // Crouch: hips folded far forward and the knees bent over the feet.
    {{0, 0, -20, 0, 0, -90, 0, 100, -130, 0, 0,
      0, 0, 20, 0, 0, -90, 0, 100, -130, 0, 0}},
};

const Angle aStandUpBackward[10] = {
    // Arms forward and down, body straight.
    {{0, -90, -20, 0, 0, 0, 0, 0, 0, 0, 0,
      0, -90, 20, 0, 0, 0, 0, 0, 0, 0, 0}},
    // Arms turned behind the back to prop the torso up, hips twisted.
    {{0, -120, 0, -90, 45, -90, 0, 10, 0, 0, 0,
      0, -120, 0, 90, -45, -90, 0, 10, 0, 0, 0}},
    // Sitting up over the feet, the ankles rolled outwards.
    {{0, 0, 0, -90, 0, -90, 0, 100, -130, -30, -10,
      0, 0, 0, 90, 0, -90, 0, 100, -130, -30, 10}},
};
// clang-format on
