/*
 * Open records the call, applies the shared link check, then the scripted hand-on outcome, and
 * stores only links that pass both.
 */
#include "platform/url/fake_url_opener.hpp"

#include "engine/core/log.hpp"

namespace platform {

bool FakeUrlOpener::Open(std::string_view url) {
    m_calls.Record("Open", {url});
    if (!AcceptOpenableUrl(url)) return false;
    if (!m_handOn) {
        engine::Log::Error("open url: could not hand the link on");
        return false;
    }
    m_opened.emplace_back(url);
    return true;
}

}  // namespace platform
