#include "game/ui/popup/back_button_handler.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "game/core/util.hpp"

namespace game {

void BackButtonHandler::SetRunStateQuery(RunStateQuery query) { *s_runStateQuery = std::move(query); }

std::optional<int32_t> BackButtonHandler::CurrentRunState() {
    const RunStateQuery& query = *s_runStateQuery;
    if (!query) return std::nullopt;
    return query();
}

void BackButtonHandler::Awake() {
    if (!Instance) Instance = engine::Ref<BackButtonHandler>(this);
}

void BackButtonHandler::Update() {
    if (engine::Input::BackKeyDown()) Back();
}

engine::Ref<BackButtonHandler::IBackButtonReceiver> BackButtonHandler::HandleOf(IBackButtonReceiver* receiver) {
    if (!receiver) return {};
    // Receivers are components; the handle follows the component's life.
    const auto* owner = dynamic_cast<const engine::Object*>(receiver);
    if (!owner) {
        engine::Log::Error("BackButtonHandler: a receiver that is not a component is kept as a null entry");
        return {};
    }
    return engine::Ref<IBackButtonReceiver>(owner, receiver);
}

BackButtonHandler::ILobbyReceiver* BackButtonHandler::AsLobby(IBackButtonReceiver* receiver) {
    return receiver ? dynamic_cast<ILobbyReceiver*>(receiver) : nullptr;
}

BackButtonHandler::IBackButtonReceiver* BackButtonHandler::Top() const {
    return m_stackReceiver.empty() ? nullptr : m_stackReceiver.back().Get();
}

bool BackButtonHandler::Contains(const IBackButtonReceiver* objReceiver) const {
    if (!objReceiver) return false;
    for (const auto& entry : m_stackReceiver) {
        if (entry.Get() == objReceiver) return true;
    }
    return false;
}

void BackButtonHandler::Back() {
    if (Util::CheckCurrentScene("Loading") || Util::CheckCurrentScene("ReLogin")) return;
    if (m_stackReceiver.empty()) {
        // Outside a started run the key means nothing here; in one there is
        // still no screen to call. Either way nothing happens.
        const bool runStarted = CurrentRunState() == kStartInGame;
        static_cast<void>(runStarted);
        return;
    }
    // A destroyed receiver on top: nothing to call.
    if (IBackButtonReceiver* top = Top()) top->OnClick_BackButton();
}

void BackButtonHandler::Push(IBackButtonReceiver* objReceiver, bool isPrevClose) {
    if (!objReceiver) engine::Log::Warning("BackButtonHandler.Push: no receiver; a null entry is pushed");
    // The bottom screen is never closed this way.
    if (isPrevClose && m_stackReceiver.size() >= 2) {
        if (IBackButtonReceiver* top = Top()) top->OnClick_BackButton();
    }
    if (ILobbyReceiver* lobby = AsLobby(objReceiver)) {
        lobby->OnLobbyMainShow();
        m_stackReceiver.push_back(HandleOf(objReceiver));
        return;
    }
    if (ILobbyReceiver* lobbyOnTop = AsLobby(Top())) lobbyOnTop->OnLobbyMainHide();
    m_stackReceiver.push_back(HandleOf(objReceiver));
}

void BackButtonHandler::Pop(IBackButtonReceiver* objReceiver) {
    if (ILobbyReceiver* lobby = AsLobby(objReceiver); lobby && !m_stackReceiver.empty()) {
        // The lobby is leaving: everything above it closes.
        lobby->OnLobbyMainHide();
        const size_t passes = m_stackReceiver.size();
        for (size_t i = 0; i < passes && !m_stackReceiver.empty(); ++i) {
            IBackButtonReceiver* top = Top();
            if (!top) {
                // A screen destroyed while open cannot close itself.
                engine::Log::Warning("BackButtonHandler.Pop: a destroyed receiver is removed");
                m_stackReceiver.pop_back();
            } else if (AsLobby(top)) {
                m_stackReceiver.pop_back();
            } else {
                top->OnClick_BackButton();
            }
        }
        return;
    }
    if (m_stackReceiver.empty()) {
        CheckStackEmpty();
        return;
    }
    if (Top() != objReceiver) {
        // Kept as the fallback: the top goes anyway, the caller stays.
        engine::Log::Error("Wrong Receiver!");
    }
    m_stackReceiver.pop_back();
    if (ILobbyReceiver* lobbyOnTop = AsLobby(Top())) lobbyOnTop->OnLobbyMainShow();
}

void BackButtonHandler::ClearReceiver() { m_stackReceiver.clear(); }

void BackButtonHandler::DataClear() {
    m_stackReceiver.clear();
    Instance.Reset();
}

void BackButtonHandler::CheckStackEmpty() {
    // The debug pause has no meaning headless; the error line is what stays.
    if (m_stackReceiver.empty()) engine::Log::Error("BackButtonReceiver Stack is empty");
}

bool BackButtonHandler::CheckStackEmptyOnLobbyUI() const {
    return m_stackReceiver.size() == 1 && AsLobby(m_stackReceiver.back().Get()) != nullptr;
}

}  // namespace game
