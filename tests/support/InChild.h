#pragma once
// Runs a step of a test in a forked child, as the test's user or as an ordinary user (uid
// and gid 4242, no other groups), so that a case runs alike under root, as CI runs, and under
// a user. The step gives back the failures it saw, empty when there were none; the child
// ends with _exit, so nothing of the test program runs twice.
#include <functional>
#include <grp.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

constexpr uid_t kOrdinaryUser = 4242;
constexpr gid_t kOrdinaryGroup = 4242;

enum class RunAs { TestUser, OrdinaryUser };

// Drops the process's privileges for good, to the ordinary user; true when it is that user.
// Under an ordinary user already, it stays that user.
inline bool BecomeOrdinaryUser() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setresgid(kOrdinaryGroup, kOrdinaryGroup, kOrdinaryGroup) == 0 &&
           ::setresuid(kOrdinaryUser, kOrdinaryUser, kOrdinaryUser) == 0;
}

// The failures the step reported, or why the child could not run it.
inline std::string RunInChild(RunAs as, const std::function<std::string()>& step) {
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        ::close(fds[0]);
        std::string failures;
        if (as == RunAs::OrdinaryUser && !BecomeOrdinaryUser())
            failures = "cannot become an ordinary user";
        else
            failures = step();
        for (size_t done = 0; done < failures.size();) {
            const ssize_t n = ::write(fds[1], failures.data() + done, failures.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string failures;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) break;
        failures.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) failures += "the child ended by signal " + std::to_string(WTERMSIG(status));
    return failures;
}
