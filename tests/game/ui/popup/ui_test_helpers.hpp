#pragma once
// Small steps the screen tests share: English UI phrases, and the back key
// pressed through the scripted input.

#include <cstdint>
#include <span>
#include <utility>

#include "engine/core/world.hpp"
#include "engine/input/scripted_input.hpp"
#include "game/data/localization/localization_manager.hpp"

namespace ui_test {

using Phrase = std::pair<const char*, const char*>;

// Makes English the language, with `phrases` as its "UI" category.
inline void LoadEnglishUI(std::span<const Phrase> phrases) {
    game::LocalizationManager& store = game::LocalizationManager::Instance();
    store.AddLanguage("English");
    store.AddCategory("UI");
    for (const auto& [key, text] : phrases) store.AddTextPhrase("English", "UI", key, text);
    store.SetLanguage("English");
}

// The back key goes down in the next frame and up in the one after; both
// frames run.
inline void PressBack(engine::World& world, engine::ScriptedInput& input) {
    const int64_t frame = world.FrameCount() + 1;
    input.Key(frame, engine::KeyCode::Escape, true);
    input.Key(frame + 1, engine::KeyCode::Escape, false);
    world.Step(2);
}

}  // namespace ui_test
