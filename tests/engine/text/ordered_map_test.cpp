/*
 * Checks a map and a set that iterate in insertion order while still offering lookup by key. The
 * tests compare the full sequence of entries after each kind of change, since a wrong order or a
 * stale lookup index would not show in single lookups. Copying, moving and erasing during
 * iteration get tests of their own, because there the entries and the index can drift apart.
 */
#include "engine/text/ordered_map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using engine::OrderedMap;
using engine::OrderedSet;

// Flattens a map into a vector so that one comparison covers keys, values and order together.
template <class K, class V>
std::vector<std::pair<K, V>> Entries(const OrderedMap<K, V>& map) {
    std::vector<std::pair<K, V>> out;
    for (const auto& [k, v] : map) out.emplace_back(k, v);
    return out;
}

using IntEntries = std::vector<std::pair<int, int>>;

// Keys whose hash order differs from insertion order.
TEST(OrderedMapTest, IteratesInInsertionOrder) {
    OrderedMap<int, int> map;
    std::vector<int> keys;
    // 1009 is prime and does not divide 7919, so the 200 keys are all different, and they jump
    // around: 0, 856, 703 and so on. Sorted or hashed iteration would not reproduce that order.
    for (int i = 0; i < 200; ++i) keys.push_back((i * 7919) % 1009);
    for (int k : keys) map.Set(k, k * 2);
    EXPECT_EQ(map.Keys(), keys);
    EXPECT_EQ(map.Size(), keys.size());
}

TEST(OrderedMapTest, RemovalKeepsOrderAndNewKeysGoLast) {
    OrderedMap<int, int> map{{1, 10}, {2, 20}, {3, 30}, {4, 40}};
    EXPECT_TRUE(map.Remove(2));
    // A second removal finds nothing and says so by returning false.
    EXPECT_FALSE(map.Remove(2));
    map.Set(5, 50);
    map.Set(2, 21);  // a removed key comes back at the end
    EXPECT_EQ(Entries(map), (IntEntries{{1, 10}, {3, 30}, {4, 40}, {5, 50}, {2, 21}}));
}

TEST(OrderedMapTest, AssignmentKeepsThePlaceAndInsertDoesNotOverwrite) {
    OrderedMap<int, int> map{{1, 10}, {2, 20}};
    // Setting an existing key changes the value and leaves the entry in first place.
    map.Set(1, 11);
    // The refused insert must leave 20 in place, as the final comparison shows.
    EXPECT_FALSE(map.Insert(2, 99));
    EXPECT_TRUE(map.Insert(3, 30));
    // The subscript gives a reference to the stored value, so 11 becomes 12 in place.
    map[1] += 1;
    map[4];  // default-made, appended
    EXPECT_EQ(Entries(map), (IntEntries{{1, 12}, {2, 20}, {3, 30}, {4, 0}}));
}

TEST(OrderedMapTest, TextKeysLookUpByView) {
    OrderedMap<std::string, int> map;
    map.Set("Coins", 5);
    std::string_view key = "Coins";
    // Find returns a pointer that is null for an absent key, so this must hold before the
    // dereference below.
    ASSERT_NE(map.Find(key), nullptr);
    EXPECT_EQ(*map.Find(key), 5);
    EXPECT_EQ(map.Find("coins"), nullptr);  // exact case
    EXPECT_EQ(map.ValueOr("Gems", -1), -1);
    EXPECT_TRUE(map.Contains(std::string("Coins")));
}

TEST(OrderedMapTest, EraseWhileIterating) {
    OrderedMap<int, int> map{{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    for (auto it = map.begin(); it != map.end();) {
        // Erase returns the iterator after the removed entry. Stepping on from the erased iterator
        // itself would be invalid, so the loop advances in one of the two ways, not both.
        it = it->first % 2 == 0 ? map.Erase(it) : std::next(it);
    }
    EXPECT_EQ(Entries(map), (IntEntries{{1, 1}, {3, 3}}));
    EXPECT_FALSE(map.Contains(2));
    // The erased key has to be gone from the index as well. A leftover there would make Set update
    // a dead entry and not append a new one.
    map.Set(2, 5);
    EXPECT_EQ(Entries(map), (IntEntries{{1, 1}, {3, 3}, {2, 5}}));
}

// A copy has its own index: a copied index pointing into the original's
// entries would corrupt one when the other changes.
TEST(OrderedMapTest, CopiesAreIndependentAndMovesKeepLookups) {
    OrderedMap<std::string, int> original{{"a", 1}, {"b", 2}};
    OrderedMap<std::string, int> copy = original;
    copy.Remove("a");
    copy.Set("b", 20);
    copy.Set("c", 3);
    EXPECT_EQ(original.Keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*original.Find("b"), 2);
    EXPECT_EQ(copy.Keys(), (std::vector<std::string>{"b", "c"}));

    OrderedMap<std::string, int> assigned;
    // Gives the target an entry beforehand, so the assignment also has to drop old contents.
    assigned.Set("z", 0);
    assigned = original;
    EXPECT_EQ(assigned.Keys(), (std::vector<std::string>{"a", "b"}));
    // Clearing the source shows that the assigned map looks up its own entries.
    original.Clear();
    EXPECT_EQ(*assigned.Find("a"), 1);

    OrderedMap<std::string, int> moved = std::move(copy);
    // Lookup and removal by key still work after the move, so the index must match the entries in
    // their new owner.
    EXPECT_EQ(*moved.Find("c"), 3);
    EXPECT_TRUE(moved.Remove("b"));
    EXPECT_EQ(moved.Keys(), (std::vector<std::string>{"c"}));
}

TEST(OrderedSetTest, InsertionOrderAndRemoval) {
    OrderedSet<std::string> set{"fox", "ant", "cat"};
    // Adding a present item returns false and does not move it: "ant" stays ahead of "cat".
    EXPECT_FALSE(set.Add("ant"));
    EXPECT_TRUE(set.Remove("fox"));
    EXPECT_TRUE(set.Add("bee"));
    // An item that was removed and added again goes to the end and does not regain its first
    // place.
    EXPECT_TRUE(set.Add("fox"));
    EXPECT_EQ(set.Items(), (std::vector<std::string>{"ant", "cat", "bee", "fox"}));
    EXPECT_TRUE(set.Contains(std::string_view("bee")));

    OrderedSet<std::string> copy = set;
    copy.Remove("ant");
    EXPECT_EQ(set.Size(), 4u);
    EXPECT_EQ(copy.Items(), (std::vector<std::string>{"cat", "bee", "fox"}));
    // Same erase pattern as for the map: take the returned iterator or step forward, not both.
    for (auto it = copy.begin(); it != copy.end();) it = *it == "bee" ? copy.Erase(it) : std::next(it);
    EXPECT_EQ(copy.Items(), (std::vector<std::string>{"cat", "fox"}));
}

}  // namespace
