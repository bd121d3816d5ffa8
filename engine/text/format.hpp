#pragma once
// Composite formatting in the .NET style:
//
//   Format("{0:N0} coins", 1234567)        -> "1,234,567 coins"
//   Format("{0:00}:{1:00}:{2:00}", h, m, s) -> "01:02:03"
//   Format("{{0}}")                        -> "{0}"
//
// A format item is {index[,alignment][:format]}. Numbers take the formats of
// engine/text/number.hpp; texts, bools and characters ignore the format;
// named enumerations print their member name ("D" gives the number); other
// types join in through a FormatValue function found next to them:
//
//   std::optional<std::string> FormatValue(const MyType& v, std::string_view format);
//
// returning nullopt for a format it does not support.
//
// A malformed composite, an index with no argument or an unsupported format
// gives back the composite text unchanged, with an error line in the log.

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/text/enum_names.hpp"

namespace engine {

template <class T>
concept CustomFormattable = requires(const T& value, std::string_view format) {
    { FormatValue(value, format) } -> std::same_as<std::optional<std::string>>;
};

// One argument of a composite format. It refers to its value (texts and
// custom types are not copied), so it must not outlive it.
class FormatArg {
public:
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            m_kind = Kind::Int;
            m_int = value;
        } else {
            m_kind = Kind::UInt;
            m_uint = value;
        }
    }
    FormatArg(bool value) : m_kind(Kind::Bool), m_bool(value) {}
    FormatArg(char value) : m_kind(Kind::Char), m_char(value) {}
    FormatArg(float value) : m_kind(Kind::Float), m_float(value) {}
    FormatArg(double value) : m_kind(Kind::Double), m_double(value) {}
    FormatArg(std::string_view value) : m_kind(Kind::Text), m_text{value.data(), value.size()} {}
    FormatArg(const std::string& value) : FormatArg(std::string_view(value)) {}
    FormatArg(const char* value) : FormatArg(value ? std::string_view(value) : std::string_view()) {}

    template <class E>
    requires std::is_enum_v<E> FormatArg(E value) {
        using U = std::underlying_type_t<E>;
        if constexpr (NamedEnum<E>) {
            m_kind = Kind::Enum;
            m_enum.value = static_cast<int64_t>(static_cast<U>(value));
            m_enum.name = [](int64_t v) { return FindEnumName(static_cast<E>(static_cast<U>(v))); };
        } else if constexpr (std::is_signed_v<U>) {
            m_kind = Kind::Int;
            m_int = static_cast<U>(value);
        } else {
            m_kind = Kind::UInt;
            m_uint = static_cast<U>(value);
        }
    }

    template <class T>
    requires(CustomFormattable<T> && !std::is_arithmetic_v<T> && !std::is_enum_v<T>) FormatArg(const T& value)
        : m_kind(Kind::Custom) {
        m_custom.value = &value;
        m_custom.format = [](const void* p, std::string_view format) {
            return FormatValue(*static_cast<const T*>(p), format);
        };
    }

    // Appends the value in `format`; false (nothing appended) when the
    // format does not apply to it.
    bool AppendTo(std::string& out, std::string_view format) const;

private:
    enum class Kind { Int, UInt, Bool, Char, Float, Double, Text, Enum, Custom };
    struct TextRef {
        const char* data;
        size_t size;
    };
    struct EnumRef {
        int64_t value;
        std::optional<std::string_view> (*name)(int64_t);
    };
    struct CustomRef {
        const void* value;
        std::optional<std::string> (*format)(const void*, std::string_view);
    };

    Kind m_kind = Kind::Int;
    union {
        int64_t m_int = 0;
        uint64_t m_uint;
        bool m_bool;
        char m_char;
        float m_float;
        double m_double;
        TextRef m_text;
        EnumRef m_enum;
        CustomRef m_custom;
    };
};

// Formats with an argument list built at run time.
std::string FormatArgs(std::string_view composite, std::span<const FormatArg> args);

template <class... Args>
std::string Format(std::string_view composite, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(composite, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatArgs(composite, list);
    }
}

}  // namespace engine
