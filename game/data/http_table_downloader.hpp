#pragma once
// The spreadsheet download of the table load list over the platform's HTTP
// client. Header-only: it is compiled by the start-up code, which links the
// HTTP library; the table library itself does not. The spreadsheet host
// must be https: give it a client made with `httpsOnly`, so that no redirect
// can lead the download off to plain http.
#include <memory>
#include <string>
#include <utility>

#include "game/data/load_data.hpp"
#include "platform/http/http.hpp"

namespace game {

class HttpTableDownload : public TableDownload {
public:
    explicit HttpTableDownload(platform::HttpRequestPtr request) : m_request(std::move(request)) {}
    bool IsDone() const override { return !m_request || m_request->IsDone(); }
    bool Succeeded() const override { return m_request && m_request->Succeeded(); }
    std::string Body() const override { return m_request ? m_request->Body() : std::string(); }
    std::string ErrorText() const override {
        if (!m_request) return "no request was made";
        return std::string(platform::HttpErrorName(m_request->Error())) + " " + m_request->ErrorText();
    }

private:
    platform::HttpRequestPtr m_request;
};

class HttpTableDownloader : public TableDownloader {
public:
    explicit HttpTableDownloader(std::shared_ptr<platform::HttpClient> client) : m_client(std::move(client)) {}
    std::shared_ptr<TableDownload> Get(const std::string& url) override {
        if (!m_client) return nullptr;
        return std::make_shared<HttpTableDownload>(m_client->Get(url));
    }

private:
    std::shared_ptr<platform::HttpClient> m_client;
};

}  // namespace game
