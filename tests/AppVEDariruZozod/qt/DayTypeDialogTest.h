#pragma once
// Shared steps of the calendar dialog tests: a zuvor with time types, the
// answer of a message box that a dialog puts up, and the dialogs' pictures.
#include "ScreenTestZuvor.h"

#include "../../LibGui/qt/ZQModalStep.h"
#include "qt/ZQMessageBoxQt.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <functional>

namespace ZQTarvel {

struct BoxSeen
{
    QString title;
    QString message;
    int count = 0;
};

// Reads and dismisses the next message box, then runs then (if any) on the
// dialog under it once that is the modal widget again.
template <class Dialog>
void answer_box(BoxSeen& seen, std::function<void(Dialog*)> then = nullptr)
{
    zq_when_modal_shown<ZQMessageBoxQt>([&seen, then](ZQMessageBoxQt* box) {
        seen.title = box->windowTitle();
        if (QLabel* label = box->findChild<QLabel*>("messageField"))
            seen.message = label->text();
        ++seen.count;
        if (then)
            zq_when_modal_shown<Dialog>(then);
        QTest::mouseClick(box->findChild<QPushButton*>("button1"), Qt::LeftButton);
    });
}

inline void click_bar_button(QWidget* dialog, const QString& text)
{
    QPushButton* button = zq_bar_button(dialog, text);
    QVERIFY2(button, qPrintable(text));
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void start_calendar_dialog_tests(const char* program)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QVERIFY(zq_start_dialog_tests(program));
}

} // namespace ZQTarvel
