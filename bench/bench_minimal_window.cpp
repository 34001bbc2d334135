// A minimal Qt Widgets window of about the program's size: a tab control holding a date
// edit (with its calendar popup), a combo box and a line edit. Start-up of the program is
// measured against this one.
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    auto* layout = new QVBoxLayout(&window);
    auto* tabs = new QTabWidget;
    layout->addWidget(tabs);

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    auto* date = new QDateEdit(QDate::currentDate());
    date->setCalendarPopup(true);
    pageLayout->addWidget(date);
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("B1"), QStringLiteral("B2")});
    pageLayout->addWidget(combo);
    auto* edit = new QLineEdit;
    edit->setPlaceholderText(QStringLiteral("Agency"));
    pageLayout->addWidget(edit);
    pageLayout->addStretch();
    tabs->addTab(page, QStringLiteral("Calendar"));
    tabs->addTab(new QWidget, QStringLiteral("Settings"));

    window.resize(350, 640);
    window.show();
    return app.exec();
}
