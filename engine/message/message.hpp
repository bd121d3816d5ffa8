#pragma once
// Handler names: a component type declares, once, a table that maps names to
// its member functions. The same table serves messages sent to one object,
// broadcasts down a tree, animation events, UI bindings, delayed calls and
// routines started by name.
//
//   class Door : public engine::Behaviour {
//       ENGINE_HANDLERS(Door, engine::Behaviour, table) {
//           table.Add("Open", &Door::Open);              // void Open()
//           table.Add("OnStateChanged", &Door::OnState); // void OnState(int)
//       }
//       ...
//   };
//
// The macro names the class and its nearest base that has handlers (or the
// engine base it derives from). It may sit in any access section and leaves
// the access of what follows as it was. To keep the table in the .cpp, end
// the macro with ';' and define
// `void Door::DeclareHandlers(engine::HandlerTable<Door>& table) { ... }`.
//
// Lookup uses the object's most-derived type first, then the bases named in
// the chain; a class without its own table uses the table of the nearest
// ancestor that has one. A name declared again in a derived table hides the
// base one. Virtual member functions dispatch as usual.
//
// A handler takes no argument or one. A no-argument handler ignores the
// argument it is given. A one-argument handler runs only when the argument
// has exactly its type (int, float, text, object handle, or the same enum);
// otherwise the call is logged and skipped. Accepted parameter types: int,
// float, std::string, const std::string&, std::string_view, Ref<U> (by value
// or const&; a dead or empty handle arrives as an empty one), an enum type,
// and const MessageArg& (takes anything).
//
// Handlers that return a value (routine bodies) live in the same table; they
// are reached with CallReturningHandler<R>, never by the plain calls.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref.hpp"

namespace engine {

enum class MessageArgKind { None, Int, Float, Text, Object, Enum };

// The one argument of a message: none, int, float, text, object handle or an
// enum value (which remembers its enum type).
class MessageArg {
public:
    MessageArg() = default;
    MessageArg(int value) : m_value(value) {}
    MessageArg(float value) : m_value(value) {}
    // Stored as float, so that a literal such as 0.5 can be passed.
    MessageArg(double value) : m_value(static_cast<float>(value)) {}
    // A bool would silently become an int; pass an int or an enum.
    MessageArg(bool) = delete;
    // A null pointer gives no argument.
    MessageArg(const char* text) {
        if (text) m_value = std::string(text);
    }
    MessageArg(std::string text) : m_value(std::move(text)) {}
    MessageArg(std::string_view text) : m_value(std::string(text)) {}
    template <class U>
    requires std::is_base_of_v<Object, U> MessageArg(const Ref<U>& target) : m_value(Ref<Object>(target)) {}
    template <class E>
    requires std::is_enum_v<E> MessageArg(E value) : m_value(EnumArg{&typeid(E), static_cast<int64_t>(value)}) {}

    MessageArgKind Kind() const { return static_cast<MessageArgKind>(m_value.index()); }
    bool IsNone() const { return Kind() == MessageArgKind::None; }

    // Each getter gives a zero value when the argument is of another kind.
    int Int() const;
    float Float() const;
    const std::string& Text() const;
    Ref<Object> ObjectRef() const;
    const std::type_info* EnumType() const;  // null unless an enum
    int64_t EnumValue() const;

    template <class E>
    requires std::is_enum_v<E>
    bool IsEnum() const {
        const std::type_info* type = EnumType();
        return type && *type == typeid(E);
    }

