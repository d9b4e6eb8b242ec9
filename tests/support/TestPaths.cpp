#include "support/TestPaths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::filesystem::path dataDir()
{
    return VY_TEST_DATA_DIR;
}
std::filesystem::path resourcesDir()
{
    return VY_RESOURCES_DIR;
}

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vy-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string readFileBytes(const std::filesystem::path& path)
{
    // Copied through the stream buffer in blocks: the fakes read whole resource folders, and a
    // character at a time was most of some test programs' run in the unoptimised sanitizer tree.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in)
        bytes << in.rdbuf();
    return std::move(bytes).str();
}

void writeFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void chooseLanguage(const TempDir& dir, const std::string& language)
{
    writeFileBytes(dir.path() / "docs" / "external_settings.dat", "{\"options_language\": \"" + language + "\"}");
}

} // namespace testsupport
