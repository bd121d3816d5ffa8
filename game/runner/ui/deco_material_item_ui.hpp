#pragma once
// DecoMaterialItem_UI: one hair-material tile: icon, count, the "new" badge
// and the run's material bonus. The run's result screen and the world map's
// theme popup use it; the styling screen and the collection book will add
// their own initialisers to the same tile.
//
// Icons are "Sprite/HairStyling/Deco/" + the material's sprite name. The
// name comes from a table cell, so one that is not a plain file name loads
// nothing (one error line) and the icon stays empty, as a missing sprite
// does.

#include <cstdint>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/scene/cloneable.hpp"
#include "engine/ui/graphic.hpp"
#include "game/data/material_data_manager.hpp"

namespace game {

class DecoMaterialItem_UI : public engine::Cloneable<DecoMaterialItem_UI> {
public:
    using MaterialDataPtr = MaterialDataManager::MaterialDataPtr;

    // Scene data; each may be missing.
    engine::Ref<engine::Text> i_txt_amount_;
    engine::Ref<engine::Image> i_img_icon_;
    engine::Ref<engine::GameObject> i_objNew;
    engine::Ref<engine::GameObject> objBonus;
    engine::Ref<engine::Text> txt_amount_bonus;

    // The material shown; set by the initialisers.
    MaterialDataPtr data_;

    // A material gained in the run: icon, count, the "new" badge, the bonus
    // count floor(MaterialBonus x count) (shown when above 0) and the bonus
    // badge (when MaterialResultBonus, a percentage, is 200 or more), with
    // the run's bonus from GameDataManager.
    void InitializeOnResult(const MaterialDataPtr& data, int count, bool isGetNew);
    // The same with the bonus given.
    void InitializeOnResult(const MaterialDataPtr& data, int count, bool isGetNew, float materialBonus,
                            double materialResultBonus);
    // The run's event boxes: count and "new" badge, no bonus.
    void InitializeOnResult_Event(int count, bool isGetNew);
    // The run's score bonus: the count only.
    void InitializeOnResult_ScoreBonus(int count);
    // One material a theme drops: the icon only.
    void InitializeOnResult_WorldMap(const MaterialDataPtr& data);

    void VisitReferences(engine::ReferenceVisitor& v) override {
        v(i_txt_amount_);
        v(i_img_icon_);
        v(i_objNew);
        v(objBonus);
        v(txt_amount_bonus);
    }

private:
    void SetIcon(const MaterialDataPtr& data);
    void SetAmount(int count);
};

}  // namespace game
