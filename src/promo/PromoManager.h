#pragma once

#include "online/AnswerRead.h"
#include "online/ofxHttpEventListener.h"
#include "promo/Promo.h"
#include "promo/PromoOperator.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class ScalingImage;
struct PromoTarget;
class ofxHttpUtils;

// Fetches the promotions of other games from the promotion server, keeps the last good answer
// in the cache folder (the shipped one stands in until there is one), downloads the files the
// promos name and tells every operator to reload after each applied answer. While a promo is on
// screen the manager is locked and a new answer waits until the last unlock.
class PromoManager : public ofxHttpEventListener {
public:
    static constexpr char kCacheFile[] = "promo_manager_settings.json";
    static constexpr char kShippedFolder[] = "promo_local/";
    static constexpr char kContentFolder[] = "promo_resources/";

    // What the manager uses of the game; every function may be empty.
    struct Context {
        std::string cacheFolder;
        std::string resourceFolder;
        // The promotion server's host (and port); empty: nothing is requested.
        std::string host;
        // The query after "get_promo&": device keys, locale, region, scale, resolution.
        std::string query;
        ofxHttpUtils* http = nullptr;
        // "force_disable_promo_manager": the stored answer applies, nothing is requested.
        std::function<bool()> requestsDisabled;
        // Queues a download of the URL into the path below the cache folder; empty without a
        // download manager (then nothing is fetched or cleaned up).
        std::function<void(const std::string& url, const std::string& localPath)> download;
        // The picture at a full path, or null.
        std::function<ScalingImage*(const std::string& path)> loadImage;
        // The statistics event; empty without a statistics manager.
        std::function<void(const std::string& name, const std::string& value)> sendStat;
    };

    // Applies the stored answer and sends the request.
    explicit PromoManager(Context context);
    ~PromoManager() override;
    PromoManager(const PromoManager&) = delete;
    PromoManager& operator=(const PromoManager&) = delete;

    // The process-wide manager; null until one is installed.
    static PromoManager* instance();
    // Installs the process-wide manager (owned); null ends it.
    static void setInstance(std::unique_ptr<PromoManager> manager);

    void refresh();
    // The cached answer (before the first failed request), else the shipped one.
    bool loadCached(std::string& text);
    void setAnswer(const std::string& answer, bool fromServer);
    // The server's answer is read on a thread of its own; the frame applies it once read.
    void newResponse(const ofxHttpResponse& response) override;
    // Once a frame: applies the server's answer when its read is done.
    void update();
    // A server answer is being read or waits to be applied.
    bool isReadingAnswer() const { return m_read.pending(); }
    void newError(const ofxHttpResponse& response) override;

    // Not owned; told to reload after every applied answer, in the order added.
    void addOperator(PromoOperator* promoOperator);
    // An operator that goes before the manager leaves the registry.
    void removeOperator(PromoOperator* promoOperator);
    // A placement's single operator, kept until the manager goes (and destroyed before it).
    PromoOperator* keepOperator(std::unique_ptr<PromoOperator> promoOperator);
    // The kept operator of that class, made (with this manager) and kept on first use.
    template <class T> T& keptOperator()
    {
        if (T* found = findKeptOperator<T>())
            return *found;
        auto made = std::make_unique<T>(*this);
        T& result = *made;
        keepOperator(std::move(made));
        return result;
    }
    // The kept operator of that class, or null.
    template <class T> T* findKeptOperator() const
    {
        for (const auto& kept : m_keptOperators)
            if (auto* found = dynamic_cast<T*>(kept.get()))
                return found;
        return nullptr;
    }
    void lock() { ++m_lockCount; }
    void unlock();
    // The promos of the placement in answer order; every promo for "". Valid while locked.
    std::vector<Promo*> getPromos(const std::string& type) const;
    // The link percent-encoded and the target's four values, as the event's value.
    void sendPromoStat(const std::string& name, const std::string& link, const PromoTarget* target) const;

    // "promo_resources/<id>/<version>/<filename>"; empty for a filename that is not one plain
    // name (empty, ".", "..", or holding "/", "\" or NUL).
    static std::string contentPath(int promoId, int version, const std::string& filename);
    // Deletes what the keep list (full paths) lacks below the content folder, then the
    // emptied folders; names beginning with "." are left alone.
    void removeStaleContent(const std::vector<std::string>& keep) const;

    std::string cachePath(const std::string& name) const;
    std::string resourcePath(const std::string& name) const;
    ScalingImage* loadImage(const std::string& path) const;
    bool exists(const PromoContent& content) const;

    const std::string& getRequestUrl() const { return m_requestUrl; }
    const std::string& getAnswer() const { return m_answer; }
    bool hasPromos() const { return m_hasPromos; }
    bool hasPendingAnswer() const { return m_hasPendingAnswer; }
    int getLockCount() const { return m_lockCount; }
    bool hasRetried() const { return m_retried; }

private:
    // An answer read off the frame: its text, whether it is a promotions answer, its promos.
    struct ReadAnswer {
        std::string text;
        bool valid = false;
        std::vector<std::unique_ptr<Promo>> promos;
    };
    // Whether the text is a JSON object with a "promo" array.
    static bool isPromoAnswer(const std::string& text);
    // The promos of an answer; reads only the folders set at construction, so it runs on the
    // answer's read thread too.
    std::vector<std::unique_ptr<Promo>> readPromos(const std::string& answer) const;
    ReadAnswer readAnswer(const std::string& text) const;
    // The text and its promos become the answer: kept in the cache, files fetched, operators told.
    void apply(const std::string& answer, std::vector<std::unique_ptr<Promo>> promos);
    void applyRead(ReadAnswer read);
    void downloadContent();
    // One walk: files the keep list lacks are deleted, then each folder left empty.
    // True when the folder was deleted.
    bool removeStale(const std::string& folder, const std::unordered_set<std::string>& keep) const;

    Context m_context;
    std::string m_requestUrl;
    std::string m_answer;
    std::string m_pendingAnswer;
    bool m_hasPendingAnswer = false;
    int m_lockCount = 0;
    bool m_hasPromos = false;
    bool m_retried = false;
    std::vector<std::unique_ptr<Promo>> m_promos;
    std::vector<PromoOperator*> m_operators;
    AnswerRead<ReadAnswer> m_read;
    // A server answer read while the manager was locked.
    std::optional<ReadAnswer> m_pendingRead;
    // Declared last: destroyed first, while the registry they leave is still there.
    std::vector<std::unique_ptr<PromoOperator>> m_keptOperators;
};
