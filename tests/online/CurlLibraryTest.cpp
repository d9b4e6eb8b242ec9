#include "online/CurlLibrary.h"
#include "online/ofxHttpUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool curlMapped()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libcurl") != std::string::npos)
            return true;
    return false;
}

} // namespace

// Regression: the game linked libcurl, whose TLS, LDAP, SSH and Kerberos libraries took some
// 5 MB of resident memory in a game that never went online. It is loaded with the first transfer.
TEST(CurlLibrary, LoadsWithTheFirstTransferOnly)
{
    // A fresh process (the test program re-run for this test alone): nothing earlier loaded it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (curlMapped())
                std::_Exit(1);
            {
                ofxHttpUtils http;
                http.update();
            }
            if (curlMapped())
                std::_Exit(2); // the service alone, with nothing sent, needs no libcurl
            ofxHttpUtils::initCurlOnce();
            std::_Exit(curlMapped() && libcurlAvailable() ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
}

TEST(CurlLibrary, CallsReachTheLoadedLibrary)
{
    ASSERT_TRUE(libcurlAvailable());
    CURL* easy = libcurl().easyInit();
    ASSERT_NE(easy, nullptr);
    EXPECT_EQ(libcurl().easySetopt(easy, CURLOPT_URL, "http://127.0.0.1:9/"), CURLE_OK);
    long status = -1;
    EXPECT_EQ(libcurl().easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status), CURLE_OK);
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(libcurl().easyStrerror(CURLE_OK), "No error");
    curl_slist* list = libcurl().slistAppend(nullptr, "Expect:");
    ASSERT_NE(list, nullptr);
    libcurl().slistFreeAll(list);
    libcurl().easyCleanup(easy);
}
