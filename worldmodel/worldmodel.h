// WorldModel: where we are, where the ball and teammates are, game state and balance.
#pragma once

class WorldModel {
public:
};

extern WorldModel wm;
