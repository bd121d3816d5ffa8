/*
 * Picks out of patternTemplates those whose object names the current theme asks for and registers
 * them with the default pool, crossing each name off a list so that the leftovers can be reported.
 */
#include "game/runner/pattern_item_pool_manager.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/core/shared_data.hpp"
#include "game/data/pattern_item_data_manager.hpp"
#include "game/runner/dynamic_platform.hpp"

namespace game {

void PatternItemPoolManager::Start() {
    const SharedData* shared = SharedData::Instance.Get();
    // Without shared data the theme falls back to BakeryTown.
    const ThemaType theme = shared ? shared->currentThemeType : ThemaType::BakeryTown;
    std::vector<std::string> names = PatternItemDataManager::Instance().GetPattermItemTemplateNamesByThema(theme);
    m_registered.clear();
    engine::Pool& pool = DynamicPlatform::defaultPool();
    for (const engine::Ref<JuxInGameObject>& ref : patternTemplates) {
        const JuxInGameObject* source = ref.Get();
        if (!source) continue;
        const auto it = std::find(names.begin(), names.end(), source->gameObject().Name());
        if (it == names.end()) continue;
        pool.RegisterTemplate(*it, source->gameObject());
        m_registered.push_back(*it);
        // Comes last because erasing invalidates the iterator used above. With the name gone, a
        // later template of the same name is passed over, unless the list holds it twice.
        names.erase(it);
    }
    // Material boxes come from their own pool.
    std::erase_if(names, [](const std::string& name) { return name == "Material" || name == "Material_T"; });
    for (const std::string& name : names) engine::Log::Error(std::string(kMissingTemplateLog) + name);
}

}  // namespace game
