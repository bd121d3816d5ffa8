// Events are header-only templates; this unit keeps the library target real.
#include "engine/event/event.hpp"
