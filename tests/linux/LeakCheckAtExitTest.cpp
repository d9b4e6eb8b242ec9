// The sanitizer tree's leak check at exit, with the options the test command gives it.

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VY_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// Regression: LeakSanitizer's tracer crashed at exit ("Tracer caught signal 11"), failing a test
// or a game run that had passed, a few times in a run of the test command. The runtime (clang
// 14) guesses the extent of a thread's block of a run-time-loaded library's thread-locals (the
// GL driver's) from the two words in front of it when the block starts 16 bytes past a page, as
// glibc before 2.25 laid it out; now those are the heap's own, and the tracer scanned a range
// that is not there. The test command turns that guess off (intercept_tls_get_addr=0); the
// blocks are still found through the heap, so no leak is missed.
TEST(LeakCheckAtExit, SurvivesAThreadLocalBlockSixteenBytesPastAPage)
{
#ifndef VY_ADDRESS_SANITIZER
    GTEST_SKIP() << "a tree without AddressSanitizer has no leak check at exit";
#else
    testsupport::TempDir dir;
    const std::string output = (dir.path() / "output.txt").string();
    const std::string command =
        std::string("'") + VY_DYNAMIC_TLS_EXIT + "' '" + VY_DYNAMIC_TLS_MODULE + "' >'" + output + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string said = testsupport::readFileBytes(output);
    ASSERT_NE(said.find("a thread-local block 16 bytes past a page"), std::string::npos) << said;
    EXPECT_EQ(said.find("LeakSanitizer"), std::string::npos) << said;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
#endif
}

} // namespace
