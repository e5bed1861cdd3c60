/*
 * Writes a file through a temporary name in the same folder. Open creates the temporary file,
 * Write appends to it, and Commit flushes it, closes it and renames it over the target, while
 * Discard, which the destructor calls, removes it. MoveFileWhole renames a file and, only across
 * file systems, copies it through a CAtomicFile and then deletes the source.
 */
#include "platform/system/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
// The counter is process-wide, so two Opens in one process never try the same name.
std::atomic<unsigned> g_serial{0};

// For example, "out.xls" gives ".", "/out.xls" gives "/", and "/d/out.xls" gives "/d".
std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}
} // namespace

CAtomicFile::~CAtomicFile()
{
    Discard();
}

void CAtomicFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool CAtomicFile::Open(const std::string& path)
{
    // Any earlier temporary file is closed and removed first, so one object can be opened again
    // for another target.
    Discard();
    target_ = path;
    failed_ = false;
    // A hidden name of this process and call in the target's folder, so the
    // rename stays on one file system. Mode 0666 lets the umask decide, as
    // for a file created directly.
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string prefix = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // For "/d/out.xls" the first name tried looks like "/d/.out.xls.<pid>.<serial>.tmp". Only a
    // name clash (EEXIST) leads to another try, up to 100 tries in all; any other error stops at
    // once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = prefix + "." + name + "." + std::to_string(::getpid()) + "."
                     + std::to_string(g_serial++) + ".tmp";
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temporary_.clear();
        failed_ = true;
        return false;
    }
    return true;
}

bool CAtomicFile::Write(const void* data, std::size_t size)
{
    // After the first failure, every later Write refuses until Open is called again.
    if (fd_ < 0 || failed_)
        return false;
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        // An interrupted write is retried, and a short write loops on with the rest of the data.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = true;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool CAtomicFile::Commit()
{
    if (fd_ < 0 || failed_) {
        Discard();
        return false;
    }
    // Some file systems report a full disk only when the data is flushed.
    bool ok = !durable_ || ::fsync(fd_) == 0;
    // The close result counts, because a deferred write error can appear only there. fd_ is reset
    // whether or not close succeeds.
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    if (ok)
        ok = ::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok) {
        Discard();
        return false;
    }
    // The name no longer exists after the rename, and clearing it keeps Discard from unlinking a
    // later file that reuses that name.
    temporary_.clear();
    if (!durable_)
        return true;
    // Make the rename itself durable; a failure here no longer loses data.
    const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool MoveFileWhole(const std::string& from, const std::string& to)
{
    // On one file system, rename replaces an existing target in one step.
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    // Only EXDEV, a move across file systems, falls back to copying; any other rename error fails
    // as it is.
    if (errno != EXDEV)
        return false;
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    CAtomicFile out;
    bool ok = out.Open(to);
    char block[65536];
    // If out.Open failed, ok is false, the loop is skipped, and Commit discards and returns false.
    // Data is copied in 64 KiB blocks, and a read of 0 marks the end of the file.
    while (ok) {
        const ssize_t n = ::read(in, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        ok = out.Write(block, static_cast<std::size_t>(n));
    }
    ::close(in);
    if (!ok || !out.Commit())
        return false;
    ::unlink(from.c_str());
    return true;
}

} // namespace platform
