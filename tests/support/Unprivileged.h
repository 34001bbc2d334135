#pragma once
// Runs part of a test as an ordinary user, so that cases that need one run under root (as CI
// runs the suite) and under an ordinary user alike: in a child process that, under root,
// drops to the given uid, gid and supplementary groups (setgroups, setresgid, setresuid).
// Run by an ordinary user, the suite cannot change its ids; the child then runs as that
// user, who is an ordinary one already, and the files the test gives the child are its own.
// Cases that need other ids than the child's own (a file of another owner) need root to be
// set up and say so.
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
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct OrdinaryUser {
    uid_t uid = 4242;
    gid_t gid = 4242;
    std::vector<gid_t> groups;  // supplementary groups
};

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// The uid the child of AsOrdinaryUser runs as.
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

// Runs body in a child process as the user. The body's EXPECT and ASSERT failures are
// reported by the child as they happen and fail the test here, as does an exception that
// escapes the body, a child that cannot drop its rights, or one that dies. A child that has
// not ended within the time is killed and fails the test: a watchdog against a hang, far
// above what any case needs.
inline void AsOrdinaryUser(const OrdinaryUser& user, const std::function<void()>& body, int seconds = 120) {
    int done[2];
    ASSERT_EQ(::pipe(done), 0) << std::strerror(errno);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << std::strerror(errno);
    if (pid == 0) {
        ::close(done[0]);  // done[1] closes as the child ends: the parent sees the end by it
        int code = 0;
        if (RunningAsRoot() &&
            (::setgroups(user.groups.size(), user.groups.data()) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
             ::setresuid(user.uid, user.uid, user.uid) != 0)) {
            std::fprintf(stderr, "the child could not drop its rights: %s\n", std::strerror(errno));
            code = 3;
        } else {
            try {
                body();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "the child's body threw: %s\n", e.what());
                code = 2;
            } catch (...) {
                std::fprintf(stderr, "the child's body threw\n");
                code = 2;
            }
            if (code == 0 && ::testing::Test::HasFailure()) code = 1;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    ::close(done[1]);
    pollfd end{done[0], POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&end, 1, seconds * 1000);
    } while (ready < 0 && errno == EINTR);
    ::close(done[0]);
    if (ready == 0) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ASSERT_NE(ready, 0) << "the child did not end: killed by the watchdog";
    if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "the child died of signal " << WTERMSIG(status);
    } else if (WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the child failed (status " << WEXITSTATUS(status) << "; its failures are shown above)";
    }
}
