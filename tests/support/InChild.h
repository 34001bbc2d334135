#pragma once
// Runs a step of a test in a forked child process: as the test's own user, or as an ordinary
// user, so that cases that need one run under root (as CI runs the suite) and under a user
// alike. Under root the child drops to the given uid, gid and supplementary groups
// (setgroups, setresgid, setresuid); run by an ordinary user, the suite cannot change its
// ids, so the child runs as that user, who is an ordinary one already, and the files the test
// gives the child are its own. Cases that need other ids than the child's own (a file of
// another owner) need root to be set up and say so.
//
// A child that has not ended within its time is killed and its step fails: a watchdog
// against a hang, far above what any step needs. The child ends with _exit, so nothing of
// the test program runs twice.
#include <QByteArray>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <ftw.h>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

constexpr uid_t kOrdinaryUser = 4242;
constexpr gid_t kOrdinaryGroup = 4242;

struct OrdinaryUser {
    uid_t uid = kOrdinaryUser;
    gid_t gid = kOrdinaryGroup;
    std::vector<gid_t> groups;  // supplementary groups
};

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// Drops the process's rights for good, to the user; true when it is that user (or, not
// being root, stays the ordinary user it is).
inline bool BecomeOrdinaryUser(const OrdinaryUser& user = {}) {
    if (!RunningAsRoot()) return true;
    return ::setgroups(user.groups.size(), user.groups.data()) == 0 &&
           ::setresgid(user.gid, user.gid, user.gid) == 0 && ::setresuid(user.uid, user.uid, user.uid) == 0;
}

// The uid and gid the child runs as.
inline uid_t ChildUid(const OrdinaryUser& user) { return RunningAsRoot() ? user.uid : ::geteuid(); }
inline gid_t ChildGid(const OrdinaryUser& user) { return RunningAsRoot() ? user.gid : ::getegid(); }

// Gives what lies at the path (not what a link there leads to) to the child's user; under
// an ordinary user it is the user's own already. False when that fails.
inline bool GiveToChild(const OrdinaryUser& user, const QByteArray& path) {
    return !RunningAsRoot() || ::lchown(path.constData(), user.uid, user.gid) == 0;
}

// Gives a folder and all it holds to the child's user.
inline bool GiveTreeToChild(const OrdinaryUser& user, const QByteArray& folder) {
    if (!RunningAsRoot()) return true;
    static thread_local const OrdinaryUser* to = nullptr;
    to = &user;
    return ::nftw(
               folder.constData(),
               [](const char* p, const struct stat*, int, FTW*) { return ::lchown(p, to->uid, to->gid) == 0 ? 0 : 1; },
               16, FTW_PHYS) == 0;
}

// How a forked child ended, and what it wrote to the pipe it was given.
struct ChildEnd {
    std::string output;
    bool timedOut = false;  // killed by the watchdog
    int status = 0;         // as waitpid gives it
    bool ExitedWith(int code) const { return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Forks; the child runs body with the write end of a pipe and ends with the status body
// returns. The parent reads the pipe until the child closes it by ending, or until the time
// is up (the child is then killed).
inline ChildEnd RunForked(const std::function<int(int fd)>& body, int seconds) {
    ChildEnd end;
    int fds[2];
    if (::pipe(fds) != 0) {
        end.output = std::string("no pipe: ") + std::strerror(errno);
        end.status = -1;
        return end;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        end.output = std::string("no fork: ") + std::strerror(errno);
        end.status = -1;
        return end;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const int code = body(fds[1]);
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    ::close(fds[1]);
    const auto deadline = seconds * 1000;
    int waited = 0;
    for (;;) {
        pollfd pfd{fds[0], POLLIN, 0};
        const int r = ::poll(&pfd, 1, 100);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) {
            if ((waited += 100) >= deadline) {
                end.timedOut = true;
                break;
            }
            continue;
        }
        char buf[4096];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        end.output.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    if (end.timedOut) ::kill(pid, SIGKILL);
    while (::waitpid(pid, &end.status, 0) < 0 && errno == EINTR) {
    }
    return end;
}

// Writes the text whole to the descriptor.
inline void WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

enum class RunAs { TestUser, OrdinaryUser };

// Runs a step that gives back the failures it saw (empty when there were none). The result
// is those failures, or why the child could not run the step or did not end well.
inline std::string RunInChild(RunAs as, const std::function<std::string()>& step, int seconds = 120) {
    const ChildEnd end = RunForked(
        [&](int fd) {
            WriteAll(fd, as == RunAs::OrdinaryUser && !BecomeOrdinaryUser() ? "cannot become an ordinary user"
                                                                            : step());
            return 0;
        },
        seconds);
    std::string failures = end.output;
    if (end.timedOut) failures += "the child did not end: killed by the watchdog";
    else if (WIFSIGNALED(end.status)) failures += "the child ended by signal " + std::to_string(WTERMSIG(end.status));
    return failures;
}

// Runs body in a forked child, as the user or (user null) as the test's own user. The
// body's EXPECT and ASSERT failures are reported by the child as they happen and fail the
// test here, as does an exception that escapes the body, a child that cannot drop its
// rights, one that dies (of a signal, which is named) or one that does not end in time.
inline void InChildProcess(const OrdinaryUser* user, const std::function<void()>& body, int seconds) {
    const ChildEnd end = RunForked(
        [&](int) {
            if (user && !BecomeOrdinaryUser(*user)) {
                std::fprintf(stderr, "the child could not drop its rights: %s\n", std::strerror(errno));
                return 3;
            }
            // The failures of the body alone: the test may have failed before the fork.
            const ::testing::TestResult* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
            const int before = result->total_part_count();
            try {
                body();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "the child's body threw: %s\n", e.what());
                return 2;
            } catch (...) {
                std::fprintf(stderr, "the child's body threw\n");
                return 2;
            }
            for (int i = before; i < result->total_part_count(); ++i)
                if (result->GetTestPartResult(i).failed()) return 1;
            return 0;
        },
        seconds);
    ASSERT_FALSE(end.timedOut) << "the child did not end: killed by the watchdog";
    if (WIFSIGNALED(end.status)) {
        ADD_FAILURE() << "the child died of signal " << WTERMSIG(end.status) << " (" << ::strsignal(WTERMSIG(end.status))
                      << ")";
    } else if (!end.ExitedWith(0)) {
        ADD_FAILURE() << "the child failed (status " << WEXITSTATUS(end.status) << "; its failures are shown above)";
    }
}

// Runs body as the user (see InChildProcess).
inline void AsOrdinaryUser(const OrdinaryUser& user, const std::function<void()>& body, int seconds = 120) {
    InChildProcess(&user, body, seconds);
}

// Runs body as the test's own user in a child, for a step that changes what the test program
// must keep as it is: a resource limit, a signal's disposition.
inline void AsTestUser(const std::function<void()>& body, int seconds = 120) { InChildProcess(nullptr, body, seconds); }
