#pragma once

#include "game/GameProgress.h"
#include "online/ofxHttpEventListener.h"

#include <cstdint>
#include <string>

class CloudManager;
class JsonRef;

// The cloud saves' listener of their table requests: what the last request was (kind) and
// whether a cloud prompt is open, which it shares with its owner. Main thread only.
class GetCloudSaveHandler : public ofxHttpEventListener {
public:
    static constexpr std::int32_t kKindNone = 0;
    static constexpr std::int32_t kKindDownload = 1;
    static constexpr std::int32_t kKindUpload = 2;

    void newResponse(const ofxHttpResponse& response) override;
    void newError(const ofxHttpResponse& response) override;
    ~GetCloudSaveHandler() override = default;
    virtual void setOwner(CloudManager* owner) { m_owner = owner; }
    virtual std::int32_t getKind() const { return m_kind; }
    virtual void setKind(std::int32_t kind) { m_kind = kind; }
    virtual bool isPromptOpen() const { return m_promptOpen; }
    virtual void setPromptOpen(bool open) { m_promptOpen = open; }

    // The save text of the entity: "save", "save1", "save2", ... joined in that order,
    // ending at the first that is missing or empty.
    static std::string readSaveChunks(const JsonRef& entity);

    // The cloud dialog with both progress records, unless a prompt is open.
    void showResultDialog(const GameProgress& device, const GameProgress& cloud);
    void showDownloadError();
    void showUploadSuccess();
    void showUploadError();
    // The etag is the new version of the entity after a successful upload.
    void onUploadResult(int status, const std::string& etag = std::string());

private:
    void onDownloadAnswer(const ofxHttpResponse& response);
    void onNoEntity();

    std::int32_t m_kind = kKindNone;
    bool m_promptOpen = false;
    CloudManager* m_owner = nullptr; // not owned: the owner embeds this handler
};
