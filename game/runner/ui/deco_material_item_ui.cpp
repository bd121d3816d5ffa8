/*
 * Fills one material tile for the different screens that show it. Each initialiser sets only the
 * parts its screen needs through SetIcon and SetAmount, and widgets missing from the scene are
 * skipped. Parts an initialiser doesn't mention keep their earlier state, which matters when a
 * tile is reused.
 */
#include "game/runner/ui/deco_material_item_ui.hpp"

#include <cmath>
#include <string>

#include "engine/core/log.hpp"
#include "engine/math/mathf.hpp"
#include "engine/resource/resources.hpp"
#include "engine/text/format.hpp"
#include "game/core/resource_name.hpp"
#include "game/core/util.hpp"
#include "game/data/constants.hpp"
#include "game/runner/game_data_manager.hpp"

namespace game {

namespace {

// The percentage from which the tile wears the bonus badge.
constexpr double kBonusBadgePercent = 200.0;

}  // namespace

void DecoMaterialItem_UI::SetIcon(const MaterialDataPtr& data) {
    data_ = data;
    std::string icon;
    if (!data) {
        engine::Log::Warning("DecoMaterialItem_UI: no material; the tile shows no icon");
    } else if (auto path = MakeResourcePath(SpritePath::HAIR_STYLING_DECO, data->sprite_img_name_,
                                            "DecoMaterialItem_UI icon of material " + std::to_string(data->id_))) {
        if (auto sprite = engine::Resources::LoadSprite(*path)) {
            icon = sprite->name;
        } else {
            engine::Log::Warning("DecoMaterialItem_UI: no sprite " + *path + "; the tile shows no icon");
        }
    }
    // Assigned on every path, so a tile that fails to load its sprite loses the previous
    // material's icon.
    if (engine::Image* image = i_img_icon_.Get()) image->sprite = icon;
}

void DecoMaterialItem_UI::SetAmount(int count) {
    if (engine::Text* text = i_txt_amount_.Get()) text->text = engine::Format("{0}", count);
}

void DecoMaterialItem_UI::InitializeOnResult(const MaterialDataPtr& data, int count, bool isGetNew) {
    const GameDataManager& run = GameDataManager::Instance();
    InitializeOnResult(data, count, isGetNew, run.MaterialBonus(), run.MaterialResultBonus());
}

// With a count of 7 and a materialBonus of 0.25 the product 1.75 is floored and "+1" shows; a
// count of 3 gives 0.75, floored to 0, and the text is hidden. For the badge, a
// materialResultBonus of 199.9 truncates to 199 and stays below the threshold of 200.
void DecoMaterialItem_UI::InitializeOnResult(const MaterialDataPtr& data, int count, bool isGetNew, float materialBonus,
                                             double materialResultBonus) {
    SetIcon(data);
    SetAmount(count);
    SceneObjectTool::SetShown(i_objNew, isGetNew);
    // In single precision, as the run credits it; saturated, never undefined.
    const int bonus = engine::Mathf::FloorToInt(static_cast<float>(count) * materialBonus);
    if (engine::Text* text = txt_amount_bonus.Get()) {
        text->text = "+" + std::to_string(bonus);
        text->gameObject().SetActive(bonus > 0);
    }
    // The whole-number part of the percentage; NaN compares false.
    SceneObjectTool::SetShown(objBonus, std::trunc(materialResultBonus) >= kBonusBadgePercent);
}

// The bonus text and badge are switched off explicitly, since the tile may have them on from the
// scene or an earlier use. The icon and data_ are left alone.
void DecoMaterialItem_UI::InitializeOnResult_Event(int count, bool isGetNew) {
    SetAmount(count);
    SceneObjectTool::SetShown(i_objNew, isGetNew);
    if (engine::Text* text = txt_amount_bonus.Get()) text->gameObject().SetActive(false);
    SceneObjectTool::SetShown(objBonus, false);
}

// Neither the icon nor the badges are touched; they stay as the scene or an earlier call set them.
void DecoMaterialItem_UI::InitializeOnResult_ScoreBonus(int count) { SetAmount(count); }

void DecoMaterialItem_UI::InitializeOnResult_WorldMap(const MaterialDataPtr& data) { SetIcon(data); }

}  // namespace game
