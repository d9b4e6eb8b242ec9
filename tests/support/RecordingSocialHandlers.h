#pragma once

#include "core/app/FactoryRegistry.h"
#include "online/SocialHandler.h"
#include "online/SocialShareHelper.h"

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Social handlers that record what the share helper gives them, registered in the object
// factory under the networks a test names for its lifetime. A started request is recorded
// and, unless the test holds starts, answered with success and finished at once.
class RecordingSocialHandlers {
public:
    static constexpr std::array<const char*, 4> kNetworks = {"facebook", "twitter", "googleplus", "ms_share"};

    explicit RecordingSocialHandlers(std::set<std::string> networks = {"facebook", "twitter", "googleplus", "ms_share"})
        : m_networks(std::move(networks))
    {
        current() = this;
        registerAll(std::make_index_sequence<kNetworks.size()>());
    }
    ~RecordingSocialHandlers()
    {
        holdStarts = false;
        releaseAll();
        for (const std::string& network : m_networks)
            FactoryRegistry::instance()[network] = nullptr;
        current() = nullptr;
    }
    RecordingSocialHandlers(const RecordingSocialHandlers&) = delete;
    RecordingSocialHandlers& operator=(const RecordingSocialHandlers&) = delete;

    // Finishes the oldest held handler with the given answer; false when none is held.
    bool releaseOne(int error = 0, const std::string& message = "")
    {
        if (held.empty())
            return false;
        SocialHandler* handler = held.front();
        held.erase(held.begin());
        answer(*handler, error, message);
        handler->finish();
        return true;
    }
    void releaseAll()
    {
        while (releaseOne()) {
        }
    }

    // Every request started, in start order.
    std::vector<ShareInfo> started;
    // Networks that report themselves connected, and their user ids.
    std::set<std::string> connected;
    std::map<std::string, std::string> userIds;
    std::vector<std::string> logouts;
    // Started handlers wait in `held` until the test releases them.
    bool holdStarts = false;
    std::vector<SocialHandler*> held;

private:
    class Handler : public SocialHandler {
    public:
        explicit Handler(const char* network) : m_network(network) { }
        void start() override
        {
            RecordingSocialHandlers* record = current();
            record->started.push_back(m_info);
            if (record->holdStarts) {
                record->held.push_back(this);
                return;
            }
            answer(*this, 0, "");
            finish();
        }
        bool isConnected() override { return current()->connected.contains(m_network); }
        std::string getUserId() override
        {
            const auto found = current()->userIds.find(m_network);
            return found != current()->userIds.end() ? found->second : std::string();
        }
        void logout(SocialCallback callback) override
        {
            current()->logouts.push_back(m_network);
            if (callback)
                callback(m_info, 0, "disconnected");
        }
        void answerWith(int error, const std::string& message)
        {
            if (m_callback)
                m_callback(m_info, error, message);
        }

    private:
        std::string m_network;
    };
    template <std::size_t I> class NetworkHandler : public Handler {
    public:
        NetworkHandler() : Handler(kNetworks[I]) { }
    };

    static void answer(SocialHandler& handler, int error, const std::string& message)
    {
        static_cast<Handler&>(handler).answerWith(error, message);
    }
    static RecordingSocialHandlers*& current()
    {
        static RecordingSocialHandlers* record = nullptr;
        return record;
    }
    template <std::size_t... I> void registerAll(std::index_sequence<I...>)
    {
        ((m_networks.contains(kNetworks[I])
              ? (void)(FactoryRegistry::instance()[kNetworks[I]] = &createFactoryObject<NetworkHandler<I>>)
              : (void)0),
         ...);
    }

    std::set<std::string> m_networks;
};

} // namespace testsupport
