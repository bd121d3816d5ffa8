#include "game/profile/mission_manager.hpp"

// Everything of the shell is inline; this unit keeps the header compiled on
// its own.
