#include "GameRunSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using gamerun::GameRun;
using gamerun::runGame;
using testsupport::TempDir;

constexpr uid_t kNobody = 65534;

enum class Damage { Half, RandomBytes, Empty, Utf16, Folder, Unreadable };

struct DamageCase {
    const char* name;
    Damage damage;
};

// What the damaged file held: bytes, or a folder in its place.
struct Held {
    bool folder = false;
    std::string bytes;
};

Held heldAt(const fs::path& path)
{
    Held held;
    std::error_code error;
    held.folder = fs::is_directory(path, error);
    if (!held.folder && fs::is_regular_file(path, error))
        held.bytes = testsupport::readFileBytes(path);
    return held;
}

// Damages the file in place; what it holds afterwards.
Held damage(const fs::path& path, Damage kind)
{
    const std::string bytes = testsupport::readFileBytes(path);
    switch (kind) {
    case Damage::Half:
        testsupport::writeFileBytes(path, bytes.substr(0, bytes.size() / 2));
        break;
    case Damage::RandomBytes: {
        std::mt19937 random(static_cast<unsigned>(bytes.size()));
        std::string noise(std::max<std::size_t>(bytes.size(), 64), '\0');
        for (char& c : noise)
            c = static_cast<char>(random() & 0xff);
        testsupport::writeFileBytes(path, noise);
        break;
    }
    case Damage::Empty:
        testsupport::writeFileBytes(path, "");
        break;
    case Damage::Utf16: {
        std::string wide = "\xff\xfe";
        for (const char c : bytes) {
            wide += c;
            wide += '\0';
        }
        testsupport::writeFileBytes(path, wide);
        break;
    }
    case Damage::Folder:
        fs::remove(path);
        fs::create_directory(path);
        testsupport::writeFileBytes(path / "inside", "x");
        break;
    case Damage::Unreadable:
        ::chmod(path.c_str(), 0);
        return {false, bytes};
    }
    return heldAt(path);
}

// Whether each line of the text is a line of the file.
bool linesKept(const std::string& text, const fs::path& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    const std::string now = "\n" + testsupport::readFileBytes(path);
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        end = end == std::string::npos ? text.size() : end;
        if (now.find("\n" + text.substr(begin, end - begin) + "\n") == std::string::npos)
            return false;
        begin = end + 1;
    }
    return true;
}

// Whether what the file held is still there: in its place or kept beside it as ".broken".
// A configuration cut at a line end is a whole (shorter) store: its lines are all kept in
// the file the game writes.
bool kept(const fs::path& path, const Held& held)
{
    if (path.filename() == "config.txt" && !held.folder && linesKept(held.bytes, path))
        return true;
    std::vector<fs::path> places = {path, path.string() + ".broken"};
    for (int n = 2; n <= 20; ++n)
        places.push_back(path.string() + ".broken-" + std::to_string(n));
    for (const fs::path& place : places) {
        ::chmod(place.c_str(), 0600); // an unreadable file kept as it was
        const Held now = heldAt(place);
        if (held.folder ? now.folder : (!now.folder && fs::exists(place) && now.bytes == held.bytes))
            return true;
    }
    return false;
}

void copyTree(const fs::path& from, const fs::path& to)
{
    fs::copy(from, to, fs::copy_options::recursive);
}

void chownTree(const fs::path& root, uid_t owner)
{
    ::chown(root.c_str(), owner, owner);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        ::chown(entry.path().c_str(), owner, owner);
}

class StartMatrix : public ::testing::TestWithParam<DamageCase> { };

// Each documents file, damaged in each way, starts the game with the player's data kept in
// place or set aside beside it, never written over.
TEST_P(StartMatrix, EachDocumentsFileDamagedKeepsItsData)
{
    const DamageCase& c = GetParam();
    std::string asUser;
    if (c.damage == Damage::Unreadable && ::geteuid() == 0) {
        // Root reads any file: the game runs as an unprivileged user instead.
        if (::access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "an unreadable file needs a user other than root, and setpriv is not installed";
        asUser = "/usr/bin/setpriv --reuid=" + std::to_string(kNobody) + " --regid=" + std::to_string(kNobody) +
                 " --clear-groups ";
        // A checkout inside a private folder (mktemp -d makes them 0700) hides the game and its
        // content from that user.
        const std::string reach = asUser + "/usr/bin/test -x '" + VY_GAME_BINARY + "' -a -r '" +
                                  (testsupport::resourcesDir() / "aspect" / "1024x768" / "layouts.xml").string() + "'";
        if (std::system(reach.c_str()) != 0)
            GTEST_SKIP() << "an unreadable file needs a user other than root, and user " << kNobody
                         << " cannot reach the game or its content in this checkout";
    }

    TempDir first;
    const GameRun made = runGame(first, "--frames 20 --seed 1");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(first.path() / "docs")) {
        // The device's rolling copy of config.txt, rewritten at each of its writes by design.
        if (entry.is_regular_file() && entry.path().filename() != "config_bk.txt")
            names.push_back(entry.path().filename().string());
    }
    ASSERT_GE(names.size(), 5u) << "a first run leaves its saves and settings";

    // A few games side by side: each one spends most of its time waiting on the GPU driver.
    constexpr std::size_t kAtOnce = 3;
    for (std::size_t start = 0; start < names.size(); start += kAtOnce) {
        std::vector<std::unique_ptr<TempDir>> dirs;
        std::vector<Held> held;
        std::vector<GameRun> runs(std::min(kAtOnce, names.size() - start));
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            dirs.push_back(std::make_unique<TempDir>());
            const fs::path docs = dirs.back()->path() / "docs";
            copyTree(first.path() / "docs", docs);
            held.push_back(damage(docs / names[start + i], c.damage));
            if (!asUser.empty()) {
                ::chmod(dirs.back()->path().c_str(), 0755);
                chownTree(docs, kNobody);
            }
        }
        for (std::size_t i = 0; i < runs.size(); ++i) {
            threads.emplace_back([&, i] {
                const std::string environment = asUser.empty() ? "" : "HOME=/nonexistent";
                runs[i] = asUser.empty() ? runGame(*dirs[i], "--frames 20 --seed 1")
                                         : runGame(*dirs[i], "--frames 20 --seed 1", environment, asUser);
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const std::string& name = names[start + i];
            const fs::path path = dirs[i]->path() / "docs" / name;
            EXPECT_EQ(runs[i].exitCode, 0) << name << ": " << runs[i].output;
            // An empty file held nothing to lose.
            if (c.damage != Damage::Empty)
                EXPECT_TRUE(kept(path, held[i])) << name << " was written over\n" << runs[i].output;
            if (!asUser.empty())
                chownTree(dirs[i]->path(), 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, StartMatrix,
                         ::testing::Values(DamageCase{"Half", Damage::Half},
                                           DamageCase{"RandomBytes", Damage::RandomBytes},
                                           DamageCase{"Empty", Damage::Empty}, DamageCase{"Utf16", Damage::Utf16},
                                           DamageCase{"Folder", Damage::Folder},
                                           DamageCase{"Unreadable", Damage::Unreadable}),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

} // namespace
