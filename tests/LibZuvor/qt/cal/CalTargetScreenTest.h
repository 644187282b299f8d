#pragma once
// Fixtures of the calorie target and settings screens' tests: a zuvor with a
// data file and the module's default targets, targets and foods made and
// committed as "Setup", the journal's last operations, and the widgets of a
// form found by their object names.
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/LibZuvor/qt/ZuvorScreenTest.h"
#include "LibDatabase/db/ZQDBIndex.h"
#include "LibDatabase/db/ZQDBTransaction.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"

#include <QStringList>
#include <QtTest/QtTest>
#include <memory>
#include <QAbstractButton>
#include <QHeaderView>
#include <QTreeWidget>
#include <vector>

#include <string>

namespace ZQTarvel {

// The manager's targets not deleted (a deleted one stays in its container
// until the file is cleaned).
inline int live_target_count(const ZQCalMgr& mgr)
{
    int n = 0;
    for (int i = 0; i < mgr.target_count(); ++i)
        n += mgr.target_at(i)->state() != 'D';
    return n;
}

struct CalScreens {
    ScreenTestHome home;
    ScreenZuvor zuvor;

    bool start(const char* program)
    {
        if (!home.set_up(program))
            return false;
        install_screen_hooks();
        return true;
    }
    // A new data file for the next test; the clock back at the fixture's now.
    bool next()
    {
        home.reset_clock();
        ShownErrors::install();
        return zuvor.open(home.next_path());
    }
    void end()
    {
        end_driving();
        if (zuvor.db && zuvor.db->is_loaded())
            QCOMPARE(zuvor.db->close(), ZQErrC_ok);
        zuvor.db.reset();
        ZQError::instance()->clear();
    }
    ZQZuvor* db() const { return zuvor.db.get(); }

    // A page in the container its host gives it, given the zuvor, shown at
    // the size and filled; none when any step fails.
    template <class Page>
    std::unique_ptr<ZQWidgetContainerQt> open_page(const char* title, Page*& page, int width, int height)
    {
        std::unique_ptr<ZQWidgetContainerQt> box(new ZQWidgetContainerQt(nullptr));
        page = new Page(box.get());
        if (box->set_page(title, page, false) != ZQErrC_ok || page->set_zuvor(db()) != ZQErrC_ok)
            return nullptr;
        box->resize(width, height);
        box->show();
        if (!QTest::qWaitForWindowExposed(box.get()) || page->do_update_display() != ZQErrC_ok)
            return nullptr;
        return box;
    }
    ZQCalMgr& mgr() const { return zuvor.db->cal_mgr(); }

    // A target with typed bounds (base units), committed.
    ZQDCalTarget* target(const std::string& name, int kind, int appliesTo, int units, double minimum = -1,
                         double maximum = -1, int period = 0)
    {
        ZQDCalTarget* t = nullptr;
        if (error_is_failure(mgr().add_target(t)))
            return nullptr;
        t->set_value_kind(kind);
        t->set_name(name);
        t->set_kind(appliesTo);
        t->set_units(units);
        t->set_calculated(false);
        t->set_minimum(minimum);
        t->set_maximum(maximum);
        t->set_period(period, false);
        return commit() ? t : nullptr;
    }
    // A food (or an exercise) of the category, committed.
    ZQDInput* input(const std::string& name, const std::string& category, bool food)
    {
        ZQDInput* i = nullptr;
        if (error_is_failure(mgr().add_input(i, food)))
            return nullptr;
        i->set_name(name);
        i->set_category(category);
        // Its entries follow the targets that apply to its category.
        if (error_is_failure(mgr().update_input_targets()))
            return nullptr;
        return commit() ? i : nullptr;
    }
    ZQDInput* food(const std::string& name, const std::string& category) { return input(name, category, true); }
    ZQDInput* exercise(const std::string& name, const std::string& category) { return input(name, category, false); }
    bool commit() { return zuvor.db->write_session("Setup") == ZQErrC_ok; }
    // Only the test's own targets: the data file's defaults deleted.
    bool without_default_targets()
    {
        std::vector<int> ids;
        for (int i = 0; i < mgr().target_count(); ++i)
            if (mgr().target_at(i)->state() != 'D')
                ids.push_back(mgr().target_at(i)->id());
        for (int id : ids)
            if (zuvor.db->delete_object(id, "Setup") != ZQErrC_ok)
                return false;
        return true;
    }

    QStringList operations(int last) const
    {
        QStringList out;
        const ZQDBIndex& journal = zuvor.db->journal();
        for (int i = std::max(0, journal.count() - last); i < journal.count(); ++i)
            out << QString::fromStdString(journal.transaction_at(i)->operation());
        return out;
    }
    int live_targets() const { return live_target_count(mgr()); }
    // The targets' names in display order.
    QStringList target_names() const
    {
        ZQPtrArray<ZQDCalTarget> sorted;
        mgr().sorted_targets(sorted);
        QStringList out;
        for (int i = 0; i < sorted.count(); ++i)
            out << QString::fromStdString(sorted.get(i)->name());
        return out;
    }
};

template <class W>
W* part(QWidget* form, const char* name)
{
    W* w = form->findChild<W*>(name);
    if (!w)
        qWarning("no widget %s", name);
    return w;
}

// The texts of a column of a list's rows.
inline QStringList column_texts(QTreeWidget* list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}

// A click on the first row whose column shows the text.
inline bool click_row(QTreeWidget* list, const QString& text, int column = 0)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->text(column) == text) {
            list->scrollToItem(row);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              list->visualItemRect(row).center());
            return true;
        }
    }
    return false;
}

// A click on a check box or radio button where its box is (a click in the
// middle of a wide one may miss its text).
inline void click_box(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(8, b->height() / 2));
}

// A click on the tick of a row of a tick list (the tick is the row's icon).
inline bool click_tick(QTreeWidget* list, const QString& text, int column, int tickColumn)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (row->text(column) == text) {
            list->scrollToItem(row);
            const int x = list->header()->sectionViewportPosition(tickColumn) + 8;
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(x, list->visualItemRect(row).center().y()));
            return true;
        }
    }
    return false;
}

} // namespace ZQTarvel
