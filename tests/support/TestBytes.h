#pragma once
// Byte fixtures for tests of the settings file: literal bytes, and UTF-16 put together by hand.
#include <QByteArray>

#include <string>
#include <string_view>

// Bytes of a C++ string, NULs included (write literals with the ""s suffix).
inline QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// UTF-16 code units as bytes, put together by hand (not by the converter under test).
inline QByteArray Utf16(std::u16string_view text, bool littleEndian) {
    QByteArray out;
    for (char16_t u : text) {
        const char lo = static_cast<char>(u & 0xFF);
        const char hi = static_cast<char>(u >> 8);
        out += littleEndian ? lo : hi;
        out += littleEndian ? hi : lo;
    }
    return out;
}
