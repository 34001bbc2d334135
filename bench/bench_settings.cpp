// Reading the settings file as start-up does, and a Save of it: the same reads and writes
// (with the colour texts) on a typical file in a temporary folder, and on a large file of
// 30,000 sections (about 1 MiB), where a lookup that is not linear would show.
#include "calendar/core/ColorText.h"
#include "platform/core/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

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

// The goal: reading the settings and a Save, together.
void BM_ReadAndSave(benchmark::State& state) {
    WriteTypicalFile();
    int round = 0;
    for (auto _ : state) {
        const Read r = ReadAll();
        Save(r, round++);
    }
}
BENCHMARK(BM_ReadAndSave)->Unit(benchmark::kMicrosecond);

// The same on the large file: reading it as start-up does, and a Save, which reads it
// again and writes it whole.
void BM_LargeFileReadAndSave(benchmark::State& state) {
    const QByteArray large = LargeFile();
    WriteFile(large);
    state.counters["file_bytes"] = static_cast<double>(large.size());
    int round = 0;
    for (auto _ : state) {
        const Read r = ReadAll();
        Save(r, round++);
    }
}
BENCHMARK(BM_LargeFileReadAndSave)->Unit(benchmark::kMillisecond);

// The two halves on their own.
void BM_Read(benchmark::State& state) {
    WriteTypicalFile();
    for (auto _ : state) benchmark::DoNotOptimize(ReadAll());
}
BENCHMARK(BM_Read)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state) {
    WriteTypicalFile();
    const Read r = ReadAll();
    int round = 0;
    for (auto _ : state) Save(r, round++);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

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
