#pragma once
// Fixtures of the schema dialog's tests, over those of the editors: opening
// the dialog on the fixture's data file, its parts by object name, clicks on
// its rows, and a watcher that answers every message box by a rule and keeps
// what each one said.
#include "tests/LibDatabase/qt/ZQEditorTestSupport.h"
#include "LibDatabase/qt/ZQSpecListQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"

#include <QFrame>
#include <QPointer>
#include <QTextBrowser>

#include <map>
#include <utility>

namespace ZQTarvel {

// Every message box that comes up while it watches: its title and message,
// answered with the button that the rule names for the message, else for the
// title, else the fallback label.
struct BoxWatcher {
    struct Seen {
        QString title;
        QString text;
        QString answer;
    };
    std::vector<Seen> seen;
    std::map<QString, QString> rules;
    QString fallback = "Ok";

    void start()
    {
        QTimer* poll = new QTimer(driving_context());
        QObject::connect(poll, &QTimer::timeout, poll, [this] { look(); });
        poll->start(5);
    }
    void look()
    {
        ZQMessageBoxQt* box = qobject_cast<ZQMessageBoxQt*>(QApplication::activeModalWidget());
        if (!box || box->property("zqAnswered").toBool())
            return;
        box->setProperty("zqAnswered", true);
        const QLabel* message = box->findChild<QLabel*>("messageField");
        Seen one{box->windowTitle(), message ? message->text() : QString(), QString()};
        auto rule = rules.find(one.text);
        if (rule == rules.end())
            rule = rules.find(one.title);
        one.answer = rule == rules.end() ? fallback : rule->second;
        seen.push_back(one);
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->isVisible() && b->text().remove('&') == one.answer) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        // Escape, as a user who finds no such button would do.
        QTest::keyClick(box, Qt::Key_Escape);
    }
    QStringList titles() const
    {
        QStringList list;
        for (const Seen& s : seen)
            list << s.title;
        return list;
    }
    // The messages of the boxes with the title.
    QStringList texts(const QString& title) const
    {
        QStringList list;
        for (const Seen& s : seen)
            if (s.title == title)
                list << s.text;
        return list;
    }
};

// The dialog's parts.
inline ZQTreeWidgetQt* spec_list(QWidget* d) { return d->findChild<ZQTreeWidgetQt*>("specList"); }
inline QTextBrowser* spec_details(QWidget* d) { return d->findChild<QTextBrowser*>("specDetails"); }
inline QTextBrowser* build_results(QWidget* d) { return d->findChild<QTextBrowser*>("resultsText"); }
inline QGroupBox* build_box(QWidget* d) { return d->findChild<QGroupBox*>("buildBox"); }
inline QFrame* close_frame(QWidget* d) { return d->findChild<QFrame*>("closeButtonFrame"); }

inline QStringList row_texts(QWidget* d)
{
    QStringList rows;
    ZQTreeWidgetQt* list = spec_list(d);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0);
    return rows;
}

inline QStringList selected_rows(QWidget* d)
{
    QStringList rows;
    for (QTreeWidgetItem* row : spec_list(d)->selectedItems())
        rows << row->text(0);
    return rows;
}

// A click in the middle of the row with the text; false when there is none.
inline bool click_row(QWidget* d, const QString& text)
{
    ZQTreeWidgetQt* list = spec_list(d);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->text(0) != text)
            continue;
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
        return true;
    }
    return false;
}

inline void press(QWidget* d, const QString& tipStart)
{
    QPushButton* button = bar_button(d, tipStart);
    QVERIFY2(button, qPrintable("no button " + tipStart));
    QTest::mouseClick(button, Qt::LeftButton);
}

// What every schema dialog test has, over the editors' fixture.
struct SpecListFixture : EditorFixture {
    BoxWatcher boxes;

    bool next()
    {
        boxes = BoxWatcher();
        return EditorFixture::next();
    }
    // Opens the dialog and runs the step on it while it is up; the step must
    // close it. Answers the opener's status.
    [[nodiscard]] int run(int specId, std::function<void(ZQSpecListQt*)> step)
    {
        boxes.start();
        when_modal<ZQSpecListQt>(step);
        return ZQSpecListQt::open_dialog(data.db.get(), specId, receiver(), nullptr);
    }
    int spec_id_at(int index) const
    {
        const ZQObjectSpec* spec = data.db->spec_at(index);
        return spec ? spec->id() : -1;
    }
};

// Closes the dialog, saying No when the apply question comes.
inline void close_without_apply(SpecListFixture& fx, ZQSpecListQt* d)
{
    fx.boxes.rules["Do you want to apply the spec changes?"] = "No";
    QPointer<ZQSpecListQt> open(d);
    QTest::mouseClick(bar_button(d, "Close this dialog."), Qt::LeftButton);
    wait_for([open] { return !open || !open->isVisible(); });
}

} // namespace ZQTarvel
