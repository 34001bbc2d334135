// Replays inputs through a fuzz target without libFuzzer: each argument is a file or a
// folder of files (the seed corpus, the saved crash cases). Built by the ordinary and the
// sanitizer builds, so that every input once found stays checked.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

static bool RunFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", p.c_str());
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::fprintf(stderr, "%s\n", p.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

int main(int argc, char** argv) {
    int files = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg(argv[i]);
        if (fs::is_directory(arg)) {
            for (const auto& entry : fs::directory_iterator(arg)) {
                if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') continue;
                ok = RunFile(entry.path()) && ok;
                ++files;
            }
        } else if (fs::exists(arg)) {
            ok = RunFile(arg) && ok;
            ++files;
        } else {
            std::fprintf(stderr, "no such file or folder: %s\n", argv[i]);
            ok = false;
        }
    }
    if (files == 0) {
        std::fprintf(stderr, "no inputs replayed\n");
        return 1;
    }
    std::fprintf(stderr, "%d inputs replayed\n", files);
    return ok ? 0 : 1;
}
