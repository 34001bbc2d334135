/*
 * Opens URLs through a replaceable opener that by default passes a strictly parsed QUrl to the
 * desktop; SetUrlOpener swaps it and returns the previous one.
 */
#include "platform/ui/Links.h"

#include <QDesktopServices>
#include <QUrl>

namespace plat {

namespace {
TUrlOpener& Opener() {
    static TUrlOpener opener = [](const QString& url) {
        QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));  // nothing is reported when it fails
    };
    return opener;
}
}  // namespace

void OpenURL(const QString& url) { Opener()(url); }

TUrlOpener SetUrlOpener(TUrlOpener opener) {
    TUrlOpener old = Opener();
    Opener() = std::move(opener);
    return old;
}

}  // namespace plat
