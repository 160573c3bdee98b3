/*
 * Verifies and installs an update package. It prepares a private staging directory, reads a
 * size-bounded detached minisign signature, and copies the package into a uniquely named staged
 * file while hashing the same bytes. It then checks the signature against the release key and
 * spawns the installer with the staged path appended. Refusal and MinisignError map to
 * kExitRefused, and any other std::exception maps to kExitFailure. StagedFile unlinks the copy on
 * every way out of the try block.
 */
#include "UpdateInstallation.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

// Passed to posix_spawn so the installer inherits this process's environment.
extern char** environ;

namespace corvanta {

namespace {

namespace fs = std::filesystem;

// Marks the files this helper creates, so prepareStaging can delete leftovers by this prefix
// alone.
constexpr const char* kStagedPrefix = "corvanta-update-";
constexpr std::size_t kCopyBytes = std::size_t {1} << 20;
/// The legacy form signs the whole file, which is then checked in memory.
constexpr std::int64_t kMaxLegacySignedBytes = std::int64_t {64} << 20;
/// A detached signature text is four short lines.
constexpr std::int64_t kMaxSignatureBytes = 4096;

/// A reason to refuse the package: nothing is installed, the status is kExitRefused.
class Refusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The helper itself cannot work (its staging directory, the installer): kExitFailure.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Must be called before anything else can change errno.
std::string systemError()
{
    return std::strerror(errno);
}

class Descriptor {
public:
    // Owns one descriptor and closes it on destruction unless released; a negative value owns
    // nothing.
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

/// Removes the staged copy on every way out.
class StagedFile {
public:
    explicit StagedFile(std::string path)
        : m_path(std::move(path))
    {
    }
    // Failure to unlink is ignored, since a destructor cannot report it.
    ~StagedFile() { ::unlink(m_path.c_str()); }
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    [[nodiscard]] const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

/// Opens a file the user named: a plain file only (no link as its last part, no pipe or device that could
/// block or never end), at most `maxBytes` long.
int openUserFile(const std::string& path, std::int64_t maxBytes, const std::string& what)
{
    // O_NONBLOCK keeps opening a FIFO from hanging, and O_NOFOLLOW makes the open fail when the
    // last path component is a symlink.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw Refusal(what + "无法打开（" + path + "）：" + systemError());
    Descriptor guard(fd);
    struct stat status { };
    if (::fstat(fd, &status) != 0)
        throw Refusal(what + "无法读取：" + systemError());
    if (!S_ISREG(status.st_mode))
        throw Refusal(what + "不是普通文件：" + path);
    // This size check applies only at open time; readAll enforces the same limit again while
    // reading.
    if (status.st_size > maxBytes)
        throw Refusal(what + "超过允许的大小：" + path);
    return guard.release();
}

void prepareStaging(const fs::path& directory)
{
    std::error_code error;
    // Errors while creating parents are ignored; mkdir reports the real problem.
    fs::create_directories(directory.parent_path(), error);
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        throw Failure("无法创建暂存目录 " + directory.string() + "：" + systemError());
    struct stat status { };
    if (::lstat(directory.c_str(), &status) != 0)
        throw Failure("无法检查暂存目录 " + directory.string() + "：" + systemError());
    // lstat rather than stat, so a symlink in place of the directory is rejected; it must be owned
    // by the effective user and not writable by group or others.
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 022) != 0)
        throw Failure("暂存目录 " + directory.string() + " 不是本程序独占的目录，已停止。");
    // Copies left by an interrupted run; nobody else can have put files here.
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        // Only prefixed entries are removed, and removal errors are ignored.
        if (entry.path().filename().string().starts_with(kStagedPrefix))
            fs::remove(entry.path(), error);
    }
}

void writeAll(int fd, const char* data, std::size_t size)
{
    // Loops over short writes and retries on EINTR; a zero-byte write counts as a failure.
    while (size > 0) {
        const auto written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            throw Failure("无法写入暂存的安装包：" + systemError());
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

/// Reads up to `limit` bytes more than fit, so a file that grew after it was opened is noticed.
template <typename Sink>
std::int64_t readAll(int fd, std::int64_t limit, const std::string& what, Sink&& sink)
{
    std::vector<char> buffer(kCopyBytes);
    std::int64_t total = 0;
    for (;;) {
        const auto got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw Refusal(what + "无法读取：" + systemError());
        if (got == 0)
            return total;
        // The total is counted before the sink sees the chunk, so an oversize chunk is never
        // passed on; e.g. limit 4096 and one read of 5000 bytes throws without writing anything.
        total += got;
        if (total > limit)
            throw Refusal(what + "超过允许的大小。");
        sink(buffer.data(), static_cast<std::size_t>(got));
    }
}

void verify(const UpdateInstallation& settings, const MinisignSignature& signature, MinisignHasher& hasher,
    const std::string& staged, std::int64_t size)
{
    if (signature.keyId != settings.releaseKey.keyId)
        throw Refusal("安装包不是由发布密钥签名的。");
    // The prehashed form checks the digest taken during the copy, with no second read.
    if (signature.algorithm == MinisignSignature::Algorithm::Prehashed) {
        verifyMinisignPrehashed(settings.releaseKey, signature, hasher.finish());
        return;
    }
    // The legacy form re-reads the staged copy, not the user's file, into memory.
    if (size > kMaxLegacySignedBytes)
        throw Refusal("安装包使用旧格式签名且过大，无法校验。");
    const int fd = ::open(staged.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Failure("无法读取暂存的安装包：" + systemError());
    Descriptor guard(fd);
    QByteArray content;
    // The limit is the byte count written, so a staged copy that has grown is refused.
    readAll(fd, size, "暂存的安装包", [&content](const char* data, std::size_t length) {
        content.append(data, static_cast<qsizetype>(length));
    });
    verifyMinisign(settings.releaseKey, signature, content);
}

int runInstaller(const std::vector<std::string>& installer, const std::string& staged)
{
    // The arguments are copied so the staged path can be appended; argv points into this vector's
    // strings, which must outlive the spawn.
    std::vector<std::string> arguments = installer;
    arguments.push_back(staged);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn takes argv[0] as the program path without a PATH search, and returns its error
    // number instead of setting errno.
    if (const int error = ::posix_spawn(&child, argv.front(), nullptr, nullptr, argv.data(), environ);
        error != 0) {
        errno = error;
        throw Failure("无法启动安装器 " + installer.front() + "：" + systemError());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw Failure("无法等待安装器结束：" + systemError());
    }
    // An installer killed by a signal counts as a failure.
    if (!WIFEXITED(status))
        return UpdateInstallation::kExitFailure;
    const int code = WEXITSTATUS(status);
    // The caller reads these as the helper's own answers and pkexec's; another failure must not look like
    // one.
    constexpr std::array reserved {
        UpdateInstallation::kExitUsage, UpdateInstallation::kExitRefused, 126, 127};
    // E.g. an installer exit of 127 becomes kExitFailure, while 0 or any other unreserved code
    // passes through unchanged.
    return std::find(reserved.begin(), reserved.end(), code) != reserved.end()
        ? UpdateInstallation::kExitFailure
        : code;
}

} // namespace

int UpdateInstallation::run(const std::string& package, const std::string& signature, std::ostream& err) const
{
    try {
        prepareStaging(stagingDirectory);
        // The signature is read and parsed before the package is opened, so a malformed signature
        // refuses early.
        const Descriptor signatureFile(openUserFile(signature, kMaxSignatureBytes, "签名文件"));
        QByteArray signatureText;
        readAll(
            signatureFile.get(), kMaxSignatureBytes, "签名文件", [&](const char* data, std::size_t length) {
                signatureText.append(data, static_cast<qsizetype>(length));
            });
        const auto parsed = parseMinisignSignature(signatureText);

        const Descriptor source(openUserFile(package, maxPackageBytes, "安装包"));
        std::string pattern = (stagingDirectory / (std::string(kStagedPrefix) + "XXXXXX.deb")).string();
        // The suffix length 4 keeps ".deb" after the six random characters.
        const int stagedFd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
        if (stagedFd < 0)
            throw Failure("无法在暂存目录中创建文件：" + systemError());
        // Wrapped right after creation so any later throw unlinks the copy.
        const StagedFile staged(pattern);
        std::int64_t size = 0;
        MinisignHasher hasher;
        {
            // The staged descriptor closes at the end of this block, before verify reopens the
            // file and before the installer runs.
            const Descriptor target(stagedFd);
            // What is hashed is exactly what is written to the copy only root can change.
            size
                = readAll(source.get(), maxPackageBytes, "安装包", [&](const char* data, std::size_t length) {
                      writeAll(target.get(), data, length);
                      hasher.update(QByteArrayView(data, static_cast<qsizetype>(length)));
                  });
        }
        verify(*this, parsed, hasher, staged.path(), size);
        return runInstaller(installer, staged.path());
    } catch (const Refusal& refusal) {
        err << "corvanta-install-update: 已拒绝安装：" << refusal.what() << '\n';
        return kExitRefused;
    } catch (const MinisignError& error) {
        err << "corvanta-install-update: 已拒绝安装：" << error.what() << '\n';
        return kExitRefused;
    } catch (const std::exception& error) {
        err << "corvanta-install-update: " << error.what() << '\n';
        return kExitFailure;
    }
}

} // namespace corvanta
