#pragma once

#include "core/app/SocialShareHelper.h"

#include <set>
#include <string>
#include <vector>

namespace testsupport {

// Records the posts it is given; the networks the test lists report themselves connected.
// Installs itself for its lifetime.
class FakeSocialShareHelper : public SocialShareHelper {
public:
    FakeSocialShareHelper() { SocialShareHelper::setInstance(this); }
    ~FakeSocialShareHelper() override { SocialShareHelper::setInstance(nullptr); }
    FakeSocialShareHelper(const FakeSocialShareHelper&) = delete;
    FakeSocialShareHelper& operator=(const FakeSocialShareHelper&) = delete;

    void perform(const ShareInfo& info, Completion done) override
    {
        posts.push_back(info);
        if (done)
            done(true);
    }
    bool isConnected(const std::string& network) override { return connected.count(network) != 0; }
    std::string elementIconUrl(const std::string& element) override { return "icon/" + element; }
    std::string buildSharePostUrl() override { return "post/"; }

    std::set<std::string> connected;
    std::vector<ShareInfo> posts;
};

} // namespace testsupport
