#pragma once
// TestPlay: developer buttons on the run's HUD that hand out items during a
// run. Only developer builds put it in the scene.

#include "engine/core/component.hpp"
#include "engine/message/message.hpp"

namespace game {

class TestPlay : public engine::Behaviour {
    ENGINE_HANDLERS(TestPlay, engine::Behaviour, table) {
        table.Add("GetRide", &TestPlay::GetRide);
        table.Add("GetItem", &TestPlay::GetItem);
        table.Add("GetMysteryBox", &TestPlay::GetMysteryBox);
        table.Add("Get2X", &TestPlay::Get2X);
        table.Add("GetCoin", &TestPlay::GetCoin);
        table.Add("GetLetter", &TestPlay::GetLetter);
        table.Add("GetWeeklyEventItem", &TestPlay::GetWeeklyEventItem);
    }

public:
    void GetRide();
    void GetItem();
    void GetMysteryBox();
    void Get2X();
    void GetCoin();
    void GetLetter();
    void GetWeeklyEventItem();
};

}  // namespace game
