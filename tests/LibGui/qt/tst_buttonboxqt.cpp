/*
 * Checks the button bar: where buttons land, how they look and connect, and how a second bar folds
 * into the first when there is room. The bar keeps its contents in an inner frame, and folding
 * exchanges that frame with the one of an empty slot inside the outer bar, so buttons change
 * parent without being rebuilt. Resizing or update_layout decides about folding and about hiding
 * buttons and bars. Screen supplies slots that count presses and can declare an action out of
 * place. The application object and settings store are set up once, before the first bar.
 */
#include "tests/support/screen/ZQScreenShot.h"
#include "tests/support/ZQTestHome.h"
#include "LibCore/log/ZQError.h"
#include "LibGui/qt/ZQApplicationQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQLineEditQt.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QPointer>
#include <QtTest/QtTest>

using namespace ZQTarvel;

// A screen whose slots count the presses of the bar's buttons.
class Screen : public ZQDialogQt
{
    Q_OBJECT
public:
    using ZQDialogQt::ZQDialogQt;
    int okCount = 0;
    int cancelCount = 0;
    int memberCount = 0;
    int displays = 0;
    // Null at first, so real actions count as visible until a test names one here.
    QAction* notHere = nullptr;
    int do_update_display() override
    {
        ++displays;
        return ZQErrC_ok;
    }
    bool action_visible(QAction* action) override { return action != notHere; }
public Q_SLOTS:
    // The tests name these slots as "1ok_pressed()": the leading 1 is what Qt's SLOT macro puts
    // before a signature.
    void ok_pressed() { ++okCount; }
    void cancel_pressed() { ++cancelCount; }
    void member_pressed() { ++memberCount; }
};

namespace {

// The inner layout read left to right: "|" for a spacer, else the widget's text or object name.
QString layout_text(const ZQButtonBoxQt& bar)
{
    QStringList parts;
    for (int i = 0; i < bar.inner_layout()->count(); ++i) {
        QLayoutItem* item = bar.inner_layout()->itemAt(i);
        if (item->spacerItem()) {
            parts << "|";
        } else if (QPushButton* button = qobject_cast<QPushButton*>(item->widget())) {
            // Icon buttons have no text, so they show up under their object name, such as "bar3".
            parts << (button->text().isEmpty() ? button->objectName() : button->text());
        } else if (item->widget()) {
            parts << item->widget()->objectName();
        }
    }
    return parts.join(",");
}

QMargins margins_of(const ZQButtonBoxQt& bar)
{
    return bar.inner_layout()->contentsMargins();
}

} // namespace

class TestButtonBoxQt : public QObject
{
    Q_OBJECT
    TestHome m_home;

private Q_SLOTS:
    void initTestCase()
    {
        new ZQApplicationQt(0, nullptr, "demo", "", "", "", "", "", "", "", "", "", "", "", "", "", "");
        QVERIFY(test_install_settings_store("tst_buttonboxqt") != nullptr);
    }

