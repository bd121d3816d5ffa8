/*
 * Finds handlers by name and runs them on components. Each type registers a function that yields
 * its table, and TableFor picks the table for a component's dynamic type and remembers the choice
 * until another type registers. Find then searches that table and its parents. SendMessage and
 * BroadcastMessage first collect handles to the components that have the handler; Deliver then
 * checks each handle again just before its call, because an earlier handler may have destroyed or
 * deactivated a later receiver.
 */
#include "engine/message/message.hpp"

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/core/transform.hpp"

namespace engine {

// ---- MessageArg --------------------------------------------------------------

int MessageArg::Int() const {
    // get_if gives null when another alternative is held, so a mismatch ends in a zero value and
    // not in an exception.
    const int* v = std::get_if<int>(&m_value);
    return v ? *v : 0;
}

float MessageArg::Float() const {
    const float* v = std::get_if<float>(&m_value);
    return v ? *v : 0.0f;
}

const std::string& MessageArg::Text() const {
    // Never freed, so the returned reference stays valid even while static objects are being
    // destroyed.
    static const std::string* const kEmpty = new std::string();
    const std::string* v = std::get_if<std::string>(&m_value);
    return v ? *v : *kEmpty;
}

Ref<Object> MessageArg::ObjectRef() const {
    const Ref<Object>* v = std::get_if<Ref<Object>>(&m_value);
    return v ? *v : Ref<Object>();
}

const std::type_info* MessageArg::EnumType() const {
    const EnumArg* v = std::get_if<EnumArg>(&m_value);
    return v ? v->type : nullptr;
}

int64_t MessageArg::EnumValue() const {
    const EnumArg* v = std::get_if<EnumArg>(&m_value);
    return v ? v->value : 0;
}

std::string MessageArg::TypeName() const {
    // Kind() is a cast of the variant's index, so the enumerators and the variant's alternatives
    // must keep the same order.
    switch (Kind()) {
        case MessageArgKind::None: return "none";
        case MessageArgKind::Int: return "int";
        case MessageArgKind::Float: return "float";
        case MessageArgKind::Text: return "text";
        case MessageArgKind::Object: return "object";
        case MessageArgKind::Enum: return "enum " + detail::DemangledName(*EnumType());
    }
    return "none";
}

// ---- Tables and the type registry ------------------------------------------------

namespace detail {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    // A failed demangling falls back to the raw name: "4Door" normally becomes "Door", but would
    // be returned as it is.
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void LogBadArgument(const std::string& typeName, std::string_view handler, std::string_view expected,
                    const MessageArg& got) {
    Log::Error(typeName + "." + std::string(handler) + " takes " + std::string(expected) + ", got " + got.TypeName() +
               "; not called");
}

const HandlerEntry* HandlerTableData::FindOwn(std::string_view name) const {
    // Binary search for the first entry not less than the name. That may be a different name or
    // the end, so both are checked before the entry is used.
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                               [](const HandlerEntry& e, std::string_view n) { return e.name < n; });
    return it != m_entries.end() && it->name == name ? &*it : nullptr;
}

const HandlerEntry* HandlerTableData::Find(std::string_view name) const {
    // The nearest table with the name wins, whatever the handler returns; this is how a derived
    // entry hides a base one.
    for (const HandlerTableData* t = this; t; t = t->Parent()) {
        if (const HandlerEntry* e = t->FindOwn(name)) return e;
    }
    return nullptr;
}

void HandlerTableData::AddEntry(HandlerEntry entry) {
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), entry.name,
                               [](const HandlerEntry& e, const std::string& n) { return e.name < n; });
    if (it != m_entries.end() && it->name == entry.name) {
        Log::Error(m_typeName + " declares the handler '" + entry.name + "' twice; the first one is kept");
        return;
    }
    // Inserting at the lower bound keeps the order FindOwn relies on. It also moves entries, so a
    // table has to be complete before pointers into it are handed out.
    m_entries.insert(it, std::move(entry));
}

namespace {

struct RegisteredType {
    const std::type_info* type;
    // A function and not a finished table, so that registering a type does not build its table.
    const HandlerTableData* (*table)();
    bool (*isA)(const Component&);
};

// Process-wide type metadata (not engine objects); deliberately never freed,
// so it stays valid through static destruction.
struct Registry {
    std::vector<RegisteredType> types;  // registration order
    std::unordered_map<std::type_index, size_t> byType;
    std::unordered_map<std::type_index, const HandlerTableData*> resolved;  // null: no table
};

Registry& TheRegistry() {
    // Created on first use because registrations run during static initialization, whose order
    // across source files is not fixed.
    static Registry* const registry = new Registry();
    return *registry;
}

int Depth(const HandlerTableData* table) {
    int depth = 0;
    for (; table; table = table->Parent()) ++depth;
    return depth;
}

}  // namespace

