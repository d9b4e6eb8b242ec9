#pragma once

#include "core/time/TimerListener.h"
#include "goods/BonusPack.h"
#include "online/AnswerRead.h"
#include "online/ofxHttpEventListener.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class Commodity;
class Config;
class NetworkingDelegate;
class SchedulerTime;
class ofxHttpUtils;
struct HttpForm;

// The game server's client: announces the start, fetches the remote configuration, books
// the mana the server grants, signs the statistics forms. Every query begins with "?cmd=",
// carries the device and game keys and ends with "&sig=", the MD5 of the query and the
// shared key. The two script addresses are settings; without one the game is offline for
// that script (logged once) and its requests fail at once. Answers arrive on the frame's
// thread and are read off it.
class Networking : public ofxHttpEventListener, public TimerListener {
public:
    static constexpr char kRewardMessage[] = "SERVER_REWARD_BONUS_MESSAGEBOX";

    Networking(ofxHttpUtils& http, Config& config);
    ~Networking() override;
    Networking(const Networking&) = delete;
    Networking& operator=(const Networking&) = delete;

    // The delegate and the sources may be set on the setup thread while answers arrive.
    void setDelegate(NetworkingDelegate* delegate) { m_delegate.store(delegate); }
    // Finds the good that server rewards go to, at each answer (the goods may be reloaded);
    // none found: reward answers book nothing.
    void setManaSource(std::function<Commodity*()> source) { m_manaSource = std::move(source); }
    // Runs the reward announcement on its next update; none: it waits for the next grant.
    void setScheduler(SchedulerTime* scheduler) { m_scheduler = scheduler; }
    // The number of distinct element names opened in any game.
    void setProgressSource(std::function<std::size_t()> source) { m_progress = std::move(source); }

    void requestStartGame();
    void requestSetToken();
    void requestConfig();
    void requestReward();
    // Signs a statistics form (its action is the query from "?cmd=stat") and queues a copy.
    void sendStatistics(const HttpForm& form);

    // The device and game keys every query carries.
    std::string commonQuery() const;
    // "&sig=" and the digest of the query followed by the shared key.
    std::string signature(const std::string& query) const;

    // The configuration and reward answers are read on a thread of their own; update applies
    // them.
    void newResponse(const ofxHttpResponse& response) override;
    void newError(const ofxHttpResponse& response) override;
    // Once a frame, before the frame's answers: applies the answers whose reads are done.
    void update();
    // An answer is being read or waits to be applied.
    bool isReadingAnswers() const { return m_configRead.pending() || m_rewardRead.pending(); }
    // The reward announcement: the waiting mana in a reward box, when there is a box to show.
    void onTimer(const ZTime& elapsed) override { onReward(); }
    void onReward();

private:
    // Queues the signed command; false (and a failure delivered) while offline.
    void send(const std::string& scriptKey, const std::string& query);
    std::string scriptUrl(const std::string& key);
    void bookReward(std::uint64_t total);
    void applyConfig(const std::map<std::string, std::string>& values);
    Commodity* mana() const { return m_manaSource ? m_manaSource() : nullptr; }

    ofxHttpUtils& m_http;
    Config& m_config;
    std::atomic<NetworkingDelegate*> m_delegate{nullptr};
    std::function<Commodity*()> m_manaSource;
    SchedulerTime* m_scheduler = nullptr;
    std::function<std::size_t()> m_progress;
    BonusPack m_rewardPack;
    std::atomic<bool> m_offlineLogged{false};
    AnswerRead<std::map<std::string, std::string>> m_configRead;
    AnswerRead<std::optional<std::uint64_t>> m_rewardRead;
};
