#pragma once
// Replacing a file as a whole. The new content goes to a temporary file in
// the same folder; Commit renames it over the target, so a reader, a
// kill or a full disk sees either the old file or the new one, never a
// piece of either. A durable file is flushed to the disk before the rename
// and the folder after it, so that a power loss can't break it either.
#include <cstddef>
#include <string>

namespace platform {

class CAtomicFile {
public:
    explicit CAtomicFile(bool durable = true) : durable_(durable) {}
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;
    // An uncommitted file is thrown away: the target stays as it was.
    ~CAtomicFile();

    // Creates the temporary file beside path (UTF-8). False when the folder
    // can't take it.
    bool Open(const std::string& path);
    // False once any write has failed (full disk, file too large, ...).
    bool Write(const void* data, std::size_t size);
    // Flushes when durable, closes and renames over the target. False on any failure
    // of this or an earlier step; the target is then untouched.
    bool Commit();

private:
    void Discard();

    std::string target_;
    std::string temporary_;
    int fd_ = -1;
    bool failed_ = false;
    bool durable_ = true;
};

// Moves a finished file to path (bytes, as the file system has them):
// renamed when both lie on one file system, else copied whole as above and
// the original removed. False on any failure; the target is then as it was.
bool MoveFileWhole(const std::string& from, const std::string& to);

} // namespace platform
