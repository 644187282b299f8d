#pragma once
// Shared steps of the calendar dialog tests: a zuvor with time types, the
// answer of a message box that a dialog puts up, and the dialogs' pictures.
#include "tests/AppVEDariruZozod/qt/ScreenTestZuvor.h"

#include "tests/support/screen/ZQModalStep.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibGui/qt/ZQMessageBoxQt.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>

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

// The text of the dialog's line edit of that name.
inline QString field_text(QWidget* dialog, const char* name)
{
    QLineEdit* f = dialog->findChild<QLineEdit*>(name);
    return f ? f->text() : QString("(no %1)").arg(name);
}

// Types over what the field holds; an empty text empties it.
inline void type_into(QWidget* dialog, const char* name, const QString& text)
{
    QLineEdit* f = dialog->findChild<QLineEdit*>(name);
    QVERIFY2(f, name);
    f->setFocus();
    f->selectAll();
    if (text.isEmpty())
        QTest::keyClick(f, Qt::Key_Delete);
    else
        QTest::keyClicks(f, text);
}

// The showing button of the dialog's bar whose tool tip starts with the text, or null.
inline QPushButton* bar_button_by_tip(QWidget* dialog, const QString& tipStart)
{
    QWidget* bar = dialog->findChild<QWidget*>("buttonBox");
    if (!bar)
        return nullptr;
    for (QPushButton* b : bar->findChildren<QPushButton*>())
        if (b->toolTip().startsWith(tipStart) && b->isVisibleTo(dialog))
            return b;
    return nullptr;
}

inline void press_by_tip(QWidget* dialog, const QString& tipStart)
{
    QPushButton* b = bar_button_by_tip(dialog, tipStart);
    QVERIFY2(b, qPrintable(tipStart));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Reads the next message box and presses its button of that object name
// ("button1" Yes, "button2" No).
inline void press_in_box(BoxSeen& seen, const char* button)
{
    zq_when_modal_shown<ZQMessageBoxQt>([&seen, button](ZQMessageBoxQt* box) {
        seen.title = box->windowTitle();
        if (QLabel* label = box->findChild<QLabel*>("messageField"))
            seen.message = label->text();
        ++seen.count;
        QTest::mouseClick(box->findChild<QPushButton*>(button), Qt::LeftButton);
    });
}

// Runs the step once the dialog shows and has made the redraw that follows its opening.
template <class Dialog>
void when_open(std::function<void(Dialog*)> step)
{
    zq_when_modal_shown<Dialog>([step](Dialog* d) {
        QTRY_VERIFY_WITH_TIMEOUT(!d->opening_pending(), 10000);
        step(d);
    });
}

// The modal widgets other than the dialog that show up while the step runs,
// closed at once: a step that should ask nothing leaves the list empty.
inline QStringList modal_widgets_during(QWidget* dialog, const std::function<void()>& step)
{
    QStringList seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&seen, dialog] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != dialog) {
            seen << modal->metaObject()->className();
            modal->close();
        }
    });
    watch.start(20);
    step();
    // Nothing to wait for: a while after the step in which no box shows proves none does.
    QTest::qWait(150);
    return seen;
}

// The showing buttons of the dialog's bar from left to right: a text
// button's text, an icon button's first tool tip line, "(blank)" for an
// icon button without a picture.
inline QStringList bar_left_to_right(QWidget* dialog)
{
    QList<QPushButton*> buttons;
    if (QWidget* bar = dialog->findChild<QWidget*>("buttonBox"))
        for (QPushButton* b : bar->findChildren<QPushButton*>())
            if (b->isVisibleTo(dialog))
                buttons << b;
    std::sort(buttons.begin(), buttons.end(), [dialog](QPushButton* a, QPushButton* b) {
        return a->mapTo(dialog, QPoint()).x() < b->mapTo(dialog, QPoint()).x();
    });
    QStringList out;
    for (QPushButton* b : buttons)
        out << (!b->text().isEmpty()                  ? b->text()
                : b->icon().pixmap(24, 24).isNull() ? QString("(blank)")
                                                    : b->toolTip().section('\n', 0, 0));
    return out;
}

// The names of the database's last transactions, oldest first.
inline QStringList last_operations(const ZQDatabase& db, int last)
{
    QStringList out;
    const ZQDBIndex& journal = db.journal();
    for (int i = std::max(0, journal.count() - last); i < journal.count(); ++i)
        out << QString::fromStdString(journal.transaction_at(i)->operation());
    return out;
}

// A new person of that name in the zuvor; -1 when the zuvor refuses it.
inline int add_person(Zuvor& zuvor, const std::string& name)
{
    std::unique_ptr<ZQDBObject> object(new Resource);
    Resource* r = static_cast<Resource*>(object.get());
    r->set_user_name(name);
    if (error_is_failure(zuvor.add_object(object, &zuvor, ZuvorResourceTag, "", -1, "")))
        return -1;
    return r->id();
}

inline void start_calendar_dialog_tests(const char* program)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QVERIFY(zq_start_dialog_tests(program));
}

} // namespace ZQTarvel
