#pragma once
// The run's builders read their numbers from JSON text resources. A missing
// resource gives the type's defaults, logged with what that leaves; a
// present one goes to the type's own Parse(text, origin).

#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/resource/resources.hpp"

namespace game {

template <class T>
T LoadSceneData(std::string_view resourcePath, std::string_view what, std::string_view whenMissing) {
    const std::string path(resourcePath);
    const auto text = engine::Resources::LoadText(path);
    if (!text) {
        engine::Log::Error(std::string(what) + " " + path + " is missing; " + std::string(whenMissing));
        return T{};
    }
    return T::Parse(text->text, path);
}

}  // namespace game
