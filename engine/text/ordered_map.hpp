#pragma once
// Insertion-ordered map and set: iteration follows the order keys were first
// added, as a .NET Dictionary or HashSet does while nothing is removed.
//
// After a removal .NET would reuse the freed slot for the next new key; these
// types keep the remaining keys in their order and always append new keys at
// the end. Assigning to an existing key keeps its place.
//
// Lookups are hashed; iteration never depends on the hash order. References
// to elements stay valid until that element is removed. Text keys can be
// looked up with a std::string_view without building a string.

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace ordered_detail {

template <class K>
using LookupKey = std::conditional_t<std::is_same_v<K, std::string>, std::string_view, const K&>;

// What the index holds: text keys are views of the key in the entry's own
// node (nodes never move), so each key is stored once.
template <class K>
using IndexKey = std::conditional_t<std::is_same_v<K, std::string>, std::string_view, K>;

}  // namespace ordered_detail

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<const K, V>;
    using iterator = typename std::list<value_type>::iterator;
    using const_iterator = typename std::list<value_type>::const_iterator;
    using Lookup = ordered_detail::LookupKey<K>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& e : entries) Set(e.first, e.second);
    }
    OrderedMap(const OrderedMap& other) { CopyFrom(other); }
    OrderedMap& operator=(const OrderedMap& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    // Moving a std::list keeps its iterators valid, so the index moves as is.
    OrderedMap(OrderedMap&&) noexcept = default;
    OrderedMap& operator=(OrderedMap&&) noexcept = default;

    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    void Clear() {
        m_index.clear();
        m_entries.clear();
    }

    bool Contains(Lookup key) const { return m_index.find(key) != m_index.end(); }
    V* Find(Lookup key) {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &it->second->second;
    }
    const V* Find(Lookup key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &it->second->second;
    }
    // A copy of the value, or `fallback` when the key is missing.
    V ValueOr(Lookup key, V fallback) const {
        const V* v = Find(key);
        return v ? *v : std::move(fallback);
    }

    // Adds the key at the end; false (and no change) when it already exists.
    bool Insert(K key, V value) {
        if (Contains(key)) return false;
        Append(std::move(key), std::move(value));
        return true;
    }
    // Adds at the end, or replaces the value in place.
    void Set(K key, V value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
            return;
        }
        Append(std::move(key), std::move(value));
    }
    // The value, added default-made at the end when missing.
    V& operator[](const K& key) {
        if (V* existing = Find(key)) return *existing;
        return Append(key, V{})->second;
    }
    bool Remove(Lookup key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return false;
        m_entries.erase(it->second);
        m_index.erase(it);
        return true;
    }
    // Removes the entry at `position` and returns the one after it.
    iterator Erase(const_iterator position) {
        m_index.erase(m_index.find(position->first));
        return m_entries.erase(position);
    }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        keys.reserve(m_entries.size());
        for (const auto& e : m_entries) keys.push_back(e.first);
        return keys;
    }

    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

private:
    iterator Append(K key, V value) {
        m_entries.emplace_back(std::move(key), std::move(value));
        auto last = std::prev(m_entries.end());
        m_index.emplace(last->first, last);
        return last;
    }
    void CopyFrom(const OrderedMap& other) {
        for (const auto& e : other.m_entries) Append(e.first, e.second);
    }

    std::list<value_type> m_entries;
    std::unordered_map<ordered_detail::IndexKey<K>, iterator> m_index;
};

template <class T>
class OrderedSet {
public:
    using value_type = T;
    using const_iterator = typename std::list<T>::const_iterator;
    using iterator = const_iterator;  // elements are keys: never changed in place
    using Lookup = ordered_detail::LookupKey<T>;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> items) {
        for (const auto& item : items) Add(item);
    }
    OrderedSet(const OrderedSet& other) { CopyFrom(other); }
    OrderedSet& operator=(const OrderedSet& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    OrderedSet(OrderedSet&&) noexcept = default;
    OrderedSet& operator=(OrderedSet&&) noexcept = default;

    size_t Size() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    void Clear() {
        m_index.clear();
        m_items.clear();
    }

    bool Contains(Lookup item) const { return m_index.find(item) != m_index.end(); }
    // Adds at the end; false when already present.
    bool Add(T item) {
        if (Contains(item)) return false;
        m_items.push_back(std::move(item));
        auto last = std::prev(m_items.end());
        m_index.emplace(*last, last);
        return true;
    }
    bool Remove(Lookup item) {
        auto it = m_index.find(item);
        if (it == m_index.end()) return false;
        m_items.erase(it->second);
        m_index.erase(it);
        return true;
    }
    iterator Erase(const_iterator position) {
        m_index.erase(m_index.find(*position));
        return m_items.erase(position);
    }

    std::vector<T> Items() const { return std::vector<T>(m_items.begin(), m_items.end()); }

    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

private:
    void CopyFrom(const OrderedSet& other) {
        for (const auto& item : other.m_items) Add(item);
    }

    std::list<T> m_items;
    std::unordered_map<ordered_detail::IndexKey<T>, const_iterator> m_index;
};

}  // namespace engine
