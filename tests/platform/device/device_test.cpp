/*
 * Checks what the program learns about its device: language, country, device id, model, system
 * name and network. LinuxDeviceInfo takes its sources from LinuxDeviceOptions, so the tests hand
 * it a temporary folder as file system root, an environment map, a kernel release and an interface
 * list, and the machine running them does not matter. Locale and interface rules are also tested
 * directly through tables. The hash functions get known answers of their own, because the device
 * id is cut from an HMAC.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device_info.hpp"
#include "platform/device/fake_device_info.hpp"
#include "platform/device/linux_device_info.hpp"
#include "platform/device/sha256.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/world_fixture.hpp"

namespace fs = std::filesystem;
using platform::FakeDeviceInfo;
using platform::LinuxDeviceInfo;
using platform::LinuxDeviceOptions;
using platform::NetInterface;
using platform::NetworkReachability;
using platform::SystemLanguage;

namespace {

class DeviceTest : public testing_support::WorldTest {
protected:
    testing_support::TempDir m_temp{"device-test"};
    void SetUp() override {
        WorldTest::SetUp();
        root = m_temp.Path();
    }
    // The path must be relative: joining an absolute path with the root would drop the root and
    // write to the real file system.
    void WriteFile(const std::string& relative, const std::string& content) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << content;
    }
    // Gives a device with no files, no interfaces and just the variables passed in; tests change
    // single fields afterwards.
    LinuxDeviceOptions Options(std::map<std::string, std::string> env = {}) {
        LinuxDeviceOptions o;
        o.root = root;
        // The map is captured by value because the returned options outlive the argument. A name
        // not in the map gives nullopt, which is distinct from a variable set to an empty text.
        o.env = [env](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        o.kernelRelease = [] { return std::string("6.1.0-test"); };
        // An empty list means that there are no interfaces; nullopt would mean that they could not
        // be listed, which gives another answer.
        o.interfaces = [] { return std::optional<std::vector<NetInterface>>(std::vector<NetInterface>{}); };
        return o;
    }
    fs::path root;
};

TEST_F(DeviceTest, TheFakeGivesTheAwkwardAnswersTestsNeed) {
    FakeDeviceInfo device;
    device.SetLanguage(SystemLanguage::Korean);
    device.SetDefaultLocaleLanguage(std::nullopt);  // the locale call fails
    device.SetNetworkCountryCode("");               // no SIM card
    device.SetDeviceId("abc");                      // shorter than callers like
    device.SetInternetReachability(NetworkReachability::NotReachable);

    EXPECT_EQ(device.Language(), SystemLanguage::Korean);
    EXPECT_EQ(device.DefaultLocaleLanguage(), std::nullopt);
    EXPECT_EQ(device.NetworkCountryCode(), "");
    EXPECT_EQ(device.DeviceId(), "abc");
    EXPECT_EQ(device.InternetReachability(), NetworkReachability::NotReachable);
    // Read on every call: a change shows at once.
    device.SetInternetReachability(NetworkReachability::ViaCarrierData);
    EXPECT_EQ(device.InternetReachability(), NetworkReachability::ViaCarrierData);
    // Getter calls are recorded in order, repeats included, while setters are not. A getter call
    // added above must be added to this list too.
    EXPECT_EQ(device.Calls(),
              (std::vector<std::string>{"Language()", "DefaultLocaleLanguage()", "NetworkCountryCode()", "DeviceId()",
                                        "InternetReachability()", "InternetReachability()"}));
}

TEST_F(DeviceTest, LocaleNamesTable) {
    struct Case {
        const char* locale;
        SystemLanguage language;
        std::optional<std::string> code;
    };
    // The two results are independent. The code is the lower-cased part before '_', '.' or '@',
    // while Chinese also needs the region: TW and HK give traditional, CN or none simplified, all
    // with code "zh". "fil" has a code but no language value. C, POSIX and a name with a digit in
    // the language part give neither.
    const Case cases[] = {
        {"ko_KR.UTF-8", SystemLanguage::Korean, "ko"},
        {"en_US", SystemLanguage::English, "en"},
        {"KO_kr", SystemLanguage::Korean, "ko"},
        {"de_DE@euro", SystemLanguage::German, "de"},
        {"ja", SystemLanguage::Japanese, "ja"},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified, "zh"},
        {"zh_TW", SystemLanguage::ChineseTraditional, "zh"},
        {"zh_HK.UTF-8", SystemLanguage::ChineseTraditional, "zh"},
        {"zh", SystemLanguage::ChineseSimplified, "zh"},
        {"pt_BR", SystemLanguage::Portuguese, "pt"},
        {"nb_NO", SystemLanguage::Norwegian, "nb"},
        {"fil_PH", SystemLanguage::Unknown, "fil"},
        {"C", SystemLanguage::Unknown, std::nullopt},
        {"C.UTF-8", SystemLanguage::Unknown, std::nullopt},
        {"POSIX", SystemLanguage::Unknown, std::nullopt},
        {"", SystemLanguage::Unknown, std::nullopt},
        {"e1_US", SystemLanguage::Unknown, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::LanguageFromLocale(c.locale), c.language) << c.locale;
        EXPECT_EQ(platform::LocaleLanguageCode(c.locale), c.code) << c.locale;
    }
}

TEST_F(DeviceTest, TheMessagesLocaleComesFromLcAllThenLcMessagesThenLang) {
    struct Case {
        std::map<std::string, std::string> env;
        SystemLanguage language;
        std::optional<std::string> code;
    };
    // An LC_ALL that is set but empty counts as unset, so the fourth row falls through to LANG.
    const Case cases[] = {
        {{{"LANG", "ko_KR.UTF-8"}}, SystemLanguage::Korean, "ko"},
        {{{"LANG", "ko_KR.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, SystemLanguage::French, "fr"},
        {{{"LANG", "ko_KR"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ja_JP"}}, SystemLanguage::Japanese, "ja"},
        {{{"LANG", "ko_KR"}, {"LC_ALL", ""}}, SystemLanguage::Korean, "ko"},
        {{}, SystemLanguage::Unknown, std::nullopt},
        {{{"LANG", "C.UTF-8"}}, SystemLanguage::Unknown, std::nullopt},
    };
    for (const Case& c : cases) {
        LinuxDeviceInfo device(Options(c.env));
        EXPECT_EQ(device.Language(), c.language);
        EXPECT_EQ(device.DefaultLocaleLanguage(), c.code);
        // The region in a locale is not taken for the country: ko_KR still gives no code.
        EXPECT_EQ(device.NetworkCountryCode(), "");
    }
    LinuxDeviceOptions set = Options({});
    set.countryCode = "de";
    EXPECT_EQ(LinuxDeviceInfo(set).NetworkCountryCode(), "de") << "the setting stands in for the network";
}

TEST_F(DeviceTest, TheDeviceIdIsAKeyedHashOfTheMachineIdNeverTheIdItself) {
    const std::string machine = "4c4c4544004a3510804cb4c04f594d32";
    // The file ends in a newline but the hash expected below is taken without it, so the id
    // depends on the text being trimmed.
    WriteFile("etc/machine-id", machine + "\n");
    LinuxDeviceInfo device(Options());
    std::string id = device.DeviceId();
    // Sixteen hex digits are the first 8 of the digest's 32 bytes.
    ASSERT_EQ(id.size(), 16u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(machine.find(id), std::string::npos);
    // Works the id out again, with "device-id" as the key used when idKey is left alone. Changing
    // that default would give every device a new id.
    EXPECT_EQ(id, platform::detail::ToHex(platform::detail::HmacSha256("device-id", machine).value()).substr(0, 16));
    EXPECT_EQ(LinuxDeviceInfo(Options()).DeviceId(), id);  // stable

    LinuxDeviceOptions other = Options();
    // The same machine under another key gets a different id.
    other.idKey = "another-app";
    EXPECT_NE(LinuxDeviceInfo(other).DeviceId(), id);
}

TEST_F(DeviceTest, TheDeviceIdFallsBackToDbusAndIsEmptyWithoutAnyMachineId) {
    WriteFile("var/lib/dbus/machine-id", "0123456789abcdef0123456789abcdef");
    // An empty file counts as a missing one, so the search moves on to the D-Bus copy.
    WriteFile("etc/machine-id", "");
    EXPECT_EQ(LinuxDeviceInfo(Options()).DeviceId().size(), 16u);
    // Leaves only the empty file, so no source remains; the id is then empty and a warning says
    // why.
    fs::remove_all(root / "var");
    EXPECT_EQ(LinuxDeviceInfo(Options()).DeviceId(), "");
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no machine id"));
}

TEST_F(DeviceTest, ModelAndOperatingSystemText) {
    LinuxDeviceInfo bare(Options());
    // Without the files the model has a fixed word and the system text is the kernel part alone.
    EXPECT_EQ(bare.Model(), "unknown");
    EXPECT_EQ(bare.OperatingSystem(), "Linux 6.1.0-test");
    WriteFile("sys/class/dmi/id/product_name", "ThinkPad X1\n");
    WriteFile("etc/os-release",
              "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n");
    // A new object, so the test holds whether files are read on construction or on each call.
    // PRETTY_NAME is preferred to NAME, loses its quotes and follows the kernel release.
    LinuxDeviceInfo device(Options());
    EXPECT_EQ(device.Model(), "ThinkPad X1");
    EXPECT_EQ(device.OperatingSystem(), "Linux 6.1.0-test Debian GNU/Linux 12 (bookworm)");
}

TEST_F(DeviceTest, ReachabilityTable) {
    auto iface = [](bool up, bool loopback, bool routable) {
        NetInterface n;
        n.up = up;
        n.loopback = loopback;
        n.routableAddress = routable;
        return n;
    };
    struct Case {
        const char* name;
        std::vector<NetInterface> list;
        NetworkReachability expected;
    };
    // One interface must be up, not loopback and have a routable address, all at once. The three
    // failing rows with an interface each break just one of these.
    const Case cases[] = {
        {"nothing", {}, NetworkReachability::NotReachable},
        {"loopback only", {iface(true, true, true)}, NetworkReachability::NotReachable},
        {"down", {iface(false, false, true)}, NetworkReachability::NotReachable},
        {"link-local only", {iface(true, false, false)}, NetworkReachability::NotReachable},
        {"up with an address",
         {iface(true, true, true), iface(true, false, true)},
         NetworkReachability::ViaLocalAreaNetwork},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::ReachabilityFromInterfaces(c.list), c.expected) << c.name;
}

TEST_F(DeviceTest, ReachabilityIsAskedOnEveryCallAndUnknownCountsAsReachable) {
    int calls = 0;
    bool online = false;
    LinuxDeviceOptions o = Options();
    // Counts its calls and reads online through references, so both variables must outlive the
    // device. The third call reports failure.
    o.interfaces = [&]() -> std::optional<std::vector<NetInterface>> {
        ++calls;
        if (calls == 3) return std::nullopt;
        NetInterface n;
        n.up = online;
        n.routableAddress = true;
        return std::vector<NetInterface>{n};
    };
    LinuxDeviceInfo device(o);
    EXPECT_EQ(device.InternetReachability(), NetworkReachability::NotReachable);
    online = true;
    EXPECT_EQ(device.InternetReachability(), NetworkReachability::ViaLocalAreaNetwork);
    // A real list would now mean NotReachable, so the answer below can't come from the interface's
    // present state.
    online = false;
    EXPECT_EQ(device.InternetReachability(), NetworkReachability::ViaLocalAreaNetwork);
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "cannot list network interfaces"));
    // Three questions made three calls, so no answer was served from a cache.
    EXPECT_EQ(calls, 3);
}

TEST(Sha256Test, KnownVectors) {
    using platform::detail::HmacSha256;
    using platform::detail::Sha256;
    // Hides the library's ToHex on purpose of the comparison: a missing digest becomes "none" and
    // shows as a plain mismatch, where dereferencing an empty optional would be undefined.
    const auto ToHex = [](const std::optional<platform::detail::Sha256Digest>& digest) {
        return digest ? platform::detail::ToHex(*digest) : std::string("none");
    };
    EXPECT_EQ(ToHex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ToHex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // At 56 bytes the message leaves no room in its 64-byte block for the padding and length, so a
    // second block is needed.
    EXPECT_EQ(ToHex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // 1000 bytes make 15 full blocks and 40 bytes over, which exercises the loop over blocks.
    EXPECT_EQ(ToHex(Sha256(std::string(1000, 'a'))),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
    EXPECT_EQ(ToHex(HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // The key of 131 bytes is longer than a block, so HMAC hashes it before use.
    EXPECT_EQ(ToHex(HmacSha256(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    // An empty key with an empty message is valid input and must give a digest, not "none".
    EXPECT_EQ(ToHex(HmacSha256("", "")), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

}  // namespace
