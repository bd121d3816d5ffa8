#include "game/data/data_validation.hpp"

#include "game/data/etc_config_manager.hpp"

namespace game {

int RunDataValidation() {
    int breaches = 0;
    breaches += ValidateEtcConfig();
    return breaches;
}

}  // namespace game
