#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Folder of the checked-in fixtures (tests/data).
std::filesystem::path dataDir();
// The bundled resource folder (resources/).
std::filesystem::path resourcesDir();

// A fresh temporary folder, removed with everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::string str() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

std::string readFileBytes(const std::filesystem::path& path);
void writeFileBytes(const std::filesystem::path& path, const std::string& bytes);

// The player's language choice ("EN", "DE") where the options screen stores it: the host's
// outside settings, in the documents folder ("docs") of dir.
void chooseLanguage(const TempDir& dir, const std::string& language);

} // namespace testsupport
