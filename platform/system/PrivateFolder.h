#pragma once
// Folders that hold what other users must not see or change: the lock file,
// the office's profile (its macros run as the user) and its log. Such a
// folder belongs to the user and nobody else may write to it; a symbolic
// link in its place is refused, not followed.
#include <string>

namespace platform {

// Makes the folder (mode 0700, its parents as needed) or checks the one
// that is there: a real folder, owned by the user, writable by nobody
// else. One that passes is narrowed to 0700. Returns false with the reason
// in why when the folder cannot be used.
bool MakePrivateFolder(const std::string& path, std::string* why);

// The user's fallback folder in /tmp, for when no folder of the user's own
// is known: /tmp/kv150comm-<uid>.
std::string TmpPrivateFolderPath();

// Opens (creating 0600) a file in a private folder for reading and writing,
// never through a symbolic link. Returns the descriptor or -1 with errno.
int OpenPrivateFile(const std::string& path, int extraFlags);

} // namespace platform
