#pragma once
#include <filesystem>
#include <string>

namespace kavelor::test {

// A fresh folder under the system's temporary folder, removed with everything in it on
// destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path() / name as a string, for the engine's file names.
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Replaces a file's contents by these bytes.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace kavelor::test
