// Arbitrary text (the bytes read as UTF-8, invalid sequences replaced) as a colour text:
// it gives a colour value or is rejected with EConvertError; every value it gives is
// written as a text that reads back as the same value.
#include "FuzzCheck.h"

#include "calendar/core/ColorText.h"
#include "platform/core/SysUtils.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    plat::TAlphaColor value = 0;
    try {
        value = ParseColorText(text);
    } catch (const plat::EConvertError&) {
        return 0;  // no colour: rejected as the program expects
    }

    const QString formatted = FormatColorText(value);
    FUZZ_CHECK(!formatted.isEmpty(), QStringLiteral("no text for %1").arg(value, 8, 16, QLatin1Char('0')));
    plat::TAlphaColor back = 0;
    try {
        back = ParseColorText(formatted);
    } catch (const plat::Exception& e) {
        FuzzFail("a written colour text does not read back", formatted + " (from \"" + text + "\"): " + e.Message());
    }
    FUZZ_CHECK(back == value, QStringLiteral("\"%1\" reads as %2, written as \"%3\" which reads as %4")
                                  .arg(text)
                                  .arg(value, 8, 16, QLatin1Char('0'))
                                  .arg(formatted)
                                  .arg(back, 8, 16, QLatin1Char('0')));
    FUZZ_CHECK(FormatColorText(back) == formatted, formatted);
    return 0;
}
