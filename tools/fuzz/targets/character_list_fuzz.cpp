// The saved "CharacterList" text as the character collection reads it: never
// crashes; a text it refuses leaves nothing behind; a text it takes builds a
// collection that writes a text which reads back to the same collection and
// writes the same text again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.hpp"
#include "game/profile/character_list_json.hpp"

namespace {

// What the collection does with a read list: character 1 with costume 0
// first, then every costume of every entry in order.
game::CharacterCostumeMap Build(const game::CharacterListDocument& document) {
    game::CharacterCostumeMap owned;
    owned[1].Add(0);
    for (const game::CharacterListEntry& entry : document.CharacterList) {
        for (int32_t costume : entry.CostumeList) owned[entry.ID].Add(costume);
    }
    return owned;
}

bool Same(const game::CharacterCostumeMap& a, const game::CharacterCostumeMap& b) {
    return game::CharacterListOf(a) == game::CharacterListOf(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::log_config::SetEcho(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    std::optional<game::CharacterListDocument> read = game::ReadCharacterListJson(text, &why);
    if (!read) {
        if (why.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const game::CharacterCostumeMap owned = Build(*read);
    const std::optional<std::string> written = game::WriteCharacterListJson(owned);
    if (!written) std::abort();
    const std::optional<game::CharacterListDocument> again = game::ReadCharacterListJson(*written);
    if (!again) std::abort();
    const game::CharacterCostumeMap rebuilt = Build(*again);
    if (!Same(owned, rebuilt)) std::abort();
    if (game::WriteCharacterListJson(rebuilt) != written) std::abort();
    return 0;
}
