// HandleBallCoordinate: turns gait targets into joint speeds while walking.
#pragma once

class HandleBallCoordinate {
public:
};

extern HandleBallCoordinate handleBall;
