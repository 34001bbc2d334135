// Arbitrary bytes read as the settings file: they are read, or rejected with one of the
// program's own errors; never a crash. A file that reads is written back, read again and
// gives the same sections, keys and values; writing it once more gives the same bytes.
#include "FuzzCheck.h"

#include "platform/core/IniFile.h"
#include "platform/core/SysUtils.h"

#include <cstddef>
#include <cstdint>

namespace {

using plat::TMemIniFile;

QString Describe(const TMemIniFile::Section& s, const TMemIniFile::KeyLine* k = nullptr) {
    QString d = QStringLiteral("section [%1]").arg(s.name);
    if (k) d += QStringLiteral(" key \"%1\" = %2").arg(k->name, k->value ? '"' + *k->value + '"' : QStringLiteral("(none)"));
    return d;
}

void CheckSameContent(const TMemIniFile& a, const TMemIniFile& b) {
    FUZZ_CHECK(a.FileEncoding() == b.FileEncoding(), QStringLiteral("the encoding changed on writing"));
    const auto& sa = a.Sections();
    const auto& sb = b.Sections();
    FUZZ_CHECK(sa.size() == sb.size(),
               QStringLiteral("%1 sections read, %2 after writing").arg(sa.size()).arg(sb.size()));
    for (size_t i = 0; i < sa.size(); ++i) {
        FUZZ_CHECK(sa[i].name == sb[i].name, Describe(sa[i]) + QStringLiteral(" came back as ") + Describe(sb[i]));
        FUZZ_CHECK(sa[i].keys.size() == sb[i].keys.size(), Describe(sa[i]) + QStringLiteral(": key lines differ in number"));
        for (size_t j = 0; j < sa[i].keys.size(); ++j) {
            const auto& ka = sa[i].keys[j];
            const auto& kb = sb[i].keys[j];
            FUZZ_CHECK(ka.name == kb.name && ka.value == kb.value,
                       Describe(sa[i], &ka) + QStringLiteral(" came back as ") + Describe(sb[i], &kb));
            // What the program reads through the object follows the same lines.
            FUZZ_CHECK(a.ReadString(sa[i].name, ka.name, QStringLiteral("?")) ==
                           b.ReadString(sb[i].name, kb.name, QStringLiteral("?")),
                       Describe(sa[i], &ka) + QStringLiteral(": reads differently after writing"));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    TMemIniFile first{QString()};
    try {
        first.LoadFromBytes(bytes);
    } catch (const plat::Exception&) {
        return 0;  // rejected with the program's own error: fine
    }

    const QByteArray written = first.SaveToBytes();
    TMemIniFile second{QString()};
    try {
        second.LoadFromBytes(written);
    } catch (const plat::Exception& e) {
        FuzzFail("a file written by the object cannot be read back", e.ClassName() + ": " + e.Message());
    }
    CheckSameContent(first, second);

    const QByteArray rewritten = second.SaveToBytes();
    FUZZ_CHECK(rewritten == written, QStringLiteral("writing twice gives different bytes: %1 vs %2")
                                         .arg(QString::fromLatin1(written.toHex()), QString::fromLatin1(rewritten.toHex())));
    return 0;
}
