#pragma once
// BackButtonHandler: the one stack of open screens that the back key acts
// on. Every modal screen pushes itself when it opens and pops itself when it
// closes; the back key calls the top screen's back action and nothing else.
// The stack also tells the lobby controller when its main screen stops or
// starts being the top screen.
//
// Entries are weak handles: a screen destroyed while on the stack leaves a
// null entry. The back key ignores a null top, and the next Pop removes it
// like any other top.
//
// Receivers may Push and Pop from inside their back action; every operation
// reads the stack again after each call it makes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/world_local.hpp"

namespace game {

class BackButtonHandler : public engine::Behaviour {
public:
    // A screen the stack can hold. Implemented by components only (the
    // stack keeps a weak handle through the component).
    class IBackButtonReceiver {
    public:
        virtual void OnClick_BackButton() = 0;

    protected:
        ~IBackButtonReceiver() = default;
    };

    // The lobby controller's side: an entry of this type is a lobby
    // receiver. The handler raises the lobby's show and hide through it.
    class ILobbyReceiver : public IBackButtonReceiver {
    public:
        virtual void OnLobbyMainShow() = 0;
        virtual void OnLobbyMainHide() = 0;

    protected:
        ~ILobbyReceiver() = default;
    };

    // The run manager's state number while a run is played.
    static constexpr int32_t kStartInGame = 3;
    // The run manager's state, none while there is no run manager (until
    // the run manager installs its query, there is never one).
    using RunStateQuery = std::function<std::optional<int32_t>()>;
    static void SetRunStateQuery(RunStateQuery query);
    static std::optional<int32_t> CurrentRunState();

    // The first live handler; cleared by DataClear.
    static inline engine::Ref<BackButtonHandler> Instance;

    void Push(IBackButtonReceiver* objReceiver, bool isPrevClose);
    void Pop(IBackButtonReceiver* objReceiver);
    void Back();
    void ClearReceiver();
    void DataClear();
    void CheckStackEmpty();
    bool CheckStackEmptyOnLobbyUI() const;

    size_t Count() const { return m_stackReceiver.size(); }
    // The top entry; null for an empty stack or a destroyed receiver.
    IBackButtonReceiver* Top() const;
    // Whether some entry holds this live receiver.
    bool Contains(const IBackButtonReceiver* objReceiver) const;

protected:
    void Awake() override;
    void Update() override;

private:
    static engine::Ref<IBackButtonReceiver> HandleOf(IBackButtonReceiver* receiver);
    static ILobbyReceiver* AsLobby(IBackButtonReceiver* receiver);

    std::vector<engine::Ref<IBackButtonReceiver>> m_stackReceiver;

    static constinit inline engine::WorldLocal<RunStateQuery> s_runStateQuery{};
};

}  // namespace game
