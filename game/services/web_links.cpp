/*
 * Keeps one address per link for each world and passes it to the platform opener after a check. A
 * WebLink value is the index into both the built-in table and the stored addresses, so the table
 * rows must stay in enum order. Configure stores addresses by name, Address fills an empty one
 * from the table, and Open sends the result to OpenAddress. Addresses are therefore checked when
 * opened, not when configured.
 */
#include "game/services/web_links.hpp"

#include <array>

#include "engine/core/log.hpp"
#include "engine/core/world_local.hpp"
#include "platform/url/url_opener.hpp"

namespace game {

namespace {

// The link must equal the row's position: Configure stores by this field, while Name and Address
// pick the row by the enum value. The views point at string literals, which last as long as the
// program.
struct LinkRow {
    WebLink link;
    std::string_view name;
    std::string_view address;
};

// Built-in addresses: placeholders until a build configures real ones.
constexpr std::array<LinkRow, 7> kLinks{{
    {WebLink::PrivacyPolicy, "privacy_policy", "https://example.org/privacy-policy"},
    {WebLink::DeveloperPage, "developer_page", "https://example.org/developer"},
    {WebLink::Forum, "forum", "https://example.org/forum"},
    {WebLink::RefundInfo, "refund_info", "https://example.org/refund-info"},
    {WebLink::VideoChannel, "video_channel", "https://example.org/pelmo-channel"},
    {WebLink::CrossPromotion, "cross_promotion", "https://example.org/more-from-us"},
    {WebLink::StorePage, "store_page", "https://example.org/pelmo-dash"},
}};

// An empty address means that none is set yet. The array takes its size from the table, so a new
// enum value without a row would index past the end of both.
struct State {
    std::array<std::string, kLinks.size()> addresses;
    std::shared_ptr<platform::UrlOpener> opener;
};

constinit engine::WorldLocal<State> s_state{};

size_t IndexOf(WebLink link) { return static_cast<size_t>(link); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Web pages only: the platform opener also takes mail and store links,
// which no configured page may turn into.
bool IsWebAddress(std::string_view address, std::string& why) {
    size_t hostStart = 0;
    if (StartsWithNoCase(address, "https://")) {
        hostStart = 8;
    } else if (StartsWithNoCase(address, "http://")) {
        hostStart = 7;
    } else {
        why = "not an http or https address";
        return false;
    }
    if (hostStart >= address.size() || address[hostStart] == '/') {
        why = "no host";
        return false;
    }
    if (!platform::IsOpenableUrl(address, &why)) return false;
    return true;
}

}  // namespace

std::string_view WebLinks::Name(WebLink link) { return kLinks[IndexOf(link)].name; }

std::map<std::string, std::string> WebLinks::Defaults() {
    std::map<std::string, std::string> out;
    for (const LinkRow& row : kLinks) out.emplace(row.name, row.address);
    return out;
}

void WebLinks::Configure(const std::map<std::string, std::string>& urls) {
    for (const auto& [name, address] : urls) {
        bool known = false;
        for (const LinkRow& row : kLinks) {
            if (row.name != name) continue;
            // Storing an empty address brings the built-in one back at the next read.
            s_state->addresses[IndexOf(row.link)] = address;
            known = true;
        }
        if (!known) engine::Log::Warning("links: no link is named " + name + "; ignored");
    }
}

const std::string& WebLinks::Address(WebLink link) {
    std::string& address = s_state->addresses[IndexOf(link)];
    if (address.empty()) address = kLinks[IndexOf(link)].address;
    // Refers to the stored string itself, so a later Configure changes what the caller sees; copy
    // it to keep the value.
    return address;
}

void WebLinks::SetOpener(std::shared_ptr<platform::UrlOpener> opener) { s_state->opener = std::move(opener); }

bool WebLinks::Open(WebLink link) { return OpenAddress(Address(link)); }

bool WebLinks::OpenAddress(std::string_view address) {
    std::string why;
    if (!IsWebAddress(address, why)) {
        engine::Log::Error("links: refused a link (" + why + ")");
        return false;
    }
    // Copied: the opener may be replaced while it runs.
    const std::shared_ptr<platform::UrlOpener> opener = s_state->opener;
    // Comes after the address check, so a bad address is reported as refused even when no opener
    // is set.
    if (!opener) {
        engine::Log::Warning("links: no link opener; " + std::string(address) + " is not opened");
        return false;
    }
    return opener->Open(address);
}

}  // namespace game
