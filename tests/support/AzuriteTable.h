#pragma once

// The tests' own view of the table-storage emulator (Azurite) that the test command starts:
// requests signed with the emulator's published development account (SharedKeyLite), to make
// tables and to read and write entities behind the game's back.

#include "core/codec/Base64.h"
#include "core/codec/HmacSha256.h"
#include "online/CloudManager.h"
#include "online/ofxHttpEventListener.h"
#include "online/ofxHttpResponse.h"
#include "online/ofxHttpUtils.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace testsupport {

class AzuriteTable {
public:
    static constexpr char kAccount[] = "devstoreaccount1";
    // The emulator's published development key; it opens nothing but a local emulator.
    static constexpr char kAccountKey[] =
        "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw==";
    static constexpr char kPlayerTable[] = "VimbleYornFacebookSaves";

    // The emulator's address from VY_AZURITE_TABLE_URL; "" when the test command gave none.
    static std::string addressFromEnvironment()
    {
        const char* address = std::getenv("VY_AZURITE_TABLE_URL");
        return address != nullptr ? address : "";
    }

    explicit AzuriteTable(const std::string& address) : m_host(address.substr(address.find("://") + 3)) { }
    ~AzuriteTable() { m_http.shutdown(); }
    AzuriteTable(const AzuriteTable&) = delete;
    AzuriteTable& operator=(const AzuriteTable&) = delete;

    // One signed request to the account's path; an empty answer (status 0) when none came
    // within ten seconds.
    ofxHttpResponse send(int method, const std::string& path, const std::string& body)
    {
        const std::string date = CloudManager::httpDate(std::time(nullptr));
        const std::string resource = "/" + std::string(kAccount) + "/" + kAccount + path.substr(0, path.find('?'));
        const std::string digest = hmacSha256(base64Decode(kAccountKey).substr(0, 64), date + "\n" + resource);
        const std::map<std::string, std::string> headers = {
            {"x-ms-date", date},
            {"x-ms-version", "2019-02-02"},
            {"Accept", "application/json;odata=nometadata"},
            {"Content-Type", "application/json"},
            {"DataServiceVersion", "3.0;NetFx"},
            {"Authorization", "SharedKeyLite " + std::string(kAccount) + ":" + base64Encode(digest.data(), 32)}};
        Answer answer;
        if (!m_http.sendRequest(method, m_host, "/" + std::string(kAccount) + path, headers, body, &answer, "http://"))
            return {};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!answer.response && std::chrono::steady_clock::now() < end) {
            m_http.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return answer.response.value_or(ofxHttpResponse{});
    }

    // 201 made, 409 there already, 204 made without content; 0 when the emulator did not answer.
    int createTable(const std::string& table)
    {
        return send(ofxHttpUtils::kPost, "/Tables", R"({"TableName":")" + table + R"("})").status;
    }
    static std::string entityPath(const std::string& table, const std::string& userId)
    {
        return CloudManager::entityPath(table, userId.substr(userId.size() - 1), userId);
    }
    // The player's entity in the player table.
    ofxHttpResponse entity(const std::string& userId)
    {
        return send(ofxHttpUtils::kGet, entityPath(kPlayerTable, userId), "");
    }
    // Inserts or replaces the player's entity with the JSON object given; 204 when stored.
    int putEntity(const std::string& userId, const std::string& json)
    {
        return send(ofxHttpUtils::kPut, entityPath(kPlayerTable, userId), json).status;
    }

private:
    struct Answer : ofxHttpEventListener {
        void newResponse(const ofxHttpResponse& heard) override { response = heard; }
        void newError(const ofxHttpResponse& heard) override { response = heard; }
        std::optional<ofxHttpResponse> response;
    };

    std::string m_host;
    ofxHttpUtils m_http;
};

} // namespace testsupport
