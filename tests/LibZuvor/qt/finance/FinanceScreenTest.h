#pragma once
// Fixtures of the finance screens' tests: a zuvor with accounts, budgets and
// transactions made through the finance manager, and the drivers of the
// message boxes those screens put up.
#include "tests/support/ZQTestSupport.h"
#include "tests/LibZuvor/qt/ZuvorScreenTest.h"
#include "tests/support/screen/ZQModalStep.h"
#include "LibGui/qt/ZQComboBoxQt.h"
#include "LibGui/qt/ZQLineEditQt.h"
#include "LibGui/qt/ZQMessageBoxQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibZuvor/zuvor/finance/ZQDAccount.h"
#include "LibZuvor/zuvor/finance/ZQDBudget.h"
#include "LibZuvor/zuvor/finance/ZQDTransaction.h"
#include "LibZuvor/zuvor/finance/ZQFinanceData.h"
#include "LibZuvor/zuvor/finance/ZQFinanceMgr.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <string>

namespace ZQTarvel {

struct FinanceScreenZuvor : ScreenZuvor {
    ZQFinanceMgr& mgr() const { return db->finance_mgr(); }
    ZQDAccount* account(const std::string& name, bool closed = false)
    {
        ZQDAccount* a = nullptr;
        if (error_is_failure(mgr().new_account(a)))
            return nullptr;
        a->set_name(name);
        a->set_closed(closed);
        return a;
    }
    ZQDBudget* budget(const std::string& name, bool closed = false)
    {
        ZQDBudget* b = nullptr;
        if (error_is_failure(mgr().new_budget(b)))
            return nullptr;
        b->set_name(name);
        b->set_closed(closed);
        return b;
    }
    // The two sides are the type's (from-account and from-budget for an
    // expense, and so on); -1 leaves a side unset.
    ZQDTransaction* transaction(char type, const std::string& summary, double amount, const ZQDate& when,
                                int first, int second, const std::string& organisation = std::string())
    {
        ZQDTransaction* t = nullptr;
        if (error_is_failure(mgr().new_transaction(type, t)))
            return nullptr;
        t->set_summary(summary);
        t->set_organisation(organisation);
        t->set_amount(amount);
        if (when.is_valid())
            t->set_time_slot(ZQDateSlot(when));
        switch (type) {
        case 'E':
            t->set_from_account(first);
            t->set_from_budget(second);
            break;
        case 'A':
            t->set_from_account(first);
            t->set_to_account(second);
            break;
        case 'B':
            t->set_from_budget(first);
            t->set_to_budget(second);
            break;
        default:
            t->set_to_account(first);
            t->set_to_budget(second);
            break;
        }
        return t;
    }
    // The modules' first refresh (defaults, repeats) done and written, as
    // the running program has it before a screen opens.
    bool commit() { return db->refresh(2) == ZQErrC_ok && db->write_session("Fixture") == ZQErrC_ok; }
    // Not deleted: a deleted object keeps its place until the next save.
    bool live(int id) const
    {
        const ZQDBObject* o = db->find_object(id);
        return o && o->state() != 'D';
    }
};

// What every finance screen test has: a home, a fresh data file per test
// function with the accounts Bank and Cash and the budgets Food and Pay, the
// recorder of closings and the error dialog's stand-in.
struct FinanceScreenRun {
    ScreenTestHome home;
    FinanceScreenZuvor zuvor;
    EditorClosings closings;
    ZQDAccount* bank = nullptr;
    ZQDAccount* cash = nullptr;
    ZQDBudget* food = nullptr;
    ZQDBudget* pay = nullptr;

    ZQZuvor* db() const { return zuvor.db.get(); }
    ZQSlotQt slot() { return ZQSlotQt(&closings, "1closed(int)"); }
    bool start(const char* program)
    {
        // As the application object does: the date picker answers through a queued text.
        qRegisterMetaType<std::string>("string");
        return home.set_up(program);
    }
    bool begin()
    {
        install_screen_hooks();
        home.reset_clock();
        closings.results.clear();
        if (!zuvor.open(home.next_path()))
            return false;
        bank = zuvor.account("Bank");
        cash = zuvor.account("Cash");
        food = zuvor.budget("Food");
        pay = zuvor.budget("Pay");
        return bank && cash && food && pay && zuvor.commit();
    }
    // The number of errors shown since begin; the file is closed.
    int end()
    {
        end_driving();
        const int shown = ShownErrors::count();
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        ZQError::instance()->clear();
        ZQ_EXPECT_OK(zuvor.db->close());
        return shown;
    }
};

// The form's parts by object name.
inline ZQLineEditQt* line(QWidget* form, const char* name) { return form->findChild<ZQLineEditQt*>(name); }
inline ZQComboBoxQt* combo(QWidget* form, const char* name) { return form->findChild<ZQComboBoxQt*>(name); }
inline QPushButton* named(QWidget* form, const char* name) { return form->findChild<QPushButton*>(name); }
inline bool shown(QWidget* form, const char* name) { return form->findChild<QWidget*>(name)->isVisibleTo(form); }

// The texts of a combo's entries in order.
inline QStringList combo_texts(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The word of a note's free-word list selected, alone.
inline void select_word(QWidget* note, const QString& word)
{
    QTreeWidget* list = note->findChild<ZQTreeWidgetQt*>("wordList");
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == word) {
            list->clearSelection();
            list->topLevelItem(i)->setSelected(true);
        }
}

// The message box that is up: its title and text, and a click on the button
// whose label is given (its only button when none is).
struct BoxSeen {
    int shown = 0;
    QString title;
    QString text;
};

inline void answer_box(BoxSeen& seen, const QString& label = QString())
{
    when_modal<ZQMessageBoxQt>([&seen, label](ZQMessageBoxQt* box) {
        ++seen.shown;
        seen.title = box->windowTitle();
        if (QLabel* message = box->findChild<QLabel*>("messageField"))
            seen.text = message->text();
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (b->isVisible() && (label.isEmpty() || b->text().remove('&') == label)) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        box->reject();
    });
}

} // namespace ZQTarvel
