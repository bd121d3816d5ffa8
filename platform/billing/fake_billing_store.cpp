/*
 * Keeps a purchase list in memory and mirrors it in one JSON file. The constructor loads the file
 * once; after that Get serves the copy in memory, and Replace writes a whole new list to disk
 * before memory takes it on. m_writable links the two halves: loading clears it when the old file
 * must stay where it is, nothing sets it again, and Replace then refuses before it touches the
 * disk. The JSON functions keep no state, so they can be used without a store.
 */
#include "platform/billing/fake_billing_store.hpp"

#include <cstdio>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/durable_file.hpp"
#include "engine/core/file_read.hpp"
#include "engine/core/log.hpp"
#include "engine/json/json.hpp"

namespace platform {
namespace {

using Json = nlohmann::ordered_json;
constexpr int kVersion = 1;

const char* StateText(PurchaseState state) { return PurchaseStateName(state); }

// Compares against the same PurchaseStateName the writer uses, so both directions share one
// spelling. A state missing from this list would be written but refused on the next load. `state`
// is left alone when nothing matches.
bool StateFromText(const std::string& text, PurchaseState* state) {
    for (PurchaseState s : {PurchaseState::Unspecified, PurchaseState::Purchased, PurchaseState::Pending}) {
        if (text == PurchaseStateName(s)) {
            *state = s;
            return true;
        }
    }
    return false;
}

// A missing key and a value of another type both give false and leave `out` as it was.
bool TextField(const Json& object, const char* key, std::string* out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    *out = it->get<std::string>();
    return true;
}

bool PathTaken(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as taken. A lookup that
    // fails for another reason does not report not_found either, so a doubtful name is also
    // treated as taken.
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string& suffix) {
    std::filesystem::path out = path;
    // += appends to the file name itself, where / would start a new path component:
    // "billing_store.json" becomes "billing_store.json.bad".
    out += suffix;
    return out;
}

}  // namespace

std::string BillingStoreToJson(const FakeBillingStore::Contents& contents) {
    Json purchases = Json::array();
    for (const Purchase& p : contents.purchases) {
        purchases.push_back(Json{{"orderId", p.orderId},
                                 {"sku", p.sku},
                                 {"state", StateText(p.state)},
                                 {"purchaseTimeMs", p.purchaseTimeMs},
                                 {"token", p.token},
                                 {"signature", p.signature},
                                 {"receipt", p.receipt}});
    }
    Json root{{"version", kVersion}, {"nextSequence", contents.nextSequence}, {"purchases", std::move(purchases)}};
    // With the replace handler, bytes that are not valid UTF-8 become the replacement character;
    // the default handler would throw out of Replace.
    return root.dump(1, '\t', false, Json::error_handler_t::replace) + "\n";
}

bool BillingStoreFromJson(std::string_view text, FakeBillingStore::Contents* contents, std::string* why) {
    Json root;
    engine::JsonLimits limits;
    limits.maxBytes = FakeBillingStore::kMaxFileBytes;
    limits.quoteText = false;  // the text holds purchase tokens
    limits.logErrors = false;  // the caller's line says it
    if (const engine::JsonStatus parsed = engine::ParseJson(text, root, "billing store", limits); !parsed) {
        *why = "not valid JSON (" + parsed.error + ")";
        return false;
    }
    if (!root.is_object()) {
        *why = "not a JSON object";
        return false;
    }
    auto version = root.find("version");
    // The type is tested before get, and a float such as 1.0 is refused. A file with another
    // version number is refused whole, so raising kVersion needs a way to read the old layout.
    if (version == root.end() || !version->is_number_integer() || version->get<int64_t>() != kVersion) {
        *why = "no version " + std::to_string(kVersion);
        return false;
    }
    // Everything is read into a local first, so a failure halfway leaves the caller's `contents`
    // untouched.
    FakeBillingStore::Contents read;
    auto next = root.find("nextSequence");
    // The parser stores non-negative integers as unsigned, so -1 and 1.5 fail the type test. Zero
    // is refused separately because numbering starts at 1.
    if (next == root.end() || !next->is_number_unsigned() || next->get<uint64_t>() == 0) {
        *why = "no valid nextSequence";
        return false;
    }
    read.nextSequence = next->get<uint64_t>();
    auto list = root.find("purchases");
    if (list == root.end() || !list->is_array()) {
        *why = "no purchases list";
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        Purchase p;
        std::string state;
        auto time = entry.is_object() ? entry.find("purchaseTimeMs") : entry.end();
        // The order matters: entry must be an object before its fields are looked up, and `time`
        // must not be the end before it is dereferenced. One bad entry refuses the whole list,
        // which keeps a purchase from silently disappearing.
        bool ok = entry.is_object() && TextField(entry, "orderId", &p.orderId) && TextField(entry, "sku", &p.sku) &&
                  TextField(entry, "state", &state) && StateFromText(state, &p.state) && time != entry.end() &&
                  time->is_number_integer() && TextField(entry, "token", &p.token) &&
                  TextField(entry, "signature", &p.signature) && TextField(entry, "receipt", &p.receipt);
        if (!ok) {
            *why = "purchase " + std::to_string(i) + " is incomplete or badly typed";
            return false;
        }
        p.purchaseTimeMs = time->get<int64_t>();
        read.purchases.push_back(std::move(p));
    }
    *contents = std::move(read);
    return true;
}

FakeBillingStore::FakeBillingStore(std::filesystem::path directory)
    : m_file(std::move(directory) / "billing_store.json") {
    Load();
}

// Ends in one of three states: the file's list, an empty writable store, or an empty store that
// refuses writes.
void FakeBillingStore::Load() {
    engine::FileRead read = engine::ReadFileBounded(m_file, kMaxFileBytes);
    switch (read.status) {
        // The defaults stand: no purchases, next number 1, writable. The first Replace creates the
        // file.
        case engine::FileReadStatus::Missing: return;
        case engine::FileReadStatus::Read: break;
        case engine::FileReadStatus::NotAFile:
        case engine::FileReadStatus::TooLarge:
            // Nothing a store could have written: set it aside like a broken file.
            SetAside(read.Problem());
            return;
        case engine::FileReadStatus::Failed:
            // The file may be perfectly good but unreadable just now, so it is neither renamed nor
            // replaced. Writing an empty list over it would lose the purchases.
            m_writable = false;
            engine::Log::Error("billing store: " + m_file.string() + " " + read.Problem() +
                               "; it will not be written, so nothing in it is lost");
            return;
    }
    std::string why;
    if (!BillingStoreFromJson(read.bytes, &m_contents, &why)) SetAside(why);
}

void FakeBillingStore::SetAside(const std::string& reason) {
    // Whatever the load left behind is dropped, so memory is empty whether or not the rename
    // works.
    m_contents = Contents();
    std::filesystem::path aside = WithSuffix(m_file, ".bad");
    // Tries ".bad", then ".bad.1" up to ".bad.99". With ".bad" and ".bad.1" taken, n = 2 gives
    // ".bad.2" and the loop stops there.
    for (int n = 1; PathTaken(aside) && n < 100; ++n) aside = WithSuffix(m_file, ".bad." + std::to_string(n));
    // The name is tested again because the loop can also end with ".bad.99" taken, and rename
    // would replace an existing file. On success m_writable stays true, since the original name is
    // free again.
    if (!PathTaken(aside) && ::rename(m_file.c_str(), aside.c_str()) == 0) {
        engine::Log::Error("billing store: " + m_file.string() + " is broken (" + reason + "); kept as " +
                           aside.string() + ", starting empty");
        return;
    }
    m_writable = false;
    engine::Log::Error("billing store: " + m_file.string() + " is broken (" + reason +
                       ") and cannot be kept aside; it will not be written");
}

// Takes the whole new list, not a change to the old one. Memory is updated only after Write
// succeeds, so Get does not show a list that failed to reach the disk.
bool FakeBillingStore::Replace(Contents contents) {
    std::string why;
    if (!m_writable) {
        why = "it was broken or unreadable at start";
    } else if (Write(contents, &why)) {
        m_contents = std::move(contents);
        return true;
    }
    engine::Log::Error("billing store: cannot write " + m_file.string() + ": " + why);
    return false;
}

bool FakeBillingStore::Write(const Contents& contents, std::string* why) {
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(m_file.parent_path(), ec);
    if (ec) {
        *why = "creating the folder: " + ec.message();
        return false;
    }
    const std::string text = BillingStoreToJson(contents);
    engine::DurableWriteOptions options;
    // Only the owner may read or write the file, as it holds tokens and signatures.
    options.mode = 0600;
    options.stepHook = [this](engine::DurableWriteStep step) {
        if (step == engine::DurableWriteStep::TempWritten && m_writeHook) m_writeHook();
    };
    // A write can report failure after the rename, with fileReplaced set. That counts as success:
    // a restart would read the new list, so memory must take it on too.
    engine::DurableWriteProblem problem;
    // The folder sync is best effort here: the new file is already in place.
    if (engine::WriteFileDurably(m_file, text, &problem, options) || problem.fileReplaced) return true;
    *why = problem.Text();
    return false;
}

}  // namespace platform