    // For log lines: "none", "int", "float", "text", "object", "enum <Name>".
    std::string TypeName() const;

private:
    struct EnumArg {
        const std::type_info* type;
        int64_t value;
    };
    std::variant<std::monostate, int, float, std::string, Ref<Object>, EnumArg> m_value;
};

// Sends to every component of `target` that has the handler, in component
// order, disabled components included. An inactive object gets nothing.
// True when at least one handler ran.
bool SendMessage(GameObject& target, std::string_view name, const MessageArg& arg = {});

// Sends to `root` and everything below it in pre-order: the object's own
// components first, then each child in sibling order. Runs synchronously.
// The receivers are collected as handles before the first call; one that is
// destroyed immediately or whose object has become inactive by its turn is
// skipped. Inactive objects are not reached; disabled components on active
// objects are.
void BroadcastMessage(GameObject& root, std::string_view name, const MessageArg& arg = {});

// Calls the plain handler `name` of one component. False when it has none or
// the argument does not fit (logged).
bool CallHandler(Component& target, std::string_view name, const MessageArg& arg = {});

// Whether the component's type has a plain handler of that name.
bool HasHandler(const Component& target, std::string_view name);

// The type name used in log lines ("Door").
std::string HandlerTypeName(const Component& target);

namespace detail {

struct HandlerEntry {
    std::string name;
    const std::type_info* result = nullptr;  // typeid(void) for plain handlers
    // False when the argument did not fit (already logged). `out` points to a
    // std::optional<R> for handlers that return R.
    std::function<bool(Component&, const MessageArg&, void* out)> call;
};

class HandlerTableData {
public:
    HandlerTableData(std::string typeName, const HandlerTableData* (*parent)())
        : m_typeName(std::move(typeName)), m_parent(parent) {}

    const std::string& TypeName() const { return m_typeName; }
    const HandlerTableData* Parent() const { return m_parent ? m_parent() : nullptr; }
    // This type's own entry, or null.
    const HandlerEntry* FindOwn(std::string_view name) const;
    // Own entry first, then the bases'.
    const HandlerEntry* Find(std::string_view name) const;
    void AddEntry(HandlerEntry entry);

private:
    std::string m_typeName;
    const HandlerTableData* (*m_parent)();
    std::vector<HandlerEntry> m_entries;  // sorted by name
};

std::string DemangledName(const std::type_info& type);
void LogBadArgument(const std::string& typeName, std::string_view handler, std::string_view expected,
                    const MessageArg& got);
void RegisterHandlerTable(const std::type_info& type, const HandlerTableData* (*table)(),
                          bool (*isA)(const Component&));
// The table for the component's dynamic type (or its nearest registered
// ancestor), or null.
const HandlerTableData* TableFor(const Component& target);

// Turns a MessageArg into a handler's parameter, or reports it does not fit.
template <class P>
struct ArgAdapter {
    static constexpr bool kSupported = false;
};

template <>
struct ArgAdapter<int> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "int";
    static std::optional<int> From(const MessageArg& a) {
        if (a.Kind() != MessageArgKind::Int) return std::nullopt;
        return a.Int();
    }
};
template <>
struct ArgAdapter<float> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "float";
    static std::optional<float> From(const MessageArg& a) {
        if (a.Kind() != MessageArgKind::Float) return std::nullopt;
        return a.Float();
    }
};
template <>
struct ArgAdapter<std::string> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "text";
    static std::optional<std::string> From(const MessageArg& a) {
        if (a.Kind() != MessageArgKind::Text) return std::nullopt;
        return a.Text();
    }
};
template <>
struct ArgAdapter<std::string_view> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "text";
    static std::optional<std::string_view> From(const MessageArg& a) {
        if (a.Kind() != MessageArgKind::Text) return std::nullopt;
        return std::string_view(a.Text());
    }
};
template <class U>
struct ArgAdapter<Ref<U>> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "object";
    static std::optional<Ref<U>> From(const MessageArg& a) {
        if (a.Kind() != MessageArgKind::Object) return std::nullopt;
        Ref<Object> r = a.ObjectRef();
        if (!r) return Ref<U>();  // a destroyed handle counts as none
        Ref<U> typed = r.template As<U>();
        if (!typed) return std::nullopt;  // alive but of another type
        return typed;
    }
};
template <class E>
requires std::is_enum_v<E>
struct ArgAdapter<E> {
    static constexpr bool kSupported = true;
    static constexpr const char* kName = "enum";
    static std::optional<E> From(const MessageArg& a) {
        if (!a.IsEnum<E>()) return std::nullopt;
        return static_cast<E>(a.EnumValue());
    }
};

// Stores the result of a handler that returns R into the caller's optional.
template <class R, class Invoke>
void Finish(void* out, Invoke&& invoke) {
    if constexpr (std::is_void_v<R>) {
        (void)out;
        invoke();
    } else {
        *static_cast<std::optional<R>*>(out) = invoke();
    }
}

