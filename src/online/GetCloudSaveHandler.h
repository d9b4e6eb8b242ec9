#pragma once

#include "core/time/TimerListener.h"
#include "game/GameProgress.h"
#include "online/AnswerRead.h"
#include "online/CloudEntity.h"
#include "online/ofxHttpEventListener.h"

#include <cstdint>
#include <string>

class CloudManager;
class JsonRef;

// The cloud saves' listener of their table requests: what the last request was (kind) and
// whether a cloud prompt is open, which it shares with its owner. Main thread only; a download's
// entity is read on a thread of its own and applied at a later frame.
class GetCloudSaveHandler : public ofxHttpEventListener, public TimerListener {
public:
    static constexpr std::int32_t kKindNone = 0;
    static constexpr std::int32_t kKindDownload = 1;
    static constexpr std::int32_t kKindUpload = 2;

    void newResponse(const ofxHttpResponse& response) override;
    void newError(const ofxHttpResponse& response) override;
    // Each frame while a download's entity is being read: applies it once read.
    void onTimer(const ZTime& elapsed) override;
    // A download's entity is being read or waits to be applied.
    bool isReadingAnswer() const { return m_read.pending(); }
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
    // A download answer as read off the frame: its status and version, the entity and, when it
    // is usable, the archive's bytes.
    struct ReadDownload {
        int status = 0;
        std::string etag;
        CloudEntity entity;
        bool usable = false;
        std::string archive;
    };
    static ReadDownload readDownload(int status, const std::string& etag, const std::string& body);
    void onDownloadAnswer(const ofxHttpResponse& response);
    void applyDownload(const ReadDownload& read);
    void onNoEntity();

    std::int32_t m_kind = kKindNone;
    bool m_promptOpen = false;
    CloudManager* m_owner = nullptr; // not owned: the owner embeds this handler
    AnswerRead<ReadDownload> m_read;
};
