// Reading the settings file as start-up does, and a Save of it: the same reads and writes
// (with the colour texts) on a typical file in a temporary folder, and on a large file of
// 30,000 sections (about 1 MiB), where a lookup that is not linear would show.
//
// Each is measured twice:
//   ...Cpu     the processor time of reading the settings and a Save (reading the file again,
//              building the text, writing and replacing the file): the thread's CPU clock
//              less what it counted inside fsync and fdatasync. The disk sync of the file and
//              its folder is left out because its kernel work is charged to the calling thread
//              and follows the disk, not the program: on a virtual machine's disk it was about
//              half of the thread's CPU time of a read and a Save (0.15 of 0.3 ms).
//   ...Synced  the wall time of a Save as the user waits for it, the syncs included.
// Every Save of both must make exactly the syncs a Save makes (kSyncsPerSave): a Save that
// synced more would have the time of its extra syncs left out of the processor time, and one
// that synced less would not be the Save the user waits for. A benchmark whose Saves differ
// stops with an error naming the count.
#include "calendar/core/ColorText.h"
#include "platform/core/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The syncs of the settings writer pass through this fsync and fdatasync, which count the
// calls and the thread's CPU time inside them, then do what the C library's do. A definition
// in the program takes the place of the library's for every caller in it.
namespace {
long long gSyncs = 0;
long long gSyncCpuNs = 0;

long long ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

using Sync = int (*)(int);

int CountedSync(Sync real, int fd) {
    if (!real) std::abort();
    const long long before = ThreadCpuNs();
    const int result = real(fd);
    gSyncCpuNs += ThreadCpuNs() - before;
    ++gSyncs;
    return result;
}
}  // namespace

extern "C" int fsync(int fd) {
    static const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
    return CountedSync(real, fd);
}

extern "C" int fdatasync(int fd) {
    static const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
    return CountedSync(real, fd);
}

namespace {

const char kTypicalFile[] =
    "\xEF\xBB\xBF[Config]\n"
    "Agency=Quillmoor Fire Dept\n"
    "RDO=A3\n"
    "ShowPaydays=1\n"
    "ShowDebit=0\n"
    "\n"
    "[Colors]\n"
    "APlt=Red\n"
    "BPlt=Blue\n"
    "XPlt=Fuchsia\n"
    "LdTr=Silver\n"
    "BkGr=White\n"
    "\n";

const char* const kColorKeys[] = {"APlt", "BPlt", "XPlt", "LdTr", "BkGr"};
const char* const kColorDefaults[] = {"Red", "Blue", "Fuchsia", "Silver", "White"};

QString gPath;

void WriteFile(const QByteArray& bytes) {
    QFile f(gPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) std::abort();
}

void WriteTypicalFile() { WriteFile(QByteArray(kTypicalFile, sizeof kTypicalFile - 1)); }

// The typical file after 30,000 distinct sections of one key each, about 1 MiB in all.
QByteArray LargeFile() {
    QByteArray bytes(kTypicalFile, sizeof kTypicalFile - 1);
    for (int i = 0; i < 30000; ++i)
        bytes += "[Station " + QByteArray::number(i) + "]\nCrew=Engine " + QByteArray::number(i % 97) + "\n\n";
    return bytes;
}

struct Read {
    QString agency, rdo;
    bool paydays = false, debit = false;
    plat::TAlphaColor colors[5] = {};
};

Read ReadAll() {
    plat::TMemIniFile ini(gPath);
    Read r;
    r.agency = ini.ReadString(QStringLiteral("Config"), QStringLiteral("Agency"), QStringLiteral("Quillmoor Fire Dept"));
    r.rdo = ini.ReadString(QStringLiteral("Config"), QStringLiteral("RDO"), QStringLiteral("RDO"));
    r.paydays = ini.ReadBool(QStringLiteral("Config"), QStringLiteral("ShowPaydays"), false);
    r.debit = ini.ReadBool(QStringLiteral("Config"), QStringLiteral("ShowDebit"), false);
    for (int i = 0; i < 5; ++i)
        r.colors[i] = ParseColorText(ini.ReadString(QStringLiteral("Colors"), QLatin1String(kColorKeys[i]),
                                                    QLatin1String(kColorDefaults[i])));
    ini.Release();
    return r;
}

void Save(const Read& r, int round) {
    plat::TMemIniFile ini(gPath);
    // A changed agency name each time, so that the file really changes.
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("Agency"), r.agency.left(19) + QString::number(round % 10));
    ini.WriteString(QStringLiteral("Config"), QStringLiteral("RDO"), r.rdo);
    ini.WriteBool(QStringLiteral("Config"), QStringLiteral("ShowPaydays"), r.paydays);
    ini.WriteBool(QStringLiteral("Config"), QStringLiteral("ShowDebit"), r.debit);
    for (int i = 0; i < 5; ++i)
        ini.WriteString(QStringLiteral("Colors"), QLatin1String(kColorKeys[i]), FormatColorText(r.colors[i]));
    ini.Release();
}