template <class Owner, class R, class Fn>
HandlerEntry MakeEntry(std::string_view name, Fn fn) {
    HandlerEntry entry;
    entry.name = std::string(name);
    entry.result = &typeid(R);
    entry.call = [fn](Component& target, const MessageArg&, void* out) -> bool {
        auto& self = static_cast<Owner&>(target);
        Finish<R>(out, [&]() -> R { return (self.*fn)(); });
        return true;
    };
    return entry;
}

template <class Owner, class R, class Fn, class A>
HandlerEntry MakeEntry(std::string_view name, Fn fn) {
    using P = std::remove_cvref_t<A>;
    HandlerEntry entry;
    entry.name = std::string(name);
    entry.result = &typeid(R);
    if constexpr (std::is_same_v<A, const MessageArg&>) {
        entry.call = [fn](Component& target, const MessageArg& arg, void* out) -> bool {
            auto& self = static_cast<Owner&>(target);
            Finish<R>(out, [&]() -> R { return (self.*fn)(arg); });
            return true;
        };
    } else {
        static_assert(ArgAdapter<P>::kSupported,
                      "a handler parameter is int, float, text, Ref<U>, an enum or const MessageArg&");
        static_assert(std::is_same_v<A, P> || std::is_same_v<A, const P&>,
                      "handler parameters are taken by value or const reference");
        std::string handlerName = entry.name;
        entry.call = [fn, handlerName](Component& target, const MessageArg& arg, void* out) -> bool {
            auto value = ArgAdapter<P>::From(arg);
            if (!value) {
                std::string expected = ArgAdapter<P>::kName;
                if constexpr (std::is_enum_v<P>) expected += " " + DemangledName(typeid(P));
                LogBadArgument(DemangledName(typeid(Owner)), handlerName, expected, arg);
                return false;
            }
            auto& self = static_cast<Owner&>(target);
            Finish<R>(out, [&]() -> R { return (self.*fn)(*value); });
            return true;
        };
    }
    return entry;
}

struct HandlerAccess;

template <class T>
const HandlerTableData* TableOf();

}  // namespace detail

// Filled once per type by its DeclareHandlers.
template <class T>
class HandlerTable {
public:
    explicit HandlerTable(detail::HandlerTableData& data) : m_data(data) {}

    // `fn` is a member of T or of one of its bases; it returns void (a plain
    // handler) or a value such as a Routine (reached by CallReturningHandler).
    template <class R, class U, class... A>
    requires std::is_base_of_v<U, T> HandlerTable& Add(std::string_view name, R (U::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "a handler takes no argument or one");
        m_data.AddEntry(detail::MakeEntry<T, R, R (U::*)(A...), A...>(name, fn));
        return *this;
    }
    template <class R, class U, class... A>
    requires std::is_base_of_v<U, T> HandlerTable& Add(std::string_view name, R (U::*fn)(A...) const) {
        static_assert(sizeof...(A) <= 1, "a handler takes no argument or one");
        m_data.AddEntry(detail::MakeEntry<T, R, R (U::*)(A...) const, A...>(name, fn));
        return *this;
    }

private:
    detail::HandlerTableData& m_data;
};

namespace detail {

// Finds the nearest ancestor of T that declares handlers: every such class
// has a hidden friend EngineHandlerNearest(const Self*, HandlerNotSelf<Self>),
// found through T's bases; T's own is not viable, and overload resolution
// prefers the nearest base.
template <class T>
struct HandlerSkip {};
template <class Self>
struct HandlerNotSelf {
    template <class U>
    requires(!std::is_same_v<Self, U>) HandlerNotSelf(HandlerSkip<U>) {}
};
template <class T>
concept HasHandlerAncestor = requires {
    EngineHandlerNearest(static_cast<const T*>(nullptr), HandlerSkip<T>{});
};
template <class T>
using HandlerAncestor = std::remove_cv_t<
    std::remove_pointer_t<decltype(EngineHandlerNearest(static_cast<const T*>(nullptr), HandlerSkip<T>{}))>>;

// The one place that reaches into a class's handler declarations; every
// class using ENGINE_HANDLERS befriends it, so the macro may sit in any
// access section.
struct HandlerAccess {
    template <class T>
    static constexpr bool DeclaresOwn() {
        if constexpr (requires { typename T::EngineHandlerSelf; }) {
            return std::is_same_v<typename T::EngineHandlerSelf, T>;
        } else {
            return false;
        }
    }
    template <class T>
    static constexpr bool InheritsSome() {
        return requires { typename T::EngineHandlerSelf; };
    }

