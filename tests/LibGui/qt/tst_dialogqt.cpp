/*
 * Exercises the dialog base class together with the main window and the application object that
 * keeps the list of database windows. Small subclasses count or log the virtual calls, so each
 * test can tell which of them ran, how often and in what order. Redraw requests go through a
 * single-shot timer, opening causes a second redraw 100 ms later, and closing reports its result
 * by signals. The GUI application object must exist before the settings store is installed, and
 * windows save their size in that store under their object name. A window registered by a test is
 * removed again, because later tests share the application object.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "tests/support/ZQTestSupport.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQMainWindowQt.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// A small form on the dialog base: OK saves and closes, Cancel discards.
class FormDialog : public ZQDialogQt
{
    Q_OBJECT
public:
    int displays = 0;
    int saves = 0;
    int discards = 0;
    int cancels = 0;
    // Sent by cancel_pressed() as the closing result. A test can pick an unusual value to
    // recognise a close that came through this handler.
    int cancelResult = 0;
    QLineEdit* name = nullptr;

    // A cancelWith of 0 stands for "not given" and becomes ZQErrC_okCancel, so 0 itself cannot be
    // chosen as the cancel result.
    explicit FormDialog(QWidget* parent = nullptr, int cancelWith = 0) : ZQDialogQt(parent)
    {
        cancelResult = cancelWith ? cancelWith : ZQErrC_okCancel;
        setObjectName("formDialog");
        setWindowTitle("Entry");
        QVBoxLayout* layout = new QVBoxLayout(this);
        QFormLayout* form = new QFormLayout;
        name = new QLineEdit("Write the report");
        name->setObjectName("name");
        QLabel* label = new QLabel("&Name:");
        label->setBuddy(name);
        form->addRow(label, name);
        QLineEdit* hours = new QLineEdit("2:30");
        hours->setObjectName("hours");
        QLabel* hoursLabel = new QLabel("&Hours:");
        hoursLabel->setBuddy(hours);
        form->addRow(hoursLabel, hours);
        layout->addLayout(form);
        QDialogButtonBox* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        buttons->setObjectName("buttons");
        layout->addWidget(buttons);
        // The buttons and the base's accept_dialog and reject_dialog signals lead to the same two
        // slots, so a click, Ctrl+Return and Escape all end in the same code.
        connect(buttons, &QDialogButtonBox::accepted, this, &FormDialog::ok_pressed);
        connect(buttons, &QDialogButtonBox::rejected, this, &FormDialog::cancel_pressed);
        connect(this, &ZQDialogQt::accept_dialog, this, &FormDialog::ok_pressed);
        connect(this, &ZQDialogQt::reject_dialog, this, &FormDialog::cancel_pressed);
        // Comes last, when the layout and the fields are in place.
        setup_dialog();
    }
    int do_update_display() override
    {
        ++displays;
        return ZQErrC_ok;
    }
    int save_changes(bool) override
    {
        ++saves;
        return ZQErrC_ok;
    }
    int discard_changes() override
    {
        ++discards;
        return ZQErrC_ok;
    }
public Q_SLOTS:
    // Stays open when confirm_save() says no or when saving reports something of ZQSevSerious or
    // above; only a lower severity gets to close_dialog().
    void ok_pressed()
    {
        if (!confirm_save())
            return;
        if (error_show(save_changes(true), ZQSevSerious) < ZQSevSerious)
            close_dialog(ZQErrC_ok);
    }
    // Each run adds one to cancels and, through discard_changes(), one to discards, so a cancel
    // handled twice shows as 2.
    void cancel_pressed()
    {
        ++cancels;
        discard_changes();
        close_dialog(cancelResult);
    }
};

// A dialog that fills its fields from stored values at each redraw, and
// takes a typed name only as OK is pressed, as the data screens do.
class StoredFieldsDialog : public FormDialog
{
public:
    QString storedName = "Write the report";
    QString storedNote = "Bring the card.";
    QTextEdit* note = nullptr;

    // The base constructor has already installed the layout, so layout() is valid here and the
    // note goes below the buttons.
    StoredFieldsDialog()
    {
        note = new QTextEdit(this);
        note->setObjectName("note");
        note->setAcceptRichText(false);
        layout()->addWidget(note);
    }
    // Overwrites every field without asking whether it was typed into, so whatever survives a
    // redraw was kept by the base class.
    int do_update_display() override
    {
        ++displays;
        name->setText(storedName);
        note->setPlainText(storedNote);
        // Shows the number of the redraw: the second one writes "2:00".
        findChild<QLineEdit*>("hours")->setText(QString("%1:00").arg(displays));
        return ZQErrC_ok;
    }
};

// The texts of the error dialogs opened.
QStringList g_errorDialogs;

// Takes the place of the real error dialog: it keeps the first two detail texts and returns ok at
// once, so no window waits for a user.
int record_error_dialog(const ZQErrDetails& report, int)
{
    g_errorDialogs << qs(report.detail(0) + " " + report.detail(1));
    return ZQErrC_ok;
}

// A dialog whose redraws after the first fail.
class FailingRedrawDialog : public FormDialog
{
public:
    int do_update_display() override
    {
        // Counts before it compares: the redraw on showing makes displays 1 and succeeds, the one
        // 100 ms later makes it 2 and fails.
        if (++displays > 1)
            return error_report_serious(ZQErrC_Error, ZQ_HERE, "The list could not be filled.");
        return ZQErrC_ok;
    }
};

// A database window that counts its refreshes.
class CountingWindow : public ZQMainWindowQt
{
public:
    // One entry for each call in the order made. The update_ entries end in the force flag as 0 or
    // 1, the "do" entries mark work really carried out.
    QStringList calls;
    // Returned by needs_update(). Set to true, it plays a database whose data has changed since
    // the last refresh.
    bool changed = false;
    bool needs_update() override { return changed; }
    // This and the next two overrides log and then hand over to the base, so the log shows how the
    // base passes a request on.
    [[nodiscard]] int update_data(bool force) override
    {
        calls << QString("data %1").arg(force);
        return ZQMainWindowQt::update_data(force);
    }
    [[nodiscard]] int update_display(bool force) override
    {
        calls << QString("display %1").arg(force);
        return ZQMainWindowQt::update_display(force);
    }
    [[nodiscard]] int update_level3(bool force) override
    {
        calls << QString("level3 %1").arg(force);
        return ZQMainWindowQt::update_level3(force);
    }
    int do_update_data() override
    {
        calls << "do data";
        return ZQErrC_ok;
    }
    int do_update_display() override
    {
        calls << "do display";
        return ZQErrC_ok;
    }
    int do_update_level3() override
    {
        calls << "do level3";
        return ZQErrC_ok;
    }
};

class TestDialogQt : public QObject
{
    Q_OBJECT

    TestHome m_home;
    ZQApplicationQt* m_app = nullptr;

    // Reads back a saved setting; a key that was never stored gives an empty string.
    static QString stored(const std::string& key) { return qs(ZQParam::instance()->get_system(key, "")); }

private Q_SLOTS:
    void initTestCase()
    {
        // The GUI application object first, so that it is the registered one.
        m_app = new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        // Needs the application object created above. The settings written by the geometry tests
        // end up in this store.
        QVERIFY(test_install_settings_store("tst_dialogqt") != nullptr);
        QCOMPARE(ZQApplicationQt::instance(), m_app);
    }

    void ctrl_return_accepts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("accepts");
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << true;
        // The Enter key of the number pad carries the keypad modifier, which must not stop it from
        // counting as Ctrl+Enter.
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << true;
        // An extra Shift makes it a different key combination, so the match on modifiers is exact
        // apart from the keypad flag.
        QTest::newRow("Ctrl+Shift+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                           << false;
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << false;
    }
    void ctrl_return_accepts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, accepts);
        ZQDialogQt dialog;
        QLineEdit* line = new QLineEdit(&dialog);
        QSignalSpy accepted(&dialog, &ZQDialogQt::accept_dialog);
        QVERIFY(!error_is_failure(dialog.show_dialog()));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Sent to the line edit, not to the dialog, since that is where the focus sits while a
        // user types.
        QTest::keyClick(line, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(accepted.count(), accepts ? 1 : 0);
        dialog.close_dialog(ZQErrC_okCancel, true);
    }

    void ten_triggers_give_one_redraw()
    {
        FormDialog dialog;
        QCOMPARE(dialog.update_timer().interval(), 100);
        QVERIFY(dialog.update_timer().isSingleShot());
        for (int i = 0; i < 10; ++i)
            dialog.trigger_update();
        // Triggering only starts the timer; no redraw happens inside the call.
        QCOMPARE(dialog.displays, 0);
        QVERIFY(dialog.update_timer().isActive());
        QTRY_COMPARE(dialog.displays, 1);
        // The single-shot timer has fired and nothing restarted it: no second redraw can come.
        QVERIFY(!dialog.update_timer().isActive());
        // Delivers whatever is still queued, so a second redraw waiting in the event queue would
        // be counted below.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(dialog.displays, 1);
    }

    void escape_cancels_once()
    {
        // ZQErrC_okDelete differs from the default cancel result, so finding it in
        // finished_closing proves that the handler's own close set the result.
        FormDialog dialog(nullptr, ZQErrC_okDelete);
        QSignalSpy rejected(&dialog, &ZQDialogQt::reject_dialog);
        QSignalSpy finished(&dialog, &ZQDialogQt::finished_closing);
        QVERIFY(!error_is_failure(dialog.show_dialog()));
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(dialog.name, Qt::Key_Escape);
        // One key press must give one of each. Closing inside the reject handler must not set off
        // another rejection.
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(dialog.cancels, 1);
        QCOMPARE(dialog.discards, 1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), ZQErrC_okDelete);
        QVERIFY(!dialog.isVisible());
    }

    void open_dialog_is_modal_and_answers_the_closing_result()
    {
        // open_dialog() deletes the dialog when done; the guarded pointer turns null then, which
        // is how the last check sees it.
        QPointer<FormDialog> dialog = new FormDialog;
        QSignalSpy finished(dialog.data(), &ZQDialogQt::finished_closing);
        bool wasModal = false;
        QString title;
        // A zero timer fires once open_dialog() runs its event loop. It has to be started first
        // because that call blocks until the dialog is closed.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            wasModal = modal == dialog;
            // Without a modal widget the step does nothing, and wasModal stays false for the check
            // below.
            if (modal) {
                title = modal->windowTitle();
                QTest::mouseClick(modal->findChild<QDialogButtonBox*>("buttons")->button(QDialogButtonBox::Cancel),
                                  Qt::LeftButton);
            }
        });
        const int result = ZQDialogQt::open_dialog(dialog);
        QVERIFY(wasModal);
        QCOMPARE(title, QString("Entry"));
        QCOMPARE(result, ZQErrC_okCancel);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), ZQErrC_okCancel);
        // Done and deleted.
        QTRY_VERIFY(dialog.isNull());
    }

    void close_dialog_twice_finishes_twice()
    {
        FormDialog dialog;
        QSignalSpy rejected(&dialog, &ZQDialogQt::reject_dialog);
        QSignalSpy finished(&dialog, &ZQDialogQt::finished_closing);
        QSignalSpy closed(&dialog, &ZQDialogQt::closed_dialog);
        QCOMPARE(dialog.show_dialog(), ZQErrC_ok);
        QCOMPARE(dialog.close_dialog(ZQErrC_ok), ZQErrC_ok);
        // A second close is not swallowed: it returns ok and sends its own result, so receivers of
        // finished_closing must cope with more than one.
        QCOMPARE(dialog.close_dialog(ZQErrC_okCancel), ZQErrC_ok);
        QCOMPARE(finished.count(), 2);
        QCOMPARE(finished.at(0).at(0).toInt(), ZQErrC_ok);
        QCOMPARE(finished.at(1).at(0).toInt(), ZQErrC_okCancel);
        QCOMPARE(rejected.count(), 0);
        QCOMPARE(closed.count(), 2);
        QVERIFY(dialog.m_closing);
    }

    void embedded_dialog_slides_out_before_it_finishes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("immediate");
        QTest::addColumn<bool>("slides");
        // Only mode 3 without the immediate flag slides. Either immediate or mode 0 makes the
        // close complete within the call.
        QTest::newRow("animated") << 3 << false << true;
        QTest::newRow("immediate") << 3 << true << false;
        QTest::newRow("mode 0") << 0 << false << false;
    }
    void embedded_dialog_slides_out_before_it_finishes()
    {
        QFETCH(int, mode);
        QFETCH(bool, immediate);
        QFETCH(bool, slides);
        QWidget stack;
        stack.resize(600, 400);
        // Set before the dialog is created, as the dialog is what will be animated.
        ZQAnimatedQt::push_mode(mode);
        FormDialog* dialog = new FormDialog(&stack);
        // Taken in as a page: no window of its own.
        dialog->setWindowFlags(Qt::Widget);
        dialog->setGeometry(0, 0, 300, 400);
        stack.show();
        // Changing the window flags hides a widget, so the dialog is shown explicitly after that.
        dialog->show();
        QStringList order;
        connect(dialog, &ZQDialogQt::start_closing, [&] { order << "start"; });
        connect(dialog, &ZQDialogQt::closed_dialog, [&] { order << "closed"; });
        connect(dialog, &ZQDialogQt::finished_closing, [&](int r) { order << QString("finished %1").arg(r); });
        QCOMPARE(dialog->close_dialog(ZQErrC_okDelete, immediate), ZQErrC_ok);
        const QString finished = QString("finished %1").arg(ZQErrC_okDelete);
        if (slides) {
            // While it slides only start_closing has been sent, so close_dialog() returning does
            // not yet mean that the dialog is finished.
            QCOMPARE(order, QStringList({"start"}));
            QCOMPARE(dialog->m_state, 1);
            // The slide goes to the right: x runs from 0 to 298 while the size stays at 300 by
            // 400.
            QCOMPARE(dialog->m_animation.endValue().toRect(), QRect(298, 0, 300, 400));
            QTRY_VERIFY(order.contains(finished));
            // After the slide: closed, finished, then done (whose closed is a repeat).
            QCOMPARE(order, QStringList({"start", "closed", finished, "closed"}));
        } else {
            // Without a slide the repeated closed comes before finished; with one it comes after.
            // Code that counts on the order of these two signals has to allow for both.
            QCOMPARE(order, QStringList({"start", "closed", "closed", finished}));
        }
        QVERIFY(!dialog->isVisible());
        QVERIFY(dialog->m_closing);
    }

    void accept_changes_saves_without_cancelling()
    {
        FormDialog dialog;
        QSignalSpy rejected(&dialog, &ZQDialogQt::reject_dialog);
        QSignalSpy finished(&dialog, &ZQDialogQt::finished_closing);
        QCOMPARE(dialog.show_dialog(), ZQErrC_ok);
        // Saves and hides, but is no close_dialog(): finished_closing is not sent and m_closing
        // stays false, which lets the same dialog be shown again below.
        QCOMPARE(dialog.accept_changes(), ZQErrC_ok);
        QCOMPARE(dialog.saves, 1);
        // Its done(ZQErrC_ok) must not reach the cancel handler.
        QCOMPARE(rejected.count(), 0);
        QCOMPARE(dialog.cancels, 0);
        QCOMPARE(dialog.discards, 0);
        QCOMPARE(finished.count(), 0);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.m_closing);

        // A later Escape on the reopened dialog still cancels.
        QCOMPARE(dialog.show_dialog(), ZQErrC_ok);
        // Guards against a leftover state: whatever suppressed the cancel during accept_changes()
        // must be over by now.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(dialog.cancels, 1);
    }

    void window_close_button_cancels_and_saves_geometry()
    {
        FormDialog dialog;
        // The object name is the prefix of the settings keys, so the width is stored as
        // "closed.width".
        dialog.setObjectName("closed");
        QSignalSpy rejected(&dialog, &ZQDialogQt::reject_dialog);
        QCOMPARE(dialog.show_dialog(), ZQErrC_ok);
        dialog.resize(333, 222);
        // Closing by the frame goes through the cancel handler and saves the size as well.
        QVERIFY(dialog.close());
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(dialog.cancels, 1);
        QCOMPARE(stored("closed.width"), QString("333"));
        QCOMPARE(stored("closed.height"), QString("222"));
    }

    void without_restore_the_form_size_stays_but_is_saved()
    {
        // Puts a size in the store that differs from the form's, so a dialog that restored it by
        // mistake would open at 500 by 400 instead of 260 by 140.
        QCOMPARE(ZQParam::instance()->set_system("norestore.width", "500"), ZQErrC_ok);
        QCOMPARE(ZQParam::instance()->set_system("norestore.height", "400"), ZQErrC_ok);
        FormDialog dialog;
        dialog.setObjectName("norestore");
        dialog.set_restore_geometry(false);
        dialog.resize(260, 140);
        QCOMPARE(dialog.show_dialog(), ZQErrC_ok);
        QCOMPARE(dialog.size(), QSize(260, 140));
        dialog.resize(270, 150);
        // Turning restore off affects reading only. Hiding still writes 270 by 150 over the stored
        // 500 by 400.
        QCOMPARE(dialog.hide_dialog(), ZQErrC_ok);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(stored("norestore.width"), QString("270"));
        QCOMPARE(stored("norestore.height"), QString("150"));

        // With restore on, the stored size comes back.
        FormDialog restored;
        // The same object name means the same keys, so this dialog finds the size the first one
        // left.
        restored.setObjectName("norestore");
        QCOMPARE(restored.show_dialog(), ZQErrC_ok);
        QCOMPARE(restored.size(), QSize(270, 150));
        restored.close_dialog(ZQErrC_ok);
    }

    void a_failed_redraw_after_opening_is_shown()
    {
        ZQErrorCapture capture;
        ZQErrorGuiHooks hooks;
        // Must be in place before the dialog opens, because the failing redraw comes from a timer
        // and its error is shown from there.
        hooks.open_error_dialog = record_error_dialog;
        ZQError::set_gui_hooks(hooks);
        g_errorDialogs.clear();
        FailingRedrawDialog dialog;
        QSignalSpy opened100(&dialog, &ZQDialogQt::finish_opening100);
        QVERIFY(!error_is_failure(dialog.show_dialog()));
        // The signal arrives even though the redraw failed, so it marks the end of opening and not
        // its success.
        QTRY_COMPARE(opened100.count(), 1);
        // Restores the default hooks before the checks below, which leave the method when they
        // fail and would otherwise keep the recorder installed for later tests.
        ZQError::set_gui_hooks(ZQErrorGuiHooks());
        QCOMPARE(dialog.displays, 2);
        // The user is told, and nothing of it stays pending.
        QCOMPARE(g_errorDialogs.size(), 1);
        QVERIFY2(g_errorDialogs.first().contains("The list could not be filled."), qPrintable(g_errorDialogs.first()));
        QCOMPARE(ZQError::instance()->pending_count(), 0);
        dialog.close_dialog(ZQErrC_okCancel, true);
    }

    // Keys typed before the forced redraw 100 ms after opening are kept;
    // the fields not typed into are redrawn.
    void typing_before_the_redraw_after_opening_is_kept()
    {
        StoredFieldsDialog dialog;
        QSignalSpy opened100(&dialog, &ZQDialogQt::finish_opening100);
        QVERIFY(!error_is_failure(dialog.show_dialog()));
        // Makes sure the delayed redraw is still to come; typing after it would prove nothing.
        QCOMPARE(opened100.count(), 0);
        dialog.name->setFocus();
        dialog.name->end(false);
        QTest::keyClicks(dialog.name, " today");
        dialog.note->moveCursor(QTextCursor::End);
        QTest::keyClicks(dialog.note, " And cake");
        // Gives the redraw something different to write. If the note were refilled, this text
        // would replace the typed one.
        dialog.storedNote = "Changed elsewhere";
        QTRY_COMPARE(opened100.count(), 1);
        QCOMPARE(dialog.displays, 2);
        QCOMPARE(dialog.name->text(), QString("Write the report today"));
        // QLineEdit clears the modified flag in setText(), so the flag still being set shows that
        // the field was left alone and not refilled with the same text.
        QVERIFY(dialog.name->isModified());
        QCOMPARE(dialog.name->cursorPosition(), dialog.name->text().size());
        QCOMPARE(dialog.note->toPlainText(), QString("Bring the card. And cake"));
        // The field nobody typed into shows the second redraw, so the redraw did run and skipped
        // only the edited fields.
        QCOMPARE(dialog.findChild<QLineEdit*>("hours")->text(), QString("2:00"));
        QVERIFY(zq_save_screen(&dialog, "ZQDialogQt_typed_before_the_redraw"));
        // Later redraws fill every field again.
        QCOMPARE(dialog.update_display(true), ZQErrC_ok);
        QCOMPARE(dialog.name->text(), QString("Write the report"));
        dialog.close_dialog(ZQErrC_okCancel, true);
    }

    void opening_redraws_and_announces()
    {
        FormDialog dialog;
        QSignalSpy opening(&dialog, &ZQDialogQt::finish_opening);
        QSignalSpy opened100(&dialog, &ZQDialogQt::finish_opening100);
        QVERIFY(!error_is_failure(dialog.show_dialog()));
        QCOMPARE(dialog.displays, 1);
        QCOMPARE(opening.count(), 1);
        // The state reached once the dialog is open, still ahead of the delayed redraw.
        QCOMPARE(dialog.m_state, 4);
        QCOMPARE(opened100.count(), 0);
        // 100 ms later a forced redraw: no database window, so the dialog's own.
        QTRY_COMPARE(opened100.count(), 1);
        QCOMPARE(dialog.displays, 2);

        std::ostringstream dump;
        dialog.dump(dump, 0);
        const QString text = qs(dump.str());
        QVERIFY(text.contains("ZQDialogQt"));
        QVERIFY(text.contains("ZQWindowQt"));
        QVERIFY(text.contains("ZQGestureHandlerQt"));
        QVERIFY(text.contains("ZQAnimatedQt"));
        QCOMPARE(text.count("Base Class"), 3);

        dialog.name->setFocus();
        QVERIFY(zq_save_screen(&dialog, "ZQDialogQt_form"));
        // Opening tied a swipe to the right to saving and closing.
        QSignalSpy finished(&dialog, &ZQDialogQt::finished_closing);
        emit dialog.swipe_right();
        // The finished_closing below sets this apart from accept_changes(), which also saves but
        // sends no such signal.
        QCOMPARE(dialog.saves, 1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), ZQErrC_ok);
    }

    void cascade_with_and_without_a_database_window()
    {
        FormDialog dialog;
        QCOMPARE(m_app->db_manager_count(), 0);
        // With no database window registered even an unforced data update redraws the dialog
        // itself, while the level 3 update after it leaves the count at 1.
        QCOMPARE(dialog.update_data(false), ZQErrC_ok);
        QCOMPARE(dialog.displays, 1);
        QCOMPARE(dialog.update_level3(false), ZQErrC_ok);
        QCOMPARE(dialog.displays, 1);

        CountingWindow window;
        QCOMPARE(m_app->add_db_manager(&window), ZQErrC_ok);
        QCOMPARE(m_app->db_manager_count(), 1);
        QCOMPARE(m_app->first_db_manager(), &window);
        // An index past the end or below zero gives null, so callers can ask without checking the
        // count first.
        QCOMPARE(m_app->db_manager(1), nullptr);
        QCOMPARE(m_app->db_manager(-1), nullptr);

        // Not forced: the window only.
        QCOMPARE(dialog.update_display(false), ZQErrC_ok);
        // The window was asked but had no reason to redraw, hence no "do display", and the
        // dialog's count does not move either.
        QCOMPARE(window.calls, QStringList({"display 0"}));
        QCOMPARE(dialog.displays, 1);
        // Forced: the window, then the dialog.
        window.calls.clear();
        QCOMPARE(dialog.update_display(true), ZQErrC_ok);
        QCOMPARE(window.calls, QStringList({"display 1", "do display"}));
        QCOMPARE(dialog.displays, 2);
        // A window whose data changed refreshes its data instead.
        window.calls.clear();
        window.changed = true;
        // The unforced level 3 request turns into a forced data update, because stale data has to
        // be read again before anything is drawn from it.
        QCOMPARE(dialog.update_level3(false), ZQErrC_ok);
        QCOMPARE(window.calls, QStringList({"level3 0", "data 1", "do data"}));

        // Has to happen before the window goes out of scope, as the application keeps a pointer to
        // it. Removing it a second time is accepted and changes nothing.
        QCOMPARE(m_app->remove_db_manager(&window), ZQErrC_ok);
        QCOMPARE(m_app->remove_db_manager(&window), ZQErrC_ok);
        QCOMPARE(m_app->db_manager_count(), 0);
        {
            ZQErrorCapture capture;
            // Either outcome counts as a refusal: a thrown report or a recorded error. The count
            // afterwards shows that the null was not added.
            QVERIFY(zq_caught_code([&] { (void)m_app->add_db_manager(nullptr); }) !=
                        0 // the report it throws is what the test looks at
                    || ZQError::instance()->has_error());
        }
        QCOMPARE(m_app->db_manager_count(), 0);
    }

    void main_window_coalesces_and_cascades()
    {
        CountingWindow window;
        QCOMPARE(window.update_timer().interval(), 100);
        for (int i = 0; i < 10; ++i)
            window.trigger_update();
        QVERIFY(window.calls.isEmpty());
        // The log holds "do display" without a "display" entry before it, so the timer does the
        // redraw directly and does not pass through update_display().
        QTRY_COMPARE(window.calls, QStringList({"do display"}));
        // The single-shot timer has fired and nothing restarted it: no second display can come.
        QVERIFY(!window.update_timer().isActive());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(window.calls, QStringList({"do display"}));

        window.calls.clear();
        QCOMPARE(window.update_display(false), ZQErrC_ok);
        QCOMPARE(window.update_level3(false), ZQErrC_ok);
        QCOMPARE(window.update_data(false), ZQErrC_ok);
        // Unforced and with no changed data, each request stops at the base: no "do" entry
        // follows.
        QCOMPARE(window.calls, QStringList({"display 0", "level3 0", "data 0"}));
        window.calls.clear();
        QCOMPARE(window.update_level3(true), ZQErrC_ok);
        QCOMPARE(window.update_data(true), ZQErrC_ok);
        // A forced request carries out its own level only; a level 3 update does not bring a data
        // update with it while nothing has changed.
        QCOMPARE(window.calls, QStringList({"level3 1", "do level3", "data 1", "do data"}));
        window.calls.clear();
        window.changed = true;
        QCOMPARE(window.update_display(false), ZQErrC_ok);
        // Changed data redirects the display request as well, so "do display" is missing and the
        // data is refreshed instead.
        QCOMPARE(window.calls, QStringList({"display 0", "data 1", "do data"}));
    }

    void main_window_saves_geometry_unless_minimised()
    {
        CountingWindow window;
        window.setObjectName("mainwin");
        QLabel* today = new QLabel("Today: 3 tasks planned");
        today->setMargin(today->fontMetrics().height());
        today->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        window.setCentralWidget(today);
        window.resize(420, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(zq_save_screen(&window, "ZQMainWindowQt"));
        // Hiding is enough to save the size; the window need not be closed.
        window.hide();
        QCOMPARE(stored("mainwin.width"), QString("420"));
        window.show();
        window.resize(430, 270);
        QVERIFY(window.close());
        QCOMPARE(stored("mainwin.width"), QString("430"));
        QCOMPARE(stored("mainwin.height"), QString("270"));

        window.show();
        window.resize(300, 200);
        // The new size of 300 by 200 must not be stored when a minimised window closes, so the 430
        // from the close before stays.
        window.setWindowState(Qt::WindowMinimized);
        window.close();
        QCOMPARE(stored("mainwin.width"), QString("430"));

        std::ostringstream dump;
        window.dump(dump, 0);
        QVERIFY(qs(dump.str()).contains("ZQMainWindowQt"));
    }

    void application_instance_needs_the_gui_object()
    {
        // current() has to hand out the same object that instance() gave in initTestCase().
        QCOMPARE(ZQApplicationQt::current(), m_app);
        std::ostringstream dump;
        m_app->dump(dump, 0);
        QVERIFY(qs(dump.str()).contains("ZQApplicationQt"));
        QVERIFY(qs(dump.str()).contains("Base Class"));
    }
};

QTEST_MAIN(TestDialogQt)
#include "tst_dialogqt.moc"
