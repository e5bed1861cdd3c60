#pragma once
// Runs a piece of a test as an ordinary user, in a world of its own: a
// child process in a private mount namespace with a fresh, empty /tmp, where
// another user has first planted what a shell script makes (run through
// setpriv as that user). Needs root; without it the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

inline constexpr uid_t INTRUDER_UID = 4711;
inline constexpr uid_t VICTIM_UID = 4712;

// The child's exit status: what body returned, or 100 + the step that could
// not be set up. -1: this machine cannot do it (the caller skips).
inline int RunAsVictimAfterPlant(const std::string& plantScript, const std::function<int()>& body)
{
    if (::geteuid() != 0)
        return -1;
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0)
            _exit(101);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            _exit(102);
        if (::mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0)
            _exit(103);
        const std::string plant = "setpriv --reuid=" + std::to_string(INTRUDER_UID) + " --regid="
                                  + std::to_string(INTRUDER_UID) + " --clear-groups sh -ec '" + plantScript + "'";
        if (!plantScript.empty() && std::system(plant.c_str()) != 0)
            _exit(104);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(VICTIM_UID, VICTIM_UID, VICTIM_UID) != 0
            || ::setresuid(VICTIM_UID, VICTIM_UID, VICTIM_UID) != 0)
            _exit(105);
        // Nothing of the test's own user: no home, no runtime or cache folder.
        ::unsetenv("HOME");
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("XDG_CACHE_HOME");
        _exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 101)
        return -1;  // no namespaces here (a container without the right)
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}
