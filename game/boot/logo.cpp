/*
 * Shows the two logos one after the other and then hands over to the loading controller. Start
 * launches one routine that waits for each logo's own routine to end before it goes on.
 */
#include "game/boot/logo.hpp"

#include "engine/core/log.hpp"
#include "game/boot/loading.hpp"
#include "game/core/util.hpp"
#include "game/data/country_data_manager.hpp"

namespace game {
namespace {}  // namespace

void Logo::Start() {
    SceneObjectTool::SetShown(i_objOrvaneLogo, false);
    SceneObjectTool::SetShown(i_objWarning, false);
    // It leads into the loading steps; nothing else would.
    engine::StartEssentialRoutine(*this, PlayLogoWarning());
}

engine::Routine Logo::ShowGooglePlayLogo() {
    SceneObjectTool::SetShown(i_GooglePlayLogo, true);
    co_await engine::WaitForSeconds(i_fShowTime);
    SceneObjectTool::SetShown(i_GooglePlayLogo, false);
}

engine::Routine Logo::ShowOrvaneLogo() {
    SceneObjectTool::SetShown(i_objOrvaneLogo, true);
    co_await engine::WaitForSeconds(i_fLogoShowTime);
    SceneObjectTool::SetShown(i_objOrvaneLogo, false);
}

// With the default times the logos take 0.5 + 1.0 = 1.5 seconds, plus any frame rounding.
engine::Routine Logo::PlayLogoWarning() {
    engine::RoutineHandle platformLogo = engine::StartRoutine(*this, ShowGooglePlayLogo());
    co_await platformLogo;
    engine::RoutineHandle makerLogo = engine::StartRoutine(*this, ShowOrvaneLogo());
    co_await makerLogo;
    // Comes before StartLoading, which decides at once from the country code on SharedData whether
    // consent is needed.
    CountryDataManager::Instance().GetMCC();
    if (Loading* loading = i_objLoading.Get()) {
        loading->StartLoading();
    } else {
        engine::Log::Error("Logo: the scene has no loading controller");
    }
}

}  // namespace game
