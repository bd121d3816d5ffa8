/*
 * Shows and hides the forum popup and keeps it in step with the back-key stack: Open pushes it,
 * Close takes it off. The forum address is per-world and becomes the built-in one when read while
 * empty.
 */
#include "game/services/settings/naver_cafe_popup.hpp"

#include "engine/core/log.hpp"
#include "engine/core/world_local.hpp"
#include "game/services/settings/gdpr_popup.hpp"

namespace game {

namespace {

constinit engine::WorldLocal<std::string> s_forumUrl{};
constexpr const char* kDefaultForumUrl = "https://example.org/forum";

}  // namespace

void NaverCafePopup::SetForumUrl(std::string url) { *s_forumUrl = std::move(url); }

const std::string& NaverCafePopup::ForumUrl() {
    if (s_forumUrl->empty()) *s_forumUrl = kDefaultForumUrl;
    return *s_forumUrl;
}

void NaverCafePopup::Awake() {
    // Open sets the flag before activating the object, so an Awake that runs during or after Open
    // leaves the popup visible.
    if (!m_bOpened) gameObject().SetActive(false);
}

void NaverCafePopup::Open() {
    m_bOpened = true;
    gameObject().SetActive(true);
    if (BackButtonHandler* handler = BackButtonHandler::Instance.Get()) {
        // False leaves the screen below open.
        handler->Push(this, false);
    } else {
        engine::Log::Warning("NaverCafePopup: no back-key handler; the popup opens without the back key");
    }
}

void NaverCafePopup::Close() {
    m_bOpened = false;
    BackButtonHandler* handler = BackButtonHandler::Instance.Get();
    // Pop removes the top entry even when it belongs to another receiver, so a popup that was
    // never pushed must not call it.
    if (handler && handler->Contains(this)) handler->Pop(this);
    gameObject().SetActive(false);
}

void NaverCafePopup::OnClickCafeBtn() { GDPR::OpenLink(ForumUrl()); }

}  // namespace game
