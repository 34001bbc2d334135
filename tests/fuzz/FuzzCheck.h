#pragma once
// What the fuzz targets share: a failed check stops the run with a message, so that
// libFuzzer keeps the input that broke it and the replay program exits non-zero.
#include <QString>

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void FuzzFail(const char* what, const QString& detail = QString()) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    if (!detail.isEmpty()) std::fprintf(stderr, "  %s\n", detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

#define FUZZ_CHECK(cond, detail) \
    do {                         \
        if (!(cond)) FuzzFail(#cond, (detail)); \
    } while (0)
