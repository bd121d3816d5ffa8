/*
 * Gates the first scene on the phone-state permission. Start goes through CallPermission, which
 * either loads "Loading" at once or shows the popup, whose closing starts the platform request;
 * the answer then leads to the next scene or to a second popup that quits. The popup knows nothing
 * of this flow: it keeps one callback and runs it when it closes.
 */
#include "game/boot/check_permission.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/boot/boot_setup.hpp"
#include "game/boot/device_language.hpp"
#include "game/boot/scene_names.hpp"
#include "game/core/shared_data.hpp"

namespace game {
namespace {

const char* OpenTypeName(PermissionPopup::OpenType type) {
    return type == PermissionPopup::OpenType::ASK ? "ASK" : "End";
}

}  // namespace

// Both buttons close the popup, so what a click leads to depends on the callback stored here, not
// on the button. On a device that is not Korean the texts are cleared, so nothing from an earlier
// opening stays.
void PermissionPopup::Open(OpenType type, engine::Callback<> callback) {
    gameObject().SetActive(true);
    engine::Log::Error(OpenTypeName(type));
    m_callback = std::move(callback);
    if (IsKoreanDevice()) {
        i_txtTitle = "<전화 걸기 및 관리>\n-필수권한-";
        i_txtInfo = type == OpenType::ASK
                        ? "단말기를 식별 하기 위한 권한입니다.\r\n펠모 대시는 이 권한을 단말기 식별에만 사용합니다."
                        : "권한 설정이 취소되었습니다.\n게임 이용을 위해서는 권한 설정이 필요합니다.";
    } else {
        i_txtTitle.clear();
        i_txtInfo.clear();
    }
    engine::Log::Error(i_txtInfo + " / " + OpenTypeName(type));
    if (engine::GameObject* ok = i_objButtonType_OK.Get()) ok->SetActive(type == OpenType::ASK);
    if (engine::GameObject* quit = i_objButtonType_Quit.Get()) quit->SetActive(type == OpenType::End);
}

void PermissionPopup::Close() {
    gameObject().SetActive(false);
    // The callback is moved out and the member reset before the call, because the callback may
    // open this popup again: a refusal does so through OnDenied. Resetting afterwards would wipe
    // the callback that the new opening has just stored.
    engine::Callback<> callback = std::move(m_callback);
    m_callback.Reset();
    callback.Invoke();
}

bool CheckPermission::CheckPermissionProcess(std::string_view permission) const {
    const auto& permissions = BootSetup::Current().permissions;
    if (!permissions || permissions->Platform() != platform::PlatformKind::Android) return true;
    return permissions->IsGranted(permission);
}

void CheckPermission::CallPermission() {
    if (CheckPermissionProcess(READ_PHONE_STATE)) {
        LoadNextScene();
        return;
    }
    OpenPopup(PermissionPopup::OpenType::ASK, engine::Callback<>(this, &CheckPermission::ShowPermissionPopup));
}

// Runs as the callback of the ASK popup. Both kinds of refusal go to OnDenied, so a refusal for
// good ends in the same quit popup as a single one.
void CheckPermission::ShowPermissionPopup() {
    const auto& permissions = BootSetup::Current().permissions;
    if (!permissions) {
        LoadNextScene();
        return;
    }
    platform::PermissionCallbacks callbacks;
    callbacks.granted = engine::Callback<std::string>(this, &CheckPermission::OnGranted);
    callbacks.denied = engine::Callback<std::string>(this, &CheckPermission::OnDenied);
    callbacks.deniedForGood = engine::Callback<std::string>(this, &CheckPermission::OnDenied);
    permissions->Request({READ_PHONE_STATE}, std::move(callbacks));
}

void CheckPermission::OnGranted(std::string) { LoadNextScene(); }

void CheckPermission::OnDenied(std::string) {
    OpenPopup(PermissionPopup::OpenType::End, engine::Callback<>::Free([] { SharedData::Quit(); }));
}

// With no popup in the scene, ASK goes directly to the platform request and End quits directly, so
// the flow never stalls here.
void CheckPermission::OpenPopup(PermissionPopup::OpenType type, engine::Callback<> callback) {
    PermissionPopup* popup = permissionPopup.Get();
    if (!popup) {
        // Without the popup the player cannot be asked; run its answer at once.
        engine::Log::Error("CheckPermission: the scene has no permission popup");
        callback.Invoke();
        return;
    }
    popup->Open(type, std::move(callback));
}

void CheckPermission::LoadNextScene() { engine::SceneManager::LoadScene(scene_names::kLoading); }

}  // namespace game
