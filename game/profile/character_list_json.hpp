#pragma once
// The saved "CharacterList" text of the character and costume collection:
// {"CharacterList":[{"ID":1,"CostumeList":[0,2]},{"ID":3,"CostumeList":[0]}]}
// (compact, characters and costumes in the order they were gained).
//
// Only that shape is read: an object whose "CharacterList" is an array of
// objects, each with an integer "ID" and an array of integers
// "CostumeList" (other properties are ignored). Anything else is refused
// whole, so a damaged text is never half taken in.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/json/json.hpp"
#include "engine/json/record.hpp"
#include "engine/text/ordered_map.hpp"

namespace game {

struct CharacterListEntry {
    int32_t ID = 0;
    std::vector<int32_t> CostumeList;

    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("ID", &CharacterListEntry::ID),
                          engine::JsonField("CostumeList", &CharacterListEntry::CostumeList)};
    }
    bool operator==(const CharacterListEntry&) const = default;
};

struct CharacterListDocument {
    std::vector<CharacterListEntry> CharacterList;

    static constexpr auto JsonFields() {
        return std::tuple{engine::JsonField("CharacterList", &CharacterListDocument::CharacterList)};
    }
    bool operator==(const CharacterListDocument&) const = default;
};

// Owned costumes by character; keys and members in the order they were added.
using CharacterCostumeMap = engine::OrderedMap<int32_t, engine::OrderedSet<int32_t>>;

inline CharacterListDocument CharacterListOf(const CharacterCostumeMap& owned) {
    CharacterListDocument document;
    document.CharacterList.reserve(owned.Size());
    for (const auto& [id, costumes] : owned) {
        document.CharacterList.push_back(CharacterListEntry{id, costumes.Items()});
    }
    return document;
}

// None (logged) only when the text cannot be made, which integers never cause.
inline std::optional<std::string> WriteCharacterListJson(const CharacterCostumeMap& owned) {
    return engine::WriteJson(CharacterListOf(owned), "CharacterList");
}

// The saved list, or none when the text is not one; `why` then says what
// is wrong. Text that is not JSON at all also gets the parser's own line.
inline std::optional<CharacterListDocument> ReadCharacterListJson(std::string_view text, std::string* why = nullptr) {
    const auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    engine::JsonValue document;
    if (!engine::ParseJson(text, document, "CharacterList")) return refuse("not JSON");
    if (!document.is_object()) return refuse("not an object");
    const auto list = document.find("CharacterList");
    if (list == document.end()) return refuse("no \"CharacterList\" property");
    if (list->is_array()) {
        for (size_t i = 0; i < list->size(); ++i) {
            const engine::JsonValue& entry = (*list)[i];
            if (!entry.is_object() || !entry.contains("ID") || !entry.contains("CostumeList")) {
                return refuse("CharacterList[" + std::to_string(i) + "] is not an object with ID and CostumeList");
            }
        }
    }
    CharacterListDocument read;
    if (engine::JsonStatus status = engine::FromJson(document, read); !status) return refuse(status.error);
    return read;
}

}  // namespace game
