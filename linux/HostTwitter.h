#pragma once

#include "linux/AbsentServiceNotice.h"
#include "social/TwitterService.h"

namespace host {

// The host has no account store, tweet sheet or signed requests: connects and follow checks
// end at once, a share ends as cancelled; the absence is logged once.
class HostTwitter : public TwitterService {
public:
    bool hasAccountStore() override;
    AccessRequest accessRequest() override { return AccessRequest::None; }
    void requestAccess(AccessRequest kind, AccessCallback callback) override;
    std::vector<std::string> accounts() override { return {}; }
    void lookupFriendship(const std::string& account, const std::string& target, AnswerCallback callback) override;
    void showTweetSheet(const std::string& text, const std::string& link, SheetCallback callback) override;
    void closeTweetSheet() override { }

private:
    AbsentServiceNotice m_notice{"Twitter is not available on this host"};
};

} // namespace host
