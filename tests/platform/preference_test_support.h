#pragma once
// What the preference store's tests share: a temporary folder, the log, raw SQLite, and mounts
// (a small tmpfs for a full disk, a read-only bind mount) for tests run as root.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log.h"

namespace gw::testing {
namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() : TempDir(fs::temp_directory_path()) {}
    explicit TempDir(const fs::path& base) {
        std::string pattern = (base / "gw-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline bool loggedError(std::string_view fragment) {
    for (const auto& line : Log::lines())
        if (line.level == LogLevel::Error && line.text.find(fragment) != std::string::npos) return true;
    return false;
}

inline std::string allLog() {
    std::string text;
    for (const auto& line : Log::lines()) text += line.text + "\n";
    return text;
}

inline void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs SQL on a file with SQLite directly, to build files the store itself would never write.
inline void rawSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "") << "\n" << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

inline std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos &&
            !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm") &&
            !entry.path().string().ends_with("-journal"))
            found.push_back(entry.path());
    return found;
}

// A mount of the test's own, undone when it goes. Mounting needs root (CAP_SYS_ADMIN); where it
// is refused, ok() is false and why() says so, for the test's skip message.
class Mount {
public:
    // A tmpfs of `options` ("size=256k") at `at`.
    static Mount tmpfs(const fs::path& at, const std::string& options) {
        Mount m(at);
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0)
            m.mounted_ = true;
        else
            m.why_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
        return m;
    }
    // `from` seen read-only at `at` (root's permission bypass does not reach through it).
    static Mount readOnlyBind(const fs::path& from, const fs::path& at) {
        Mount m(at);
        if (::mount(from.c_str(), at.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            m.why_ = std::string("mount --bind: ") + std::strerror(errno);
            return m;
        }
        m.mounted_ = true;
        if (::mount(nullptr, at.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            m.why_ = std::string("mount -o remount,ro: ") + std::strerror(errno);
            ::umount2(at.c_str(), MNT_DETACH);
            m.mounted_ = false;
        }
        return m;
    }
    Mount(Mount&& other) noexcept : at_(other.at_), mounted_(other.mounted_), why_(other.why_) {
        other.mounted_ = false;
    }
    ~Mount() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool ok() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    explicit Mount(fs::path at) : at_(std::move(at)) {
        std::error_code ec;
        fs::create_directories(at_, ec);
    }
    fs::path at_;
    bool mounted_ = false;
    std::string why_;
};

// For kill tests: a process killed keeps everything it wrote in the kernel's page cache, so a
// memory-backed folder shows the same as a disk, without the fsyncs that make each run slow.
inline fs::path fastTempBase() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

// Fills the file system holding `file` until it refuses another byte.
inline void fillUp(const fs::path& file) {
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::setvbuf(out, nullptr, _IONBF, 0);
    std::string chunk(64 * 1024, 'x');
    while (std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size()) {
    }
    while (std::fwrite("x", 1, 1, out) == 1) {
    }
    std::fclose(out);
}

}  // namespace gw::testing
