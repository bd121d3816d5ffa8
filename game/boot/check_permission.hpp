#pragma once
// The first scene's gate: the game starts only with the phone-state
// permission. Off Android, or with the permission already granted, it goes
// straight on to "Loading"; otherwise the popup explains, the platform asks,
// and a refusal ends the game through the popup's quit button.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/event/event.hpp"
#include "engine/message/message.hpp"

namespace game {

class PermissionPopup : public engine::Behaviour {
    ENGINE_HANDLERS(PermissionPopup, engine::Behaviour, table) {
        table.Add("OnClick_OK", &PermissionPopup::OnClick_OK);
    }

public:
    enum class OpenType : int { ASK = 0, End = 1 };

    // Scene data.
    engine::Ref<engine::GameObject> i_objButtonType_OK;
    engine::Ref<engine::GameObject> i_objButtonType_Quit;

    // Shown texts: the Korean ones on a Korean device, else empty.
    std::string i_txtTitle;
    std::string i_txtInfo;

    void Open(OpenType type, engine::Callback<> callback);
    // Bound to both buttons.
    void OnClick_OK() { Close(); }
    void Close();

private:
    engine::Callback<> m_callback;
};

class CheckPermission : public engine::Behaviour {
public:
    static constexpr const char* READ_PHONE_STATE = "android.permission.READ_PHONE_STATE";

    // Scene data.
    engine::Ref<PermissionPopup> permissionPopup;

    void CallPermission();
    void ShowPermissionPopup();
    void LoadNextScene();
    // True off Android, else whether the permission is granted.
    bool CheckPermissionProcess(std::string_view permission) const;

protected:
    void Start() override { CallPermission(); }

private:
    void OnGranted(std::string permission);
    void OnDenied(std::string permission);
    void OpenPopup(PermissionPopup::OpenType type, engine::Callback<> callback);
};

}  // namespace game
