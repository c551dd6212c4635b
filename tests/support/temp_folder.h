#pragma once
// A folder of its own under the system's temporary folder, removed with everything in it at the
// end: a per-user folder for tests and benchmarks that must not touch the player's.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace support {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "gw-tmp-") {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace support