    // Steps: a letter adds a text button of that name; "<" before it places it
    // at the start, "+" after it separates it; "(" and ")" add a spacer at the
    // start and at the end.
    void placement_lines_up_from_both_edges_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("layout");
        QTest::newRow("one at the end") << "A" << "|,A";
        QTest::newRow("one at the start") << "<A" << "A,|";
        QTest::newRow("three at the start, newest leftmost") << "<A <B <C" << "C,B,A,|";
        QTest::newRow("three at the end, newest rightmost") << "A B C" << "|,A,B,C";
        // A alone gives "|,A"; the separated B brings its own spacer, which gives "|,A,|,B".
        QTest::newRow("separated at the end") << "A B+" << "|,A,|,B";
        QTest::newRow("separated at the start") << "<A <B+" << "B,|,A,|";
        QTest::newRow("separate next to a spacer adds none") << "A B+ C+" << "|,A,|,B,|,C";
        // The spacer that pushes the first button to the right edge already separates it, so no
        // second one is added.
        QTest::newRow("first separated gets one spacer") << "A+" << "|,A";
        // A gives "|,A", then B goes in front of everything and the one spacer holds the two
        // apart.
        QTest::newRow("both sides") << "A <B" << "B,|,A";
        // The explicit spacers go in whatever stands beside them. A then finds one before it and
        // adds none, so two remain.
        QTest::newRow("spacers unconditionally") << "( ) A" << "|,|,A";
    }
    void placement_lines_up_from_both_edges()
    {
        QFETCH(QString, steps);
        QFETCH(QString, layout);
        ZQButtonBoxQt bar;
        for (QString step : steps.split(' ')) {
            if (step == "(" || step == ")") {
                bar.add_spacer(step == "(");
                continue;
            }
            // Both marks are read before they are removed, since what is left of the step becomes
            // the label.
            const bool atStart = step.startsWith('<');
            const bool separate = step.endsWith('+');
            step.remove('<').remove('+');
            // The empty strings stand for the icon path, tool tip, slot and shortcut, so placement
            // is all that varies.
            bar.add_button(step.toStdString(), "", "",
                           zq_flag_if(atStart, ZQButton::AtStart) | zq_flag_if(separate, ZQButton::Separate), "", "",
                           nullptr);
        }
        QCOMPARE(layout_text(bar), layout);
    }

    void close_button_sits_at_the_right_edge()
    {
        Screen screen;
        ZQButtonBoxQt* bar = new ZQButtonBoxQt(&screen);
        bar->setObjectName("buttonBox");
        (new QVBoxLayout(&screen))->addWidget(bar);
        // The blank inside the parentheses is deliberate: the slot must be found although its
        // signature is not in normal form.
        ZQButtonQt* close = bar->add_close_button("1ok_pressed( )", "", false, &screen);
        QCOMPARE(layout_text(*bar), QString("|,Close"));
        // The name is made of the bar's object name and a number, so the bar is named before
        // buttons are added.
        QCOMPARE(close->objectName(), QString("buttonBox0"));
        QCOMPARE(close->toolTip(), QString("Close this screen\n(Esc)"));
        QCOMPARE(close->shortcut(), QKeySequence(Qt::Key_Escape));
        QCOMPARE(close->focusPolicy(), Qt::StrongFocus);
        screen.resize(500, 80);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // right() is the last pixel inside, hence the 1, and 10 is the margin: a frame 500 wide
        // puts the edge at 489.
        QCOMPARE(close->geometry().right(), bar->frame()->width() - 1 - 10);
        QTest::mouseClick(close, Qt::LeftButton);
        QCOMPARE(screen.okCount, 1);
        // A tip of the caller's replaces the standard one.
        ZQButtonQt* other = bar->add_close_button("", "Close the list", false, nullptr);
        QCOMPARE(other->toolTip(), QString("Close the list\n(Esc)"));
        // Both member forms connect the member.
        bar->add_close_button(&Screen::member_pressed, "", false, &screen)->click();
        // This overload connects without being given a tip or a flag.
        bar->add_close_button(&screen, &Screen::member_pressed)->click();
        QCOMPARE(screen.memberCount, 2);
        QCOMPARE(layout_text(*bar), QString("|,Close,Close,Close,Close"));
    }

    void icon_buttons_at_the_start_in_reverse_order()
    {
        Screen screen;
        ZQButtonBoxQt bar(&screen);
        bar.setObjectName("bar");
        ZQButtonQt* add = bar.add_add_button("1ok_pressed()", "Add one", false, &screen);
        ZQButtonQt* edit = bar.add_edit_button("", "Edit it", false, &screen);
        ZQButtonQt* del = bar.add_delete_button("", "Delete it", false, &screen);
        // Each button goes to the far left, so the last one added comes first.
        QCOMPARE(layout_text(bar), QString("bar3,bar2,bar0,|"));
        // The numbers match the items already in the layout: 0 for the first button, 2 once it has
        // brought its spacer, then 3.
        QCOMPARE(del->objectName(), QString("bar3"));
        QCOMPARE(edit->objectName(), QString("bar2"));
        QCOMPARE(add->toolTip(), QString("Add one\n(Ctrl+I)"));
        QCOMPARE(edit->toolTip(), QString("Edit it\n(Ctrl+E)"));
        QCOMPARE(del->toolTip(), QString("Delete it\n(Del)"));
        for (ZQButtonQt* b : {add, edit, del}) {
            // A pixmap that is not null shows that the picture was really found; a wrong path
            // would leave a blank button.
            QVERIFY(!b->icon().pixmap(24, 24).isNull());
            QVERIFY(b->text().isEmpty());
            QVERIFY(b->isFlat());
        }
        add->click();
        QCOMPARE(screen.okCount, 1);
    }

    void member_labels_choose_icon_or_text_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("icon");
        QTest::newRow("picture path") << ":/LibGui/images/32/Menu.png" << true;
        // This row and the next show that neither the colon nor the ending is enough alone; a
        // label is taken as a picture when it has both.
        QTest::newRow("colon without png") << ":note" << false;
        QTest::newRow("png without colon") << "Menu.png" << false;
        QTest::newRow("plain text") << "Adjust Total" << false;
    }
    void member_labels_choose_icon_or_text()
    {
        QFETCH(QString, label);
        QFETCH(bool, icon);
        Screen screen;
        ZQButtonBoxQt bar(&screen);
        ZQButtonQt* button =
            bar.add_button(label.toStdString(), "A tip", ZQFlags<ZQButton>(), &screen, &Screen::member_pressed);
        // The pixmap is null exactly when no icon was expected, hence the negation.
        QCOMPARE(button->icon().pixmap(24, 24).isNull(), !icon);
        QCOMPARE(button->isFlat(), icon);
        if (icon) {
            QVERIFY(button->text().isEmpty());
            // An icon button is fixed at 32 by 32 around a picture of 24, so minimum and maximum
            // agree.
            QCOMPARE(button->size(), QSize(32, 32));
            QCOMPARE(button->minimumSize(), QSize(32, 32));
            QCOMPARE(button->maximumSize(), QSize(32, 32));
            QCOMPARE(button->iconSize(), QSize(24, 24));
            QVERIFY(button->styleSheet().contains("padding: 0px"));
        } else {
            QCOMPARE(button->text(), label);
            // The width is a lower bound that longer labels may exceed, while the height is fixed
            // at 28.
            QCOMPARE(button->minimumWidth(), 80);
            QCOMPARE(button->minimumHeight(), 28);
            QCOMPARE(button->maximumHeight(), 28);
            QVERIFY(button->styleSheet().contains("color: darkgreen"));
        }
        QCOMPARE(button->toolTip(), QString("A tip"));
        button->click();
        QCOMPARE(screen.memberCount, 1);
    }

    void tool_tips_carry_the_shortcut_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("shown");
        QTest::newRow("tip and key") << "Close this screen" << "Esc" << "Close this screen\n(Esc)";
        // The line break joins two parts, so it is left out when either the tip or the shortcut is
        // empty.
        QTest::newRow("key only") << "" << "F1" << "(F1)";
        QTest::newRow("tip only") << "Plain" << "" << "Plain";
        QTest::newRow("chord") << "Save" << "Ctrl+Return" << "Save\n(Ctrl+Return)";
    }
    void tool_tips_carry_the_shortcut()
    {
        QFETCH(QString, tip);
        QFETCH(QString, shortcut);
        QFETCH(QString, shown);
        ZQButtonBoxQt bar;
        ZQButtonQt* button =
            bar.add_button("X", "", tip.toStdString(), ZQFlags<ZQButton>(), "", shortcut.toStdString(), nullptr);
        QCOMPARE(button->toolTip(), shown);
    }

    void ok_comes_before_cancel_in_both_forms()
    {
        Screen screen;
        ZQButtonBoxQt byName(&screen);
        auto named = byName.add_ok_cancel("1ok_pressed()", "1cancel_pressed()", &screen);
        QCOMPARE(layout_text(byName), QString("|,Ok,Cancel"));
        QVERIFY(named.first->isDefault());
        QVERIFY(!named.second->isDefault());
        QCOMPARE(named.first->toolTip(), QString("Save your changes and close this screen."));
        QCOMPARE(named.second->toolTip(), QString("Throw away the changes and close this screen."));
        // The form with slot names sets no shortcuts, so its tips have no key line; the member
        // form below sets both.
        QVERIFY(named.first->shortcut().isEmpty());
        QVERIFY(named.second->shortcut().isEmpty());
        named.first->click();
        named.second->click();
        // Cancel is pressed twice and Ok once, so swapped connections would show up in the counts.
        named.second->click();
        QCOMPARE(screen.okCount, 1);
        QCOMPARE(screen.cancelCount, 2);

        ZQButtonBoxQt byMember(&screen);
        auto members = byMember.add_ok_cancel(&screen, &Screen::member_pressed, &screen, &Screen::cancel_pressed);
        QCOMPARE(layout_text(byMember), QString("|,Ok,Cancel"));
        QVERIFY(members.first->isDefault());
        QCOMPARE(members.first->toolTip(), QString("Save your changes and close this screen.\n(Ctrl+Return)"));
        QCOMPARE(members.second->toolTip(), QString("Throw away the changes and close this screen.\n(Esc)"));
        members.first->click();
        members.second->click();
        QCOMPARE(screen.memberCount, 1);
        // Two presses from the first bar and one from the second, as both bars report to the same
        // screen.
        QCOMPARE(screen.cancelCount, 3);
    }

    // A folded bar with no buttons (a bar of macros when there are none)
    // stays merged over any number of layouts, and clearing the outer bar
    // hands it back its own contents.
    void an_empty_folded_bar_stays_merged_data()
    {
        QTest::addColumn<int>("layouts");
        for (int n : {1, 2, 3, 4})
            QTest::newRow(qPrintable(QString("%1 layouts").arg(n))) << n;
    }
    void an_empty_folded_bar_stays_merged()
    {
        QFETCH(int, layouts);
        QWidget host;
        host.resize(900, 200);
        ZQButtonBoxQt* bar = new ZQButtonBoxQt(&host);
        ZQButtonBoxQt* folded = new ZQButtonBoxQt(&host);
        // The direct child is the frame that folding moves. The guarded pointer turns null if the
        // frame is deleted, so the checks after clear also prove that it survived.
        const QPointer<QWidget> own = folded->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(own);
        bar->add_button("Main", "", "", ZQFlags<ZQButton>(), "", "", nullptr);
        // The returned slot is a button bar itself, lying inside the outer bar and receiving the
        // folded contents.
        ZQButtonBoxQt* slot = bar->add_widget_box(folded, ZQButton::AtStart);
        bar->setGeometry(0, 0, 600, 40);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Folding is an exchange, so doing it again would undo it. Odd and even numbers of layouts
        // are tried because a repeated exchange would look right after every second one.
        for (int i = 0; i < layouts; ++i) {
            QCOMPARE(bar->update_layout(), ZQErrC_ok);
            QVERIFY(folded->is_merged());
            QCOMPARE(own->parentWidget(), static_cast<QWidget*>(slot));
        }
        bar->clear();
        QVERIFY(own);
        // The frame must be back with its owner before the slot goes away.
        QCOMPARE(own->parentWidget(), static_cast<QWidget*>(folded));
        QVERIFY(!folded->is_merged());
        // The bar must still take buttons after its contents have been away.
        folded->add_button("One", "", "", ZQFlags<ZQButton>(), "", "", nullptr);
        QVERIFY(!folded->is_empty());
    }

    // The bar holds a button and a nested slot; the folded bar holds two buttons.
    void nested_slot_folds_only_when_wider_than_needed()
    {
        QWidget host;
        host.resize(900, 200);
        ZQButtonBoxQt* bar = new ZQButtonBoxQt(&host);
        ZQButtonBoxQt* folded = new ZQButtonBoxQt(&host);
        bar->add_button("Main", "", "", ZQFlags<ZQButton>(), "", "", nullptr);
        ZQButtonBoxQt* slot = bar->add_widget_box(folded, ZQButton::AtStart);
        folded->add_button("One", "", "", ZQFlags<ZQButton>(), "", "", nullptr);
        folded->add_button("", ":/LibGui/images/32/Menu.png", "", ZQFlags<ZQButton>(), "", "", nullptr);
        // Starts too narrow for one row, so the bars begin apart.
        bar->setGeometry(0, 0, 100, 40);
        folded->setGeometry(0, 100, 400, 40);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Delivers the pending layout requests so that the widths measured below are settled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(!folded->is_merged());

        const int used = bar->used_width();
        const int foldedWidth = folded->used_width();
        // A layout can report a negative spacing, which must not enter the sum.
        const int spacing = qMax(0, bar->inner_layout()->spacing());
        QVERIFY(used > 80);
        // The spacer and two buttons make three items with two gaps. With a spacing of 6 and a
        // text button of 80 that is 12 + 80 + 32 = 124.
        QCOMPARE(foldedWidth, 2 * spacing + folded->findChild<ZQButtonQt*>()->width() + 32);

        // At exactly the sum the bars stay apart. With 100 used and 124 to fold, 224 is not enough
        // and 225 is.
        bar->resize(used + foldedWidth, 40);
        QVERIFY(!folded->is_merged());
        QVERIFY(slot->is_empty());
        QVERIFY(folded->isVisible());
        QCOMPARE(margins_of(*folded), QMargins(10, 5, 10, 5));

        bar->resize(used + foldedWidth + 1, 40);
        QVERIFY(folded->is_merged());
        QVERIFY(!slot->is_empty());
        // The exchange leaves the folded bar with the slot's empty frame, so it reports empty and
        // is hidden.
        QVERIFY(folded->is_empty());
        QVERIFY(folded->isHidden());
        // The margins are dropped while folded; otherwise the outer bar's margins would be added
        // to those of the inner ones.
        QCOMPARE(margins_of(*folded), QMargins(0, 0, 0, 0));
        QCOMPARE(margins_of(*slot), QMargins(0, 0, 0, 0));
        QCOMPARE(folded->contentsMargins(), QMargins(0, 0, 0, 0));
        // The folded part costs one more gap than its own width, since it joins the row as a
        // single item.
        QCOMPARE(bar->used_width(), used + spacing + foldedWidth);
        // The folded buttons are inside the bar now.
        QCOMPARE(folded->findChild<ZQButtonQt*>(), nullptr);
        QVERIFY(slot->findChild<ZQButtonQt*>() != nullptr);
        // Laying out again at the same width keeps it folded.
        QCOMPARE(bar->update_layout(), ZQErrC_ok);
        // The used width now includes the folded buttons; counting them a second time would unfold
        // the bar here.
        QVERIFY(folded->is_merged());

        // One pixel less undoes the fold, so folding and unfolding share the same limit.
        bar->resize(used + foldedWidth, 40);
        QVERIFY(!folded->is_merged());
        QVERIFY(slot->is_empty());
        QVERIFY(!folded->is_empty());
        QVERIFY(!folded->isHidden());
        QCOMPARE(margins_of(*folded), QMargins(10, 5, 10, 5));
        // The row needs exactly what it needed before, so the round trip left no gap or margin
        // behind.
        QCOMPARE(bar->used_width(), used);
    }

    // The folded contents do not hold the window as wide as the one row.
    void a_folded_window_can_be_narrowed_until_it_unfolds()
    {
        QWidget host;
        QVBoxLayout* layout = new QVBoxLayout(&host);
        ZQButtonBoxQt* folded = new ZQButtonBoxQt(&host);
        ZQButtonBoxQt* bar = new ZQButtonBoxQt(&host);
        layout->addWidget(folded);
        layout->addWidget(bar);
        bar->add_ok_cancel("", "", nullptr);
        // The bar is registered while still empty; buttons added to it later take part in the
        // folding all the same.
        bar->add_widget_box(folded, ZQButton::AtStart);
        for (const char* label : {"One", "Two", "Three"})
            folded->add_button(label, "", "", ZQFlags<ZQButton>(), "", "", nullptr);
        host.resize(900, 120);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(bar->update_layout(), ZQErrC_ok);
        QVERIFY(folded->is_merged());
        const int oneRow = bar->used_width();

        host.resize(oneRow - 60, 120);
        // If the folded buttons set the window's minimum width, the resize would be held back and
        // this would fail before the unfolding is looked at.
        QCOMPARE(host.width(), oneRow - 60);
        QVERIFY(!folded->is_merged());
        QVERIFY(folded->isVisible());
    }

    void action_buttons_follow_their_actions()
    {
        Screen screen;
        QAction* first = new QAction("First", &screen);
        QAction* second = new QAction(QIcon(":/LibGui/images/32/Menu.png"), "Second", &screen);
        first->setToolTip("The first one");
        second->setCheckable(true);
        // Both actions start disabled, so with HideDisabled the bar has nothing to show at its
        // first layout.
        first->setEnabled(false);
        second->setEnabled(false);
        ZQButtonBoxQt* bar = new ZQButtonBoxQt(&screen);
        (new QVBoxLayout(&screen))->addWidget(bar);
        // Lets the bar hide itself when no button is left and show itself again once there is one.
        bar->set_auto_hide(ZQAutoHide::Empty | ZQAutoHide::ShowFull);
        ZQButtonQt* one = bar->add_action_button(first, ZQButton::HideDisabled);
        ZQButtonQt* two = bar->add_action_button(second, ZQButton::HideDisabled | ZQButton::IconOnly);
        QCOMPARE(one->text(), QString("First"));
        QCOMPARE(one->toolTip(), QString("The first one"));
        QCOMPARE(one->maximumHeight(), 28);
        QVERIFY(!one->isCheckable());
        // IconOnly drops the text although the action has one, which gives the flat look of other
        // icon buttons.
        QVERIFY(two->text().isEmpty());
        QVERIFY(two->isFlat());
        QCOMPARE(two->maximumSize(), QSize(32, 32));
        QVERIFY(two->isCheckable());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QCOMPARE(bar->update_layout(), ZQErrC_ok);
        QVERIFY(bar->isHidden());
        QVERIFY(one->isHidden());

        first->setEnabled(true);
        // Changing the action's text must reach the button, which is compared after the next
        // layout.
        first->setText("First again");
        QCOMPARE(bar->update_layout(), ZQErrC_ok);
        QVERIFY(bar->isVisible());
        QVERIFY(one->isVisible());
        QVERIFY(two->isHidden());
        QCOMPARE(one->text(), QString("First again"));

        // The screen says the action does not apply to what it shows.
        screen.notHere = first;
        QCOMPARE(bar->update_layout(), ZQErrC_ok);
        // The action is still enabled here, so the screen's answer alone hides the button and,
        // with it, the bar.
        QVERIFY(one->isHidden());
        QVERIFY(bar->isHidden());
        screen.notHere = nullptr;

        // A label of the screen's own stays.
        one->set_label("Mine");
        QCOMPARE(bar->update_layout(), ZQErrC_ok);
        QCOMPARE(one->text(), QString("Mine"));
        QSignalSpy triggered(first, &QAction::triggered);
        // Clicking the button must trigger the action once, so whoever listens to the action need
        // not know the button.
        QTest::mouseClick(one, Qt::LeftButton);
        QCOMPARE(triggered.count(), 1);
    }

    void without_auto_hide_an_empty_bar_stays()
    {
        QWidget host;
        ZQButtonBoxQt* bar = new ZQButtonBoxQt(&host);
        QAction action("Gone", &host);
        action.setEnabled(false);
        bar->add_action_button(&action, ZQButton::HideDisabled);
        host.show();
        QCOMPARE(bar->update_layout(), ZQErrC_ok);
        // The only button is hidden, but without the auto-hide flags the bar keeps its place.
        QVERIFY(!bar->isHidden());
    }

    void alternate_bar_takes_fields_and_widths()
    {
        Screen screen;
        ZQButtonBoxQt bar(&screen);
        ZQButtonBoxQt alternate(&screen);
        // The setter returns the bar it was called on, even when given null.
        QCOMPARE(bar.set_alternate_box(nullptr), &bar);
        QCOMPARE(bar.alternate_box(), nullptr);
        QVERIFY(!alternate.isHidden());

        QCOMPARE(bar.set_alternate_box(&alternate), &bar);
        QCOMPARE(bar.alternate_box(), &alternate);
        // The alternate bar is hidden as soon as it is set.
        QVERIFY(alternate.isHidden());
        // A chain that would lead back is refused.
        alternate.set_alternate_box(&bar);
        QCOMPARE(alternate.alternate_box(), nullptr);

        bar.set_text_button_width(120);
        QCOMPARE(alternate.text_button_width(), 120);
        QCOMPARE(bar.add_button("Wide", "", "", ZQFlags<ZQButton>(), "", "", nullptr)->minimumWidth(), 120);

        // The first slot follows changes of the text and the second the Return key. The start text
        // goes into both bars' fields.
        ZQLineEditQt* edit =
            bar.add_line_edit("Type here", ZQButton::AtStart, "start", "1member_pressed()", "1ok_pressed()", &screen);
        ZQLineEditQt* twin = alternate.findChild<ZQLineEditQt*>();
        // The alternate bar gets a field of its own, since a widget can have only one parent.
        QVERIFY(twin && twin != edit);
        QCOMPARE(edit->text(), QString("start"));
        QCOMPARE(twin->text(), QString("start"));
        QCOMPARE(edit->toolTip(), QString("Type here"));
        QCOMPARE(twin->toolTip(), QString("Type here"));
        QVERIFY(bar.frame()->isAncestorOf(edit));
        QTest::keyClicks(edit, "ab");
        // Two typed letters give two calls, so neither the start text nor the twin adds one.
        QCOMPARE(screen.memberCount, 2);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(screen.okCount, 1);

        bar.clear();
        QCOMPARE(bar.inner_layout()->count(), 0);
        // Clearing the bar empties its alternate too.
        QCOMPARE(alternate.inner_layout()->count(), 0);
        QVERIFY(bar.is_empty());
    }

    void clearing_gives_a_folded_bar_its_contents_back()
    {
        QWidget host;
        ZQButtonBoxQt* bar = new ZQButtonBoxQt(&host);
        ZQButtonBoxQt* folded = new ZQButtonBoxQt(&host);
        bar->add_widget_box(folded, ZQFlags<ZQButton>());
        // The button is kept by pointer so that its survival can be checked once the bars have
        // been folded and cleared.
        ZQButtonQt* kept = folded->add_button("Kept", "", "", ZQFlags<ZQButton>(), "", "", nullptr);
        bar->setGeometry(0, 0, 800, 40);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(bar->update_layout(), ZQErrC_ok);
        QVERIFY(folded->is_merged());

        // The contents must go home before the slot is removed, or the button would be destroyed
        // along with it.
        bar->clear();
        QCOMPARE(bar->inner_layout()->count(), 0);
        QVERIFY(!folded->is_merged());
        QVERIFY(!folded->isHidden());
        QVERIFY(folded->isAncestorOf(kept));
        QCOMPARE(margins_of(*folded), QMargins(10, 5, 10, 5));
        QCOMPARE(layout_text(*folded), QString("|,Kept"));
        // Nothing of the slot is left to fold into.
        QCOMPARE(bar->update_layout(), ZQErrC_ok);
        // Even with room to spare the bar stays apart, because clearing also ended the link
        // between the two.
        QVERIFY(!folded->is_merged());
    }

    void is_empty_and_swap_contents()
    {
        ZQButtonBoxQt one;
        ZQButtonBoxQt two;
        QVERIFY(one.is_empty());
        QCOMPARE(one.used_width(), 0);
        one.add_button("A", "", "", ZQFlags<ZQButton>(), "", "", nullptr);
        QVERIFY(!one.is_empty());
        // Remembering the frame shows that the swap moves the widget itself and does not rebuild
        // its buttons.
        QFrame* first = one.frame();
        one.swap_contents(&two);
        QVERIFY(one.is_empty());
        QVERIFY(!two.is_empty());
        QVERIFY(two.isAncestorOf(first));
        two.swap_contents(&one);
        // A second exchange restores the first state, whichever bar it is called on.
        QVERIFY(one.isAncestorOf(first));
    }

    void enabled_tip_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("shown");
        // A disabled widget takes the given tip as its reason; an enabled one keeps its old tip
        // when the new one is empty.
        QTest::newRow("disabled with a reason") << false << "Select an item first." << "Select an item first.";
        QTest::newRow("enabled, empty tip keeps the old") << true << "" << "Old tip";
        QTest::newRow("enabled with a tip") << true << "New tip" << "New tip";
    }
    void enabled_tip()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, tip);
        QFETCH(QString, shown);
        QLabel label;
        // Starts in the opposite state, so the comparison proves that the call changed it.
        label.setEnabled(!enabled);
        label.setToolTip("Old tip");
        zq_set_enabled_tip(&label, enabled, tip.toStdString());
        QCOMPARE(label.isEnabled(), enabled);
        QCOMPARE(label.toolTip(), shown);
        // A missing widget is accepted and ignored.
        zq_set_enabled_tip(nullptr, enabled, "no crash");
    }

    void do_update_redraws_the_window()
    {
        Screen screen;
        ZQButtonBoxQt* bar = new ZQButtonBoxQt(&screen);
        // The slot is looked up on the bar itself, which passes the request on to the window that
        // holds it.
        ZQButtonQt* button = bar->add_button("Refresh", "", "", ZQFlags<ZQButton>(), "1do_update()", "", bar);
        button->click();
        QCOMPARE(screen.displays, 1);
    }
};

QTEST_MAIN(TestButtonBoxQt)
#include "tst_buttonboxqt.moc"
