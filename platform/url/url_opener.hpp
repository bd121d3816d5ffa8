#pragma once
// Opening links outside the game: web pages (http, https), store pages
// (market:) and mail (mailto:). Nothing else is ever handed on.

#include <string>
#include <string_view>

namespace platform {

// True when `url` may be opened: its scheme (any case) is http, https,
// market or mailto, http(s) has a host part ("//"), and it holds no spaces
// or control characters. Otherwise `why` (when given) says what is wrong.
bool IsOpenableUrl(std::string_view url, std::string* why = nullptr);
// IsOpenableUrl, with one log line saying why when it is not; what every
// opener checks before it hands a link on.
bool AcceptOpenableUrl(std::string_view url);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the link to the system; false (and a log line) when it is not
    // an openable link or could not be handed on.
    virtual bool Open(std::string_view url) = 0;
};

// The desktop: runs `program` (xdg-open) with the link as its one argument,
// without a shell, and does not wait for it.
class DesktopUrlOpener : public UrlOpener {
public:
    explicit DesktopUrlOpener(std::string program = "xdg-open");
    bool Open(std::string_view url) override;

private:
    std::string m_program;
};

}  // namespace platform
