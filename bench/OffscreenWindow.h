#pragma once
// The real main window built offscreen as the program builds it, in an empty home folder of
// its own, for the benchmarks that measure it.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

class OffscreenWindow {
public:
    // Points Qt at the offscreen display and HOME at a new empty folder, then makes the
    // application. `who` names the benchmark in messages.
    OffscreenWindow(const char* who, int& argc, char** argv);
    // Closes the window (when it was built), then the application.
    ~OffscreenWindow();
    // Builds the window; false, with a message, when it failed.
    bool Build();

private:
    const char* who_;
    QTemporaryDir home_;
    std::unique_ptr<QApplication> app_;
};

// Counts the paint events of the widgets it is installed on as an event filter.
class PaintCounter : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};
