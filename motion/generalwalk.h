// GeneralWalk: the omnidirectional gait generator.
#pragma once

class GeneralWalk {
public:
};

extern GeneralWalk generalWalker;
