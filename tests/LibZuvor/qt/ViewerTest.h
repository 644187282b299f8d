#pragma once
// Fixtures of the entry viewer's tests: a viewer on screen over a zuvor of
// events, journal entries and people, and the moves a user makes on it.
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/qt/prayer/PrayerScreenTest.h"
#include "tests/support/screen/ZQModalStep.h"
#include "tests/support/screen/ZQScreenShot.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQTextBrowserQt.h"
#include "LibZuvor/qt/ZQDEntryViewBaseQt.h"
#include "LibZuvor/qt/ZQDEntryViewQt.h"
#include "LibZuvor/zuvor/prayer/ZQDPrayer.h"

#include <QAbstractAnimation>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest/QtTest>

#include <memory>

namespace ZQTarvel {

// The list of the objects' ids, as callers hand it to the viewer.
inline ZQIdList viewer_ids(std::initializer_list<const ZQDBObject*> objects)
{
    ZQIdList ids;
    for (const ZQDBObject* o : objects)
        ids.append(ZQId(o ? o->id() : -1, -1, -1));
    return ids;
}

// A slot of the day that is still to come, and one that is over.
inline ZQDateSlot viewer_later_slot()
{
    return ZQDateSlot(screen_test_at(14), screen_test_at(15), true);
}
inline ZQDateSlot viewer_past_slot()
{
    return ZQDateSlot(screen_test_at(8), screen_test_at(9), true);
}

// The zuvor of the viewer's tests: events, journal entries, people, and
// prayers to stand above them (the parents the pages link to).
struct ViewerZuvor : PrayerZuvor {
    ZQDPrayer* add_prayer(const std::string& title)
    {
        ZQDPrayer* p = nullptr;
        const ZQDPrayerType* type = add_type("General");
        if (!type || error_is_failure(prayers().new_prayer(p, type->id())))
            return nullptr;
        p->set_summary(title);
        return p;
    }
    ZQDEvent* add_child_event(const std::string& title, ZQDBObject* parent)
    {
        ZQDEvent* e = nullptr;
        if (error_is_failure(db->event_mgr().create_event(parent, e)))
            return nullptr;
        e->set_summary(title);
        e->set_time_slot(viewer_later_slot());
        return e;
    }
    // A test function's start: the error dialog's stand-in, the pinned
    // clock and a fresh file; its end: no error shown, the file closed.
    bool start(ScreenTestHome& home)
    {
        install_screen_hooks();
        home.reset_clock();
        return open(home.next_path());
    }
    bool end()
    {
        end_driving();
        const bool quiet = ShownErrors::count() == 0;
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        if (db)
            ZQ_EXPECT_OK(db->close());
        return quiet;
    }
};

// Answers the message box that is up with its only button, keeping its
// title and its longest text.
inline void answer_message(QuestionSeen& seen)
{
    when_modal<ZQMessageBoxQt>([&seen](ZQMessageBoxQt* box) {
        seen.asked = true;
        seen.title = box->windowTitle();
        for (QLabel* l : box->findChildren<QLabel*>())
            if (l->text().size() > seen.text.size())
                seen.text = l->text();
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        box->reject();
    });
}

// The view's bar button whose tool tip begins with the text, or none.
inline QPushButton* view_button(QWidget* view, const QString& tipStart)
{
    return bar_button(view, tipStart);
}

// How many of the bar's buttons have a tip that begins with the text.
inline int view_button_count(QWidget* view, const QString& tipStart)
{
    int n = 0;
    for (QPushButton* b : view->findChild<ZQButtonBoxQt*>("buttonBox")->findChildren<QPushButton*>())
        if (b->toolTip().startsWith(tipStart))
            ++n;
    return n;
}

// The bar's showing buttons from left to right, by the start of their tips.
inline QStringList view_bar_tips(QWidget* view)
{
    QStringList tips;
    ZQButtonBoxQt* bar = view->findChild<ZQButtonBoxQt*>("buttonBox");
    QLayout* layout = bar->inner_layout();
    for (int i = 0; i < layout->count(); ++i) {
        QPushButton* b = qobject_cast<QPushButton*>(layout->itemAt(i)->widget());
        if (b && b->isVisibleTo(bar))
            tips << b->toolTip().section('\n', 0, 0);
    }
    return tips;
}

inline QString view_text(QWidget* view)
{
    return view->findChild<QTextBrowser*>("textBrowser")->toPlainText();
}

// Clicks the page's link to the target, as a user does; false when the page
// has no such link.
inline bool click_link(QWidget* view, const QString& target, const char* browserName = "textBrowser")
{
    QTextBrowser* browser = view->findChild<QTextBrowser*>(browserName);
    QTextDocument* doc = browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid() || f.charFormat().anchorHref() != target)
                continue;
            QTextCursor cursor(doc);
            cursor.setPosition(f.position() + f.length() / 2);
            const QPoint at = browser->cursorRect(cursor).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            return true;
        }
    }
    return false;
}

// A viewer on screen at its designed size, and what it closed with.
struct ShownViewer {
    std::unique_ptr<ZQDEntryViewQt> viewer{new ZQDEntryViewQt};
    std::vector<int> closings;

    ShownViewer()
    {
        QObject::connect(viewer.get(), &ZQWidgetQt::widget_closed,
                         [this](int result) { closings.push_back(result); });
        viewer->resize(420, 328);
        viewer->show();
    }
    QStackedWidget* stack() const { return viewer->findChild<QStackedWidget*>("stack"); }
    QString page() const { return stack()->currentWidget() ? stack()->currentWidget()->objectName() : QString(); }
    ZQDEntryViewBaseQt* view() const { return viewer->shown_view(); }
    // Once the slides are over and the queued closings have arrived.
    bool settle() const
    {
        return QTest::qWaitFor([this] {
            QCoreApplication::sendPostedEvents();
            for (ZQDEntryViewBaseQt* v : viewer->findChildren<ZQDEntryViewBaseQt*>())
                if (v->m_animation.state() == QAbstractAnimation::Running)
                    return false;
            return true;
        });
    }
    void press(const QString& tipStart) const { QTest::mouseClick(view_button(view(), tipStart), Qt::LeftButton); }
};

} // namespace ZQTarvel