// The syncs of one Save: the new file's before it takes the old one's name, then its folder's
// (platform/core/RegularFile.cpp, ReplaceRegularFile).
constexpr long long kSyncsPerSave = 2;

// Counts the syncs of each Save; at the end, stops the benchmark with an error when a Save
// made another number than kSyncsPerSave, else reports the syncs per Save.
class SyncCheck {
public:
    void Begin() { before_ = gSyncs; }
    void End() {
        const long long n = gSyncs - before_;
        syncs_ += n;
        ++saves_;
        if (n != kSyncsPerSave && wrong_ < 0) wrong_ = n;
    }
    void Report(benchmark::State& state) const {
        if (wrong_ >= 0) {
            const std::string m = "a Save made " + std::to_string(wrong_) +
                                  " syncs (fsync, fdatasync); one Save makes " + std::to_string(kSyncsPerSave);
            state.SkipWithError(m.c_str());
        } else if (saves_ > 0) {
            state.counters["syncs_per_save"] = double(syncs_) / double(saves_);
        }
    }

private:
    long long before_ = 0;
    long long syncs_ = 0, saves_ = 0;
    long long wrong_ = -1;  // the first count that differed
};

// The processor time of reading the settings and a Save, the syncs left out; each iteration
// is timed on its own.
void ReadAndSaveCpu(benchmark::State& state) {
    int round = 0;
    SyncCheck check;
    for (auto _ : state) {
        const long long syncCpu0 = gSyncCpuNs, cpu0 = ThreadCpuNs();
        const Read r = ReadAll();
        check.Begin();
        Save(r, round++);
        check.End();
        const long long cpu = ThreadCpuNs() - cpu0 - (gSyncCpuNs - syncCpu0);
        state.SetIterationTime(double(cpu) * 1e-9);
    }
    check.Report(state);
}

// The wall time of a Save, the syncs of the file and its folder included.
void SaveSynced(benchmark::State& state) {
    const Read r = ReadAll();
    int round = 0;
    SyncCheck check;
    for (auto _ : state) {
        check.Begin();
        Save(r, round++);
        check.End();
    }
    check.Report(state);
}

void BM_ReadAndSaveCpu(benchmark::State& state) {
    WriteTypicalFile();
    ReadAndSaveCpu(state);
}
BENCHMARK(BM_ReadAndSaveCpu)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_SaveSynced(benchmark::State& state) {
    WriteTypicalFile();
    SaveSynced(state);
}
BENCHMARK(BM_SaveSynced)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same on the large file: reading it as start-up does, and a Save, which reads it again
// and writes it whole.
void BM_LargeFileReadAndSaveCpu(benchmark::State& state) {
    const QByteArray large = LargeFile();
    WriteFile(large);
    state.counters["file_bytes"] = static_cast<double>(large.size());
    ReadAndSaveCpu(state);
}
BENCHMARK(BM_LargeFileReadAndSaveCpu)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_LargeFileSaveSynced(benchmark::State& state) {
    WriteFile(LargeFile());
    SaveSynced(state);
}
BENCHMARK(BM_LargeFileSaveSynced)->UseRealTime()->Unit(benchmark::kMillisecond);

// Reading alone (for orientation).
void BM_Read(benchmark::State& state) {
    WriteTypicalFile();
    for (auto _ : state) benchmark::DoNotOptimize(ReadAll());
}
BENCHMARK(BM_Read)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "bench_settings: no temporary folder\n");
        return 1;
    }
    gPath = dir.filePath(QStringLiteral("Pelorand.ini"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
