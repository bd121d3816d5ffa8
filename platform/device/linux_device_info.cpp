/*
 * Answers device queries from the locale variables, a few small system files, uname and the
 * interface list. The free functions turn raw text or interface entries into answers without
 * touching the system, while LinuxDeviceInfo fetches the raw input through m_options and passes it
 * to them. The constructor fills in the real sources where none were given, so the methods call
 * them unchecked. Sources are read again on each query, except for the device id, which is kept
 * after the first one.
 */
#include "platform/device/linux_device_info.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <string_view>

#include "engine/core/file_read.hpp"
#include "engine/core/log.hpp"
#include "platform/device/sha256.hpp"

namespace platform {
namespace {

// Moves b and e inwards over blanks, so "\t ab \r" (six characters) ends with b = 2 and e = 4 and
// gives "ab". A text of blanks only stops at b == e and gives an empty string.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// Changes ASCII letters only, so the result does not depend on the process locale as tolower's
// would.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

// Keeps an unset variable (none) apart from one set to an empty text. The value is copied because
// later changes to the environment may invalidate getenv's pointer.
std::optional<std::string> ProcessEnv(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

// getifaddrs lists one entry per address, so an interface with both IPv4 and IPv6 appears more
// than once in the result. None means the call failed, while an empty list means it worked and
// found nothing.
std::optional<std::vector<NetInterface>> SystemInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::vector<NetInterface> out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        NetInterface n;
        n.name = a->ifa_name ? a->ifa_name : "";
        // IFF_UP alone says the interface is enabled; IFF_RUNNING adds that it is operational,
        // which an unplugged cable prevents.
        n.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        n.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        // ifa_addr may be null, and other families such as AF_PACKET also turn up; those entries
        // keep routableAddress false.
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            uint32_t addr = ntohl(in->sin_addr.s_addr);
            n.routableAddress = (addr >> 16) != 0xA9FE;  // 169.254/16 is link-local
        } else if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET6) {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            n.routableAddress = !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr);
        }
        out.push_back(std::move(n));
    }
    // The names were copied into strings above, so nothing in the result points into the freed
    // list.
    freeifaddrs(list);
    return out;
}

// A failed uname gives an empty text, which OperatingSystem() then leaves out.
std::string UnameRelease() {
    utsname u{};
    if (uname(&u) != 0) return std::string();
    return u.release;
}

}  // namespace

// One entry must meet all three conditions by itself; entries with the same name are not combined.
// This tells only that a network is attached, as no host is contacted.
NetworkReachability ReachabilityFromInterfaces(const std::vector<NetInterface>& interfaces) {
    for (const NetInterface& n : interfaces) {
        if (n.up && !n.loopback && n.routableAddress) return NetworkReachability::ViaLocalAreaNetwork;
    }
    return NetworkReachability::NotReachable;
}

