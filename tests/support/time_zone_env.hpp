#pragma once
// Puts the process in another time zone (the TZ variable) for one scope and
// puts the earlier one back, so the system zone (localtime_r) answers for a
// device somewhere else. Not for tests that run threads.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace testing_support {

class TimeZoneEnv {
public:
    explicit TimeZoneEnv(const char* zone) {
        if (const char* before = std::getenv("TZ")) m_before = before;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZoneEnv() {
        if (m_before) {
            ::setenv("TZ", m_before->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    TimeZoneEnv(const TimeZoneEnv&) = delete;
    TimeZoneEnv& operator=(const TimeZoneEnv&) = delete;

private:
    std::optional<std::string> m_before;
};

}  // namespace testing_support