void RegisterHandlerTable(const std::type_info& type, const HandlerTableData* (*table)(),
                          bool (*isA)(const Component&)) {
    Registry& r = TheRegistry();
    if (r.byType.count(std::type_index(type))) return;  // the header is seen by many files
    // The size before the push is the index the new type is about to get.
    r.byType.emplace(std::type_index(type), r.types.size());
    r.types.push_back({&type, table, isA});
    // The new type may be a nearer ancestor for a class resolved earlier, so remembered answers
    // can no longer be relied on.
    r.resolved.clear();
}

const HandlerTableData* TableFor(const Component& target) {
    Registry& r = TheRegistry();
    const std::type_index key(typeid(target));
    if (auto it = r.resolved.find(key); it != r.resolved.end()) return it->second;

    const HandlerTableData* found = nullptr;
    if (auto it = r.byType.find(key); it != r.byType.end()) {
        found = r.types[it->second].table();
    } else {
        // A class without its own table: use its nearest registered ancestor.
        int bestDepth = 0;
        for (const RegisteredType& t : r.types) {
            if (!t.isA(target)) continue;
            const HandlerTableData* table = t.table();
            const int depth = Depth(table);
            // The longest parent chain marks the most derived ancestor: with A at depth 1 and B
            // over A at depth 2, an object of a class derived from B gets B's table. Equal depths
            // go to the smaller type name, so the result does not depend on registration order.
            if (!found || depth > bestDepth || (depth == bestDepth && table->TypeName() < found->TypeName())) {
                found = table;
                bestDepth = depth;
            }
        }
    }
    // Null is remembered too, which spares types without a table a new scan at each call.
    r.resolved.emplace(key, found);
    return found;
}

}  // namespace detail

// ---- Calls ------------------------------------------------------------------------

namespace {

const detail::HandlerEntry* PlainEntry(const Component& target, std::string_view name) {
    const detail::HandlerTableData* table = detail::TableFor(target);
    const detail::HandlerEntry* entry = table ? table->Find(name) : nullptr;
    // Find stops at the first match, so a derived handler that returns a value hides a plain base
    // handler and gives null here.
    return entry && *entry->result == typeid(void) ? entry : nullptr;
}

void CollectReceivers(GameObject& object, std::string_view name, std::vector<Ref<Component>>& out) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* c = object.ComponentAt(i);
        if (c && PlainEntry(*c, name)) out.emplace_back(c);
    }
}

void CollectTree(GameObject& object, std::string_view name, std::vector<Ref<Component>>& out) {
    // Stops the descent as well, so nothing below an inactive object is visited.
    if (!object.ActiveInHierarchy()) return;
    CollectReceivers(object, name, out);
    Transform& t = object.transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) CollectTree(t.GetChild(i)->gameObject(), name, out);
}

// Calls each receiver still alive and on an active object.
bool Deliver(const std::vector<Ref<Component>>& receivers, std::string_view name, const MessageArg& arg) {
    bool ran = false;
    for (const Ref<Component>& ref : receivers) {
        Component* c = ref.Get();
        if (!c || !c->gameObject().ActiveInHierarchy()) continue;
        const detail::HandlerEntry* entry = PlainEntry(*c, name);
        // A receiver that rejects the argument does not stop the others; it just does not count as
        // having run.
        if (entry && entry->call(*c, arg, nullptr)) ran = true;
    }
    return ran;
}

}  // namespace

bool SendMessage(GameObject& target, std::string_view name, const MessageArg& arg) {
    if (!target.ActiveInHierarchy()) return false;
    std::vector<Ref<Component>> receivers;
    // Collected before the first call, so handlers that add or remove components do not disturb
    // the walk over the object.
    CollectReceivers(target, name, receivers);
    return Deliver(receivers, name, arg);
}

void BroadcastMessage(GameObject& root, std::string_view name, const MessageArg& arg) {
    std::vector<Ref<Component>> receivers;
    CollectTree(root, name, receivers);
    Deliver(receivers, name, arg);
}

bool CallHandler(Component& target, std::string_view name, const MessageArg& arg) {
    // Unlike SendMessage, this does not look at whether the object is active.
    const detail::HandlerEntry* entry = PlainEntry(target, name);
    return entry && entry->call(target, arg, nullptr);
}

bool HasHandler(const Component& target, std::string_view name) { return PlainEntry(target, name) != nullptr; }

std::string HandlerTypeName(const Component& target) { return detail::DemangledName(typeid(target)); }

}  // namespace engine