// Cuts at the encoding, territory or modifier, whichever comes first: "ko_KR.UTF-8" gives "ko".
// Without a separator, end is npos and substr takes the whole name. "C.UTF-8" leaves "c", which is
// too short, and "POSIX" is too long. Three-letter codes pass here even though
// LanguageFromLocale() has no table entry for them.
std::optional<std::string> LocaleLanguageCode(std::string_view locale) {
    size_t end = locale.find_first_of("_.@");
    std::string code = Lower(locale.substr(0, end));
    if (code.size() < 2 || code.size() > 3) return std::nullopt;  // also rules out "C"
    for (char c : code) {
        if (c < 'a' || c > 'z') return std::nullopt;
    }
    return code;
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
    std::optional<std::string> code = LocaleLanguageCode(locale);
    if (!code) return SystemLanguage::Unknown;
    // Chinese is settled before the table because its script depends on the territory.
    // "zh_TW.UTF-8" has '_' at 2, so the two characters from 3 give "tw" and Traditional; plain
    // "zh" or "zh_CN" gives Simplified. For "zh_" the start equals the length, which substr
    // accepts and answers with an empty text.
    if (*code == "zh") {
        size_t us = locale.find('_');
        std::string territory = us == std::string_view::npos ? "" : Lower(locale.substr(us + 1, 2));
        return territory == "tw" || territory == "hk" || territory == "mo" ? SystemLanguage::ChineseTraditional
                                                                           : SystemLanguage::ChineseSimplified;
    }
    struct Entry {
        const char* code;
        SystemLanguage language;
    };
    // Several codes may share one language: "iw" and "in" are the older codes for Hebrew and
    // Indonesian, and Norwegian has two written forms beside the general "no". Codes must be lower
    // case, since the lookup compares them exactly with the output of LocaleLanguageCode().
    static const Entry kTable[] = {
        {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
        {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
        {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
        {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
        {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
        {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
        {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
        {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
        {"hi", SystemLanguage::Hindi},         {"hu", SystemLanguage::Hungarian},
        {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
        {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
        {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
        {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
        {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
        {"no", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
        {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
        {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
        {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
        {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
        {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
        {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
        {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
        {"vi", SystemLanguage::Vietnamese},
    };
    for (const Entry& e : kTable) {
        if (*code == e.code) return e.language;
    }
    return SystemLanguage::Unknown;
}

// Replaces empty functions only, so a test can redirect one source and keep the others real.
LinuxDeviceInfo::LinuxDeviceInfo(LinuxDeviceOptions options) : m_options(std::move(options)) {
    if (!m_options.env) m_options.env = ProcessEnv;
    if (!m_options.interfaces) m_options.interfaces = SystemInterfaces;
    if (!m_options.kernelRelease) m_options.kernelRelease = UnameRelease;
}

// The locale that decides message language: LC_ALL, then LC_MESSAGES, then
// LANG, the first one set and not empty.
std::string LinuxDeviceInfo::MessagesLocale() const {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::optional<std::string> v = m_options.env(name);
        if (v && !v->empty()) return *v;
    }
    return std::string();
}

// For a locale such as "C", or with no variable set, this gives Unknown where
// DefaultLocaleLanguage() gives none.
SystemLanguage LinuxDeviceInfo::Language() const { return LanguageFromLocale(MessagesLocale()); }

std::optional<std::string> LinuxDeviceInfo::DefaultLocaleLanguage() const {
    return LocaleLanguageCode(MessagesLocale());
}

// Without a newline, find gives npos and the whole text is the line. An empty file gives an empty
// text rather than none, so callers check for both.
std::optional<std::string> LinuxDeviceInfo::ReadFirstLine(const std::filesystem::path& relative) const {
    std::optional<std::string> text = ReadSystemFile(relative);
    if (!text) return std::nullopt;
    return Trim(std::string_view(*text).substr(0, text->find('\n')));
}

// The path must not start with '/': joining an absolute path would discard m_options.root and read
// the real system instead of the redirected one.
std::optional<std::string> LinuxDeviceInfo::ReadSystemFile(const std::filesystem::path& relative) const {
    engine::FileRead read = engine::ReadFileBounded(m_options.root / relative, kMaxSystemFileBytes);
    if (!read.Ok()) return std::nullopt;
    return std::move(read.bytes);
}

// The first call settles the id for the life of the object. An empty result is kept as well, so a
// failure warns once and is not retried.
std::string LinuxDeviceInfo::DeviceId() const {
    if (m_deviceId) return *m_deviceId;
    std::optional<std::string> machine = ReadFirstLine("etc/machine-id");
    // The D-Bus copy is tried when the main file is unreadable or its first line is blank.
    if (!machine || machine->empty()) machine = ReadFirstLine("var/lib/dbus/machine-id");
    if (!machine || machine->empty()) {
        engine::Log::Warning("device: no machine id; the device id is empty");
        m_deviceId = std::string();
    } else if (std::optional<detail::Sha256Digest> id = detail::HmacSha256(m_options.idKey, *machine)) {
        // The digest has 64 hex digits; the first 16 keep 8 of its 32 bytes. A change of idKey or
        // of this length changes the id of every device.
        m_deviceId = detail::ToHex(*id).substr(0, 16);
    } else {
        engine::Log::Warning("device: the machine id could not be hashed; the device id is empty");
        m_deviceId = std::string();
    }
    return *m_deviceId;
}

// An unreadable file and a blank product name both end as "unknown".
std::string LinuxDeviceInfo::Model() const {
    std::optional<std::string> product = ReadFirstLine("sys/class/dmi/id/product_name");
    return product && !product->empty() ? *product : std::string("unknown");
}

// Builds "Linux", the kernel release and the distribution's name, leaving out empty parts: release
// "6.1.0" and PRETTY_NAME="Foo 1" give "Linux 6.1.0 Foo 1".
std::string LinuxDeviceInfo::OperatingSystem() const {
    std::string pretty;
    for (const char* file : {"etc/os-release", "usr/lib/os-release"}) {
        const std::optional<std::string> text = ReadSystemFile(file);
        if (!text) continue;
        std::string_view rest = *text;
        while (!rest.empty()) {
            const size_t newline = rest.find('\n');
            const std::string_view line = rest.substr(0, newline);
            // Steps past the line before it is examined, so the continue below cannot loop on the
            // same line. A last line without a newline empties rest.
            rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test; the 12 below is the length of that prefix.
            if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
            std::string value = Trim(std::string_view(line).substr(12));
            // Strips one matching pair of quotes. The size check keeps a lone quote, which is its
            // own front and back, from being taken for a pair.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            pretty = value;
            break;
        }
        // The first readable file decides, even when it has no PRETTY_NAME; the second is used
        // only if the first cannot be read.
        break;
    }
    std::string out = "Linux";
    std::string release = m_options.kernelRelease();
    if (!release.empty()) out += " " + release;
    if (!pretty.empty()) out += " " + pretty;
    return out;
}

NetworkReachability LinuxDeviceInfo::InternetReachability() const {
    std::optional<std::vector<NetInterface>> list = m_options.interfaces();
    if (!list) {
        // Unknown counts as reachable: callers treat only a definite "no" as offline.
        engine::Log::Warning("device: cannot list network interfaces; reachability unknown");
        return NetworkReachability::ViaLocalAreaNetwork;
    }
    return ReachabilityFromInterfaces(*list);
}

}  // namespace platform