    template <class T>
    static const HandlerTableData* Parent() {
        using Base = typename T::EngineHandlerBase;
        if constexpr (DeclaresOwn<Base>()) {
            return TableOf<Base>();
        } else {
            return nullptr;
        }
    }

    template <class T>
    static const HandlerTableData* Build() {
        auto* data = new HandlerTableData(DemangledName(typeid(T)), &Parent<T>);
        HandlerTable<T> filler(*data);
        T::DeclareHandlers(filler);
        return data;
    }

    template <class T>
    static bool Register() {
        using Base = typename T::EngineHandlerBase;
        static_assert(std::is_base_of_v<Component, T>, "handler tables are for components");
        static_assert(DeclaresOwn<T>(), "ENGINE_HANDLERS must name the class it is written in");
        static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>,
                      "ENGINE_HANDLERS must name a base class of this class");
        static_assert(!InheritsSome<Base>() || DeclaresOwn<Base>(),
                      "ENGINE_HANDLERS must name the nearest base that has its own handlers");
        if constexpr (HasHandlerAncestor<T>) {
            static_assert(std::is_same_v<HandlerAncestor<T>, Base>,
                          "ENGINE_HANDLERS must name the nearest base that has its own handlers");
        }
        RegisterHandlerTable(typeid(T), &TableOf<T>, &IsA<T>);
        return true;
    }

    template <class T>
    static bool IsA(const Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    }
};

template <class T>
const HandlerTableData* TableOf() {
    // Built once on first use and kept for the life of the process.
    static const HandlerTableData* table = HandlerAccess::Build<T>();
    return table;
}

template <class T>
bool RegisterHandlerType() {
    return HandlerAccess::Register<T>();
}

}  // namespace detail

// Calls the handler `name` that returns R (a routine body, for instance).
// Empty when the component has no such handler or the argument does not fit
// (logged).
template <class R>
std::optional<R> CallReturningHandler(Component& target, std::string_view name, const MessageArg& arg = {}) {
    std::optional<R> out;
    const detail::HandlerTableData* table = detail::TableFor(target);
    const detail::HandlerEntry* entry = table ? table->Find(name) : nullptr;
    if (!entry || *entry->result != typeid(R)) return std::nullopt;
    if (!entry->call(target, arg, &out)) return std::nullopt;
    return out;
}

template <class R>
bool HasReturningHandler(const Component& target, std::string_view name) {
    const detail::HandlerTableData* table = detail::TableFor(target);
    const detail::HandlerEntry* entry = table ? table->Find(name) : nullptr;
    return entry && *entry->result == typeid(R);
}

}  // namespace engine

// Declares the handler table of `Type`, whose nearest base with handlers (or
// engine base) is `Base`, and opens DeclareHandlers(HandlerTable<Type>& table).
// The table is registered at program start and built on first use.
#define ENGINE_HANDLERS(Type, Base, table)                                                               \
    friend struct ::engine::detail::HandlerAccess;                                                       \
    using EngineHandlerSelf = Type;                                                                      \
    using EngineHandlerBase = Base;                                                                      \
    static inline const bool s_engineHandlersRegistered = ::engine::detail::RegisterHandlerType<Type>(); \
    void EngineHandlersNameCheck() const {                                                               \
        static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, Type>,                        \
                      "ENGINE_HANDLERS must name the class it is written in");                           \
    }                                                                                                    \
    /* only named in unevaluated lookups, which clang does not count as a use */                         \
    [[maybe_unused]] friend const Type* EngineHandlerNearest(const Type* self,                           \
                                                             ::engine::detail::HandlerNotSelf<Type>) {   \
        return self;                                                                                     \
    }                                                                                                    \
    static void DeclareHandlers([[maybe_unused]] ::engine::HandlerTable<Type>& table)
