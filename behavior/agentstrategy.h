// SoccerbotBehavior: game modes, roles and strategies.
#pragma once

class SoccerbotBehavior {
public:
};

extern SoccerbotBehavior behavior;
