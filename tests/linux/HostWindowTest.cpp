/*
 * Exercises a headless GL window and the pictures taken from it. The GL tests draw straight after
 * headlessWindow returns, without a makeCurrent call, so they rely on creation leaving the context
 * current. Pixels read back have row 0 at the top and red in the highest byte, also after a PNG
 * round trip. The PNG failure tests need no window: they call the reader and writer directly, with
 * FileSizeLimit standing in for a full disk.
 */
#include "linux/HostWindow.h"
#include "support/TestPaths.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace {

std::unique_ptr<host::HostWindow> headlessWindow(int w = 64, int h = 48)
{
    host::WindowOptions options;
    options.width = w;
    options.height = h;
    options.headless = true;
    return host::HostWindow::create(options);
}

} // namespace

TEST(HostWindow, HeadlessContextIsGlEs11)
{
    auto window = headlessWindow();
    ASSERT_NE(window, nullptr);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_NE(std::string(version).find("OpenGL ES"), std::string::npos) << version;
    EXPECT_EQ(window->width(), 64);
    EXPECT_EQ(window->height(), 48);
}

TEST(HostWindow, ReadPixelsIsTopDown)
{
    auto window = headlessWindow();
    ASSERT_NE(window, nullptr);
    glViewport(0, 0, 64, 48);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Paint the top 8 rows red with a scissored clear (GL's origin is bottom-left).
    glEnable(GL_SCISSOR_TEST);
    // Rows 40 to 47 counted from the bottom of 48 are rows 0 to 7 counted from the top.
    glScissor(0, 40, 64, 8);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glFinish();

    host::Pixels pixels = window->readPixels();
    ASSERT_EQ(pixels.width, 64);
    ASSERT_EQ(pixels.height, 48);
    EXPECT_EQ(pixels.at(10, 0), 0xff0000ffu);
    EXPECT_EQ(pixels.at(10, 7), 0xff0000ffu);
    EXPECT_EQ(pixels.at(10, 8), 0x0000ffffu);
    EXPECT_EQ(pixels.at(63, 47), 0x0000ffffu);
    EXPECT_EQ(pixels.at(64, 0), 0u) << "outside reads as nothing";
}

TEST(HostWindow, ScreenshotRoundTripsThroughPng)
{
    auto window = headlessWindow(32, 16);
    ASSERT_NE(window, nullptr);
    glViewport(0, 0, 32, 16);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "shot.png").string();
    ASSERT_TRUE(window->writeScreenshot(path));

    host::Pixels back;
    ASSERT_TRUE(host::readPng(path, back));
    EXPECT_EQ(back.width, 32);
    EXPECT_EQ(back.height, 16);
    EXPECT_EQ(back.at(0, 0), 0x00ff00ffu);
    EXPECT_EQ(back.at(31, 15), 0x00ff00ffu);
}

TEST(HostWindow, BrokenPngIsRefused)
{
    testsupport::TempDir dir;
    const auto path = dir.path() / "broken.png";
    // The eight signature bytes are right, so the refusal has to come from what follows them; the
    // length of 17 takes in the literal's closing zero byte.
    testsupport::writeFileBytes(path, std::string("\x89PNG\r\n\x1a\n garbage", 17));
    host::Pixels out;
    EXPECT_FALSE(host::readPng(path.string(), out));
    EXPECT_FALSE(host::readPng((dir.path() / "missing.png").string(), out));
    EXPECT_FALSE(host::writePng((dir.path() / "empty.png").string(), host::Pixels{}));
}

// Files may grow to `bytes` while it lives; a write past that fails (EFBIG) instead of
// raising SIGXFSZ, as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // The signal is ignored before the limit drops, so no write can meet the low limit while
        // SIGXFSZ would still end the process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered: an unprivileged process may raise it again up to the
        // untouched hard limit, which the destructor depends on.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};

host::Pixels noise(int w, int h)
{
    host::Pixels p;
    p.width = w;
    p.height = h;
    // The fixed seed gives the same bytes in each run, and random bytes hardly compress, so the
    // PNG stays near its raw size.
    std::mt19937 random(7);
    for (int i = 0; i < w * h * 4; ++i)
        p.rgba.push_back(static_cast<std::uint8_t>(random()));
    return p;
}

struct FailedWrite {
    const char* what;
    host::Pixels pixels;
    rlim_t sizeLimit; // 0: none
    bool targetIsFolder;
};

// A failed write leaves the old file as it was and no temporary file behind.
TEST(HostWindow, FailedPngWriteLeavesNothingBehind)
{
    // Raw sizes against the limits: 64 x 64 x 4 is 16384 bytes against 1000, and 16 x 16 x 4 is
    // 1024 against 200.
    const FailedWrite cases[] = {
        {"libpng refuses the size", noise(1000001, 1), 0, false},
        {"disk full while encoding", noise(64, 64), 1000, false},
        {"disk full at the last flush", noise(16, 16), 200, false},
        {"rename onto a folder", noise(4, 4), 0, true},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        const std::filesystem::path target = dir.path() / "shot.png";
        if (c.targetIsFolder) {
            std::filesystem::create_directories(target / "inside");
        } else {
            testsupport::writeFileBytes(target, "old");
        }
        bool written = true;
        {
            // The limit holds for the whole process, so it starts after the old file is written
            // and ends with this block, before the checks print anything.
            std::optional<FileSizeLimit> limit;
            if (c.sizeLimit > 0)
                limit.emplace(c.sizeLimit);
            written = host::writePng(target.string(), c.pixels);
        }
        EXPECT_FALSE(written) << c.what;
        EXPECT_FALSE(std::filesystem::exists(target.string() + ".tmp")) << c.what;
        if (!c.targetIsFolder) {
            EXPECT_EQ(testsupport::readFileBytes(target), "old") << c.what;
        }
    }
}

TEST(HostWindow, SharedContextSeesTexturesMadeOnAnotherThread)
{
    auto window = headlessWindow();
    ASSERT_NE(window, nullptr);
    auto shared = window->createSharedContext();
    ASSERT_NE(shared, nullptr);

    GLuint texture = 0;
    bool made = false;
    // The thread only records its result; join orders its writes before the reads below, and an
    // early return leaves made false.
    std::thread loader([&] {
        if (!shared->makeCurrent())
            return;
        const std::uint8_t texel[4] = {255, 255, 255, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        glFinish();
        made = glGetError() == GL_NO_ERROR;
        // A context can be current on only one thread at a time, so this one gives it up.
        shared->release();
    });
    loader.join();
    ASSERT_TRUE(made);
    window->makeCurrent();
    EXPECT_TRUE(glIsTexture(texture));
}
