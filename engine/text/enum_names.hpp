#pragma once
// Name <-> value tables for enumerations, matched with exact case.
//
// An enumeration gets names by declaring, next to it (same namespace), a
// function that returns its table:
//
//   enum class Fruit { Apple, Pear = 5 };
//   inline constexpr engine::EnumEntry<Fruit> kFruitNames[] = {
//       {Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"}};
//   constexpr std::span<const engine::EnumEntry<Fruit>> EnumNamesOf(Fruit) { return kFruitNames; }
//
// EnumName gives the member name, or the decimal number for a value with no
// name. ParseEnum accepts a member name or a decimal number in the range of
// the underlying type (like the tables, which give members "by number or by
// member name"); surrounding ASCII white space is ignored. With duplicate
// names or values the first entry wins.

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/text/number.hpp"

namespace engine {

template <class E>
struct EnumEntry {
    E value;
    std::string_view name;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNamesOf(e) } -> std::convertible_to<std::span<const EnumEntry<E>>>;
};

template <NamedEnum E>
std::span<const EnumEntry<E>> EnumTable() {
    return EnumNamesOf(E{});
}

// The member name, or nullopt when the value has none.
template <NamedEnum E>
std::optional<std::string_view> FindEnumName(E value) {
    for (const EnumEntry<E>& entry : EnumTable<E>()) {
        if (entry.value == value) return entry.name;
    }
    return std::nullopt;
}

template <NamedEnum E>
std::string EnumName(E value) {
    if (auto name = FindEnumName(value)) return std::string(*name);
    return FormatNumber(static_cast<std::underlying_type_t<E>>(value));
}

template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view text) {
    size_t b = 0;
    size_t e = text.size();
    auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (b < e && white(text[b])) ++b;
    while (e > b && white(text[e - 1])) --e;
    std::string_view t = text.substr(b, e - b);
    for (const EnumEntry<E>& entry : EnumTable<E>()) {
        if (entry.name == t) return entry.value;
    }
    using U = std::underlying_type_t<E>;
    if (t.empty() || !((t[0] >= '0' && t[0] <= '9') || t[0] == '-' || t[0] == '+')) return std::nullopt;
    auto number = ParseInt64(t);
    if (!number) return std::nullopt;
    if constexpr (std::is_signed_v<U>) {
        if (*number < static_cast<int64_t>(std::numeric_limits<U>::min()) ||
            *number > static_cast<int64_t>(std::numeric_limits<U>::max())) {
            return std::nullopt;
        }
    } else {
        if (*number < 0 || static_cast<uint64_t>(*number) > static_cast<uint64_t>(std::numeric_limits<U>::max())) {
            return std::nullopt;
        }
    }
    return static_cast<E>(static_cast<U>(*number));
}

}  // namespace engine
