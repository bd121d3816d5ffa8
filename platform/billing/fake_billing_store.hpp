#pragma once
// What the fake store "remembers" on its servers: the purchases not yet
// consumed, kept in "<directory>/billing_store.json" so they survive a
// restart or a kill. Every change is written to a temporary file, synced
// and renamed over the old one, so a kill at any moment leaves the old or
// the new list, never a mix.
//
// A file that cannot be read as a store is logged, kept aside as
// "billing_store.json.bad" (".bad.1", ... if taken; never overwritten) and
// the store starts empty. If it cannot be kept aside, or cannot be read at
// all, the store refuses every write, so what the player owns is not
// overwritten. A folder, FIFO or device in place of the file, or a file over
// kMaxFileBytes, is never read (so it cannot block or exhaust the start-up)
// and is kept aside the same way. Log lines never carry tokens, signatures
// or receipts.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/billing/billing.hpp"

namespace platform {

class FakeBillingStore {
public:
    struct Contents {
        uint64_t nextSequence = 1;  // numbers new orders; never reused
        std::vector<Purchase> purchases;
    };

    // Far above any real list of unconsumed purchases.
    static constexpr size_t kMaxFileBytes = 4u << 20;

    explicit FakeBillingStore(std::filesystem::path directory);

    const Contents& Get() const { return m_contents; }
    // Writes `contents` and takes it on; false (nothing changed, an error
    // line logged) when it could not be written.
    bool Replace(Contents contents);
    bool Writable() const { return m_writable; }
    const std::filesystem::path& File() const { return m_file; }

    // Runs after the temporary file is written and synced, before the
    // rename (tests stop the process there).
    void SetWriteHookForTest(std::function<void()> hook) { m_writeHook = std::move(hook); }

private:
    void Load();
    void SetAside(const std::string& reason);
    bool Write(const Contents& contents, std::string* why);

    std::filesystem::path m_file;
    Contents m_contents;
    bool m_writable = true;
    std::function<void()> m_writeHook;
};

// The store file's text for `contents`, and back. Parsing fails (with the
// reason, never a token) on anything but a complete, well-typed store.
std::string BillingStoreToJson(const FakeBillingStore::Contents& contents);
bool BillingStoreFromJson(std::string_view text, FakeBillingStore::Contents* contents, std::string* why);

}  // namespace platform
