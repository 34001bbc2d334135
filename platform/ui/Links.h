#pragma once
// Hands a URL to the desktop's default handler (browser, mail program); never a shell.
#include <QString>
#include <functional>

namespace plat {

void OpenURL(const QString& url);

using TUrlOpener = std::function<void(const QString& url)>;
// Replaces how URLs are opened (tests record them); returns the previous opener.
TUrlOpener SetUrlOpener(TUrlOpener opener);

}  // namespace plat
