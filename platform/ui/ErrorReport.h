#pragma once
// What becomes of an error that escapes an event handler.
#include <QString>

#include <functional>

namespace plat {

// Event handlers run through this: an error escaping them is reported (an error dialog
// with its message and OK) and the program goes on.
void SafeInvoke(const std::function<void()>& f);
using TErrorReporter = std::function<void(const QString& message)>;
// Replaces the report of handler errors (tests capture it); returns the previous one.
TErrorReporter SetErrorReporter(TErrorReporter reporter);

}  // namespace plat
