#include "game/data/constants.hpp"

// The resource name checks the constants' users call are in
// game/core/resource_name.cpp, below the model cache that needs them too.
