/*
 * Runs the calorie window: a home page, one day's record, the user's foods, a food database,
 * exercises and a summary, each on its own tab. A slot changes the data or what to show and then
 * asks for a refresh; do_update_display() fills the tab in view from the data file object that
 * mgr() reaches. Helpers return a status, and the slot that called them ends it in go_on(), which
 * shows it and tells whether to continue. Actions, day controls and filter fields are shared by
 * the tabs, so apply_tab_state() has to follow each tab change. The day shown is kept by the
 * calorie manager, not by the window, and day moves go through show_date().
 */
#include "LibZuvor/qt/cal/ZQCalMainQt.h"

#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/maths/ZQUnits.h"
#include "LibGui/base/ZQNotifyList.h"
#include "LibGui/base/ZQNotifyScheme.h"
#include "LibCore/ptrarray/ZQPtrArray.h"
#include "LibDatabase/db/ZQDBContainer.h"
#include "LibDatabase/qt/ZQNotesToolbarQt.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibDate/date/ZQDateText.h"
#include "LibGui/base/ZQTable.h"
#include "LibMarkup/markup/ZQColour.h"
#include "LibGui/qt/ZQAppPageItem.h"
#include "LibGui/qt/ZQAppPageQt.h"
#include "LibGui/qt/ZQButtonBoxQt.h"
#include "LibGui/qt/ZQButtonQt.h"
#include "LibGui/qt/ZQDateTimeSelectQt.h"
#include "LibGui/qt/ZQFeedbackQt.h"
#include "LibGui/qt/ZQGraphQt.h"
#include "LibGui/qt/ZQTableWidgetQt.h"
#include "LibGui/qt/ZQTreeWidgetQt.h"
#include "LibGui/qt/ZQWidgetContainerQt.h"
#include "LibZuvor/qt/cal/ZQDCalDailyQt.h"
#include "LibZuvor/qt/cal/ZQDCalFastQt.h"
#include "LibZuvor/qt/cal/ZQDCalHomePageQt.h"
#include "LibZuvor/qt/cal/ZQDCalTargetListQt.h"
#include "LibZuvor/qt/cal/ZQDCalUserQt.h"
#include "LibZuvor/qt/cal/ZQDMealListQt.h"
#include "LibZuvor/qt/cal/ZQDRecordMgr.h"
#include "LibZuvor/qt/cal/ZQDTrackerQt.h"
#include "LibZuvor/qt/cal/ZQDWeightGoalQt.h"
#include "LibZuvor/zuvor/ZQZuvor.h"
#include "LibZuvor/zuvor/cal/ZQCalData.h"
#include "LibZuvor/zuvor/cal/ZQCalFoodImport.h"
#include "LibZuvor/zuvor/cal/ZQCalMgr.h"
#include "LibZuvor/zuvor/cal/ZQCalSummaryPage.h"
#include "LibZuvor/zuvor/cal/ZQDCalPage.h"
#include "LibZuvor/zuvor/cal/ZQDCalPageEntry.h"
#include "LibZuvor/zuvor/cal/ZQDCalPageGroup.h"
#include "LibZuvor/zuvor/cal/ZQDCalTarget.h"
#include "LibZuvor/zuvor/cal/ZQDInput.h"
#include "LibZuvor/zuvor/cal/ZQDMeasurement.h"
#include "LibZuvor/zuvor/cal/ZQNuttab.h"
#include "ui_ZQCalMainQt.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace ZQTarvel {

// The operation names used below go to write_session() with the change they label.
const char* const ZQCalMainQt::UserDetailsOperation = "User Details";
const char* const ZQCalMainQt::QuantityOperation = "Quantity Changed";
const char* const ZQCalMainQt::MeasurementOperation = "Measurement Edited";
const char* const ZQCalMainQt::AddOperation = "Add Entry";
const char* const ZQCalMainQt::CleanUpOperation = "Clean Up";
const char* const ZQCalMainQt::DailyOperation = "Daily Record";
const char* const ZQCalMainQt::FastingOperation = "Fasting";
const char* const ZQCalMainQt::GoalOperation = "Weight Goal";
const char* const ZQCalMainQt::TrackerOperation = "Tracker";
const char* const ZQCalMainQt::PlanOperation = "Plan Changed";
const char* const ZQCalMainQt::CopyText = "Copy";
const char* const ZQCalMainQt::CopyTip = "Copy this entry.";
const char* const ZQCalMainQt::CopyToMyFoodsText = "Copy to My Foods";
const char* const ZQCalMainQt::CopyToMyFoodsTip = "Copy this food from the database to My Foods";
const char* const ZQCalMainQt::JotIcon = ":/LibGui/images/32/Jot.png";
// First entry of the category box. fill_inputs() recognises it by its index 0, not by this text,
// so it has to stay first.
const char* const ZQCalMainQt::AllCategories = "All categories";

namespace {

QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

// What a serving of the item is, as the lists show it.
std::string serving_text(const ZQDInput& input)
{
    // Four significant digits: 250 stays "250", 1234.56 becomes "1235", and from 10000 on the
    // exponent form appears, 20000 giving "2e+04".
    std::string text = QString::number(input.serving_size(), 'g', 4).toStdString();
    if (!input.serving_units().empty())
        text += " " + input.serving_units();
    // "1 session (Session)" says the same thing twice.
    if (!input.serving_name().empty() &&
        QString::compare(qs(input.serving_name()), qs(input.serving_units()), Qt::CaseInsensitive) != 0)
        text += " (" + input.serving_name() + ")";
    // A size of 250 with units "g" and the name "bowl" gives "250 g (bowl)"; without units or name
    // only the number is left.
    return text;
}

} // namespace

ZQCalMainQt::ZQCalMainQt(ZQZuvor* zuvor, QWidget* parent)
    : ZQDBManagerQt(zuvor, parent), m_ui(new Ui::ZQCalMainQt), m_zuvor(zuvor), m_summaryGraph(new ZQGraphQt),
      m_summaryTable(new ZQTable)
{
    // setupUi() also connects slots by their names: on_actionToday_triggered() and its like need
    // no connect() below, but stop being called if the slot or the object is renamed.
    m_ui->setupUi(this);
    // The flow's dialogs open over the window.
    m_recordMgr.reset(new ZQDRecordMgr(zuvor, this));
    m_ui->mButtonBox->hide();

    // The order of these calls is the order on the bar. apply_tab_state() later changes the
    // actions, not the buttons, and then asks the bar for a new layout.
    ZQButtonBoxQt* bar = m_ui->buttonBox;
    ZQButtonQt* app = bar->add_button(":/images/original/ZQTarvelMealwise.png", "The calorie menu.", ZQButton::AtStart,
                                      this, &ZQCalMainQt::appButton_pressed);
    app->setObjectName("appButton");
    for (QAction* a : {m_ui->actionAdd, m_ui->actionAddZuvor, m_ui->actionAddMyFood, m_ui->actionCopy,
                       m_ui->actionEdit, m_ui->actionDelete, m_ui->actionDetails, m_ui->actionFind})
        bar->add_action_button(a, ZQButton::HideDisabled);
    bar->add_spacer(false);
    for (QAction* a : {m_ui->actionWeekly, m_ui->actionTargets, m_ui->actionMeals, m_ui->actionUserDetails})
        bar->add_action_button(a, ZQButton::HideDisabled);
    for (QAction* a : {m_ui->actionExportBuffer, m_ui->actionImportBuffer})
        a->setVisible(false);

    // The day controls: the day menu, the moves and the date field.
    m_dayMenu = new QMenu("Day", this);
    m_dayMenu->setObjectName("dayMenu");
    QHBoxLayout* fields = m_ui->fieldLayout;
    m_dateControls = new QWidget(m_ui->fieldBar);
    m_dateControls->setObjectName("dateControls");
    QHBoxLayout* dates = new QHBoxLayout(m_dateControls);
    dates->setContentsMargins(0, 0, 0, 0);
    m_dayButton = new QToolButton(m_dateControls);
    m_dayButton->setObjectName("dayButton");
    m_dayButton->setText("Da&y");
    m_dayButton->setToolTip("What to do on the shown day.");
    m_dayButton->setMenu(m_dayMenu);
    m_dayButton->setPopupMode(QToolButton::InstantPopup);
    dates->addWidget(m_dayButton);
    // The button takes text, icon and enabled state from its action, so enabling the action is
    // enough. The calls below set the order from left to right, with the date field between the
    // previous and the next day.
    auto move = [&](QAction* action) {
        QToolButton* b = new QToolButton(m_dateControls);
        b->setDefaultAction(action);
        b->setObjectName(action->objectName() + "Button");
        dates->addWidget(b);
    };
    move(m_ui->actionLastDay);
    m_dateField = new QLineEdit(m_dateControls);
    m_dateField->setObjectName("dateField");
    m_dateField->setToolTip("The day shown: a date or a date expression such as \"tomorrow\".");
    // Room for the form that do_update_display() writes, such as "Wed 05 Mar 2025", measured with
    // wide letters, plus 16 pixels for the frame and margins.
    m_dateField->setMinimumWidth(m_dateField->fontMetrics().horizontalAdvance("Www 00 Www 0000") + 16);
    dates->addWidget(m_dateField);
    move(m_ui->actionNextDay);
    move(m_ui->actionToday);
    move(m_ui->actionGoDate);
    fields->addWidget(m_dateControls);

    m_searchLabel = new QLabel("&Search:", m_ui->fieldBar);
    m_searchLabel->setObjectName("searchLabel");
    m_searchField = new QLineEdit(m_ui->fieldBar);
    m_searchField->setObjectName("searchField");
    m_searchField->setPlaceholderText("Name or category");
    m_searchField->setMinimumWidth(m_searchField->fontMetrics().horizontalAdvance("M") * 16);
    m_searchLabel->setBuddy(m_searchField);
    m_clearButton = new QToolButton(m_ui->fieldBar);
    m_clearButton->setObjectName("clearSearchButton");
    m_clearButton->setText("C&lear");
    m_clearButton->setToolTip("Show every entry again.");
    m_categoryLabel = new QLabel("Ca&tegory:", m_ui->fieldBar);
    m_categoryLabel->setObjectName("categoryLabel");
    m_categoryBox = new QComboBox(m_ui->fieldBar);
    m_categoryBox->setObjectName("categoryBox");
    // The box keeps a width of about 14 characters whatever the categories are; a long category
    // name cannot widen the window.
    m_categoryBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_categoryBox->setMinimumContentsLength(14);
    m_categoryLabel->setBuddy(m_categoryBox);
    m_countLabel = new QLabel(m_ui->fieldBar);
    m_countLabel->setObjectName("countLabel");
    // Sized for six digits and the longer of the two words, so the label does not change its width
    // as the filter changes the count.
    m_countLabel->setMinimumWidth(m_countLabel->fontMetrics().horizontalAdvance("000000 exercises"));
    m_countLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The element type is spelled out because the widgets are of different classes, from which the
    // loop could not deduce a common pointer type.
    for (QWidget* w : std::initializer_list<QWidget*>{m_searchLabel, m_searchField, m_clearButton, m_categoryLabel,
                                                      m_categoryBox, m_countLabel})
        fields->addWidget(w);
    // The stretch takes the spare width, which keeps the controls together at the left.
    fields->addStretch(1);

    // Notes of the data file.
    error_show(set_notes_toolbar(m_ui->notesBar), ZQSevSerious);
    // A constructor has no status to return: a failure here is shown and the window is still
    // built.
    error_show(add_reminder_kinds(), ZQSevSerious);
    connect(m_ui->notesBar, &ZQNotesToolbarQt::do_go_note, this, &ZQCalMainQt::note_done);

    ZQDCalHomePageQt* home = m_ui->homePage;
    error_show(home->set_zuvor(zuvor), ZQSevSerious);
    connect(home, &ZQDCalHomePageQt::meal_added, this, &ZQCalMainQt::add_meal);
    connect(home, &ZQDCalHomePageQt::input_added, this, &ZQCalMainQt::add_input);
    connect(home, &ZQDCalHomePageQt::select_record, this, &ZQCalMainQt::record_selected);
    connect(home, &ZQDCalHomePageQt::display_needed, this, &ZQCalMainQt::update_needed);
    connect(home, &ZQDCalHomePageQt::go_food, this, &ZQCalMainQt::go_food_tab);
    connect(home, &ZQDCalHomePageQt::go_exercise, this, &ZQCalMainQt::go_exercise_tab);
    connect(m_ui->foodList, &ZQTreeWidgetQt::idSelected, this, &ZQCalMainQt::food_list_selected);
    connect(m_ui->foodDBList, &ZQTreeWidgetQt::idSelected, this, &ZQCalMainQt::fooddb_list_selected);
    connect(m_ui->foodDBList, &ZQTreeWidgetQt::idActivated, this, &ZQCalMainQt::fooddb_list_activated);
    connect(m_ui->exerciseList, &ZQTreeWidgetQt::idSelected, this, &ZQCalMainQt::exercise_list_selected);
    connect(m_ui->foodList, &ZQTreeWidgetQt::idActivated, this, &ZQCalMainQt::food_list_activated);
    connect(m_ui->exerciseList, &ZQTreeWidgetQt::idActivated, this, &ZQCalMainQt::exercise_list_activated);
    connect(m_recordMgr.get(), &ZQDRecordMgr::new_record, this, &ZQCalMainQt::new_record);
    connect(m_recordMgr.get(), &ZQDRecordMgr::cancelled, this, &ZQCalMainQt::record_cancelled);
    connect(m_searchField, &QLineEdit::textChanged, this, &ZQCalMainQt::filter_modified);
    connect(m_categoryBox, &QComboBox::currentTextChanged, this, &ZQCalMainQt::filter_modified);
    // The button only empties the field; the redraw follows from textChanged through
    // filter_modified(). A field that is already empty sends nothing.
    connect(m_clearButton, &QToolButton::clicked, m_searchField, &QLineEdit::clear);
    // editingFinished comes from Enter or from leaving the field, not from setText(), so the
    // redraw can write the date here without calling date_modified() again.
    connect(m_dateField, &QLineEdit::editingFinished, this, &ZQCalMainQt::date_modified);
    connect(m_ui->summaryPeriod, &QComboBox::currentTextChanged, this, &ZQCalMainQt::summary_changed);

    ZQTableWidgetQt* day = m_ui->dayTable;
    day->setSelectionBehavior(QAbstractItemView::SelectRows);
    day->set_pass_return(false);
    m_ui->summaryTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The columns fit their dates in the plain font: a bold one would run into the next.
    m_ui->summaryTable->horizontalHeader()->setHighlightSections(false);
    for (ZQTreeWidgetQt* list : {m_ui->foodList, m_ui->foodDBList, m_ui->exerciseList}) {
        list->set_mode(1, -1);
    }
    m_feedbackTimer = new QTimer(this);
    m_feedbackTimer->setObjectName("feedbackTimer");
    // Single shot: one start leads to one feedback check at most, not to a repeated one.
    m_feedbackTimer->setSingleShot(true);
    m_feedbackTimer->setInterval(FeedbackDelayMs);
    connect(m_feedbackTimer, &QTimer::timeout, this, &ZQCalMainQt::get_feedback);
    build_file_menu();
    m_ui->tabWidget->setCurrentIndex(HomeTab);
    // Called directly, because setting the index sends no signal when the tab is already current,
    // and the tab slot returns early while no file is loaded.
    error_show(apply_tab_state(HomeTab), ZQSevSerious);
}

ZQCalMainQt::~ZQCalMainQt()
{
    // The flow's dialogs and slots go before the widgets they name.
    m_recordMgr.reset();
}

std::ostream& ZQCalMainQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQCalMainQt", stream, indent);
    // Before any list has been used the name is written as empty, as there is no object to ask.
    d.add_value("m_lastList", m_lastList ? m_lastList->objectName().toStdString() : std::string());
    m_measurementSelection.dump(d.section("m_measurementSelection"), indent + 1);
    m_foodSelection.dump(d.section("m_foodSelection"), indent + 1);
    m_foodDBSelection.dump(d.section("m_foodDBSelection"), indent + 1);
    m_exerciseSelection.dump(d.section("m_exerciseSelection"), indent + 1);
    m_summaryRows.dump(d.section("m_summaryRows"), indent + 1);
    d.add_value("m_highlight", m_highlight);
    d.add_value("m_highlightTime", m_highlightTime.format(std::string()));
    m_recordMgr->dump(d.section("m_recordMgr"), indent + 1);
    ZQDBManagerQt::dump(d.section("Base Class"), indent + 1);
    return stream;
}

// Needs m_zuvor to be set, which is not tested here. The reference leads into the data file
// object, so take it afresh after a file change rather than keep it.
ZQCalMgr& ZQCalMainQt::mgr() const
{
    return m_zuvor->cal_mgr();
}

ZQDCalHomePageQt* ZQCalMainQt::home_page() const
{
    return m_ui->homePage;
}

QAction* ZQCalMainQt::home_action() const
{
    return m_ui->actionWeekly;
}

// The search field is left out of this set; apply_tab_state() appends it before showing or hiding
// the controls.
std::vector<QWidget*> ZQCalMainQt::list_controls() const
{
    return {m_searchLabel, m_clearButton, m_categoryLabel, m_categoryBox, m_countLabel};
}

// error_show() returns a severity, and whatever lies below ZQSevSerious lets the caller go on. A
// slot can therefore chain its steps with &&, the first serious failure ending the chain.
bool ZQCalMainQt::go_on(int status)
{
    return error_show(status, ZQSevSerious) < ZQSevSerious;
}

int ZQCalMainQt::show_window()
{
    db_loaded(std::string());
    return ZQErrC_ok;
}

int ZQCalMainQt::start_gui()
{
    // A tab that no longer exists leaves the home tab.
    const int restored = restore_selected_tab(m_ui->tabWidget);
    if (error_is_failure(restored))
        return error_add_context(ZQ_HERE);
    // The restored tab may be the one already current, which sends no signal, and before a file is
    // loaded the tab slot ignores signals anyway. The state is therefore applied here for
    // whichever tab is now in view.
    ZQ_CHECK(apply_tab_state(m_ui->tabWidget->currentIndex()));
    ZQ_CHECK(ZQDBManagerQt::start_gui());
    return ZQErrC_ok;
}

// Tabs.

int ZQCalMainQt::apply_tab_state(int index)
{
    // Relies on the tab constants running without a gap from HomeTab to SummaryTab. An index
    // outside them, such as Qt's -1 for no tab, changes nothing and is no error.
    if (index < HomeTab || index > SummaryTab)
        return ZQErrC_ok;
    Ui::ZQCalMainQt& f = *m_ui;
    const bool dbTab = index == FoodDBTab;
    // One action serves both meanings, so its words have to change with the tab.
    f.actionCopy->setText(dbTab ? CopyToMyFoodsText : CopyText);
    f.actionCopy->setToolTip(dbTab ? CopyToMyFoodsTip : CopyTip);
    // The tabs fall into overlapping groups. On FoodDBTab, listTab is true but editable is false:
    // Copy, Add My Food and Find are enabled, while Add, Edit, Delete and Details are not.
    // SummaryTab is in no group, so all these actions are disabled there.
    const bool listTab = index == FoodTab || index == FoodDBTab || index == ExerciseTab;
    const bool dayTab = index == HomeTab || index == DayTab;
    const bool editable = dayTab || index == FoodTab || index == ExerciseTab;
    for (QAction* a : {f.actionAdd, f.actionEdit, f.actionDelete, f.actionDetails})
        a->setEnabled(editable);
    f.actionCopy->setEnabled(index != SummaryTab);
    f.actionAddZuvor->setEnabled(index == FoodTab || index == ExerciseTab);
    f.actionAddMyFood->setEnabled(dbTab);
    f.actionFind->setEnabled(listTab);
    for (QAction* a : {f.actionToday, f.actionNextDay, f.actionLastDay, f.actionGoDate})
        a->setEnabled(dayTab);
    f.actionWeekly->setEnabled(index == HomeTab);
    // Covers the measurement actions that exist now. Those made later by fill_day_menu() copy the
    // state of actionToday instead.
    for (QAction* a : m_dayMenu->actions())
        a->setEnabled(dayTab);
    // What goes is hidden before what comes is shown: both sets at once
    // would widen the window for good.
    std::vector<QWidget*> dayControls{m_dateControls, m_dateField};
    std::vector<QWidget*> listControls = list_controls();
    listControls.push_back(m_searchField);
    for (QWidget* w : dayTab ? listControls : dayControls)
        w->setVisible(false);
    // On the summary tab both flags are false: the day controls were hidden by the loop above, and
    // this one hides the list controls, so neither set stays visible.
    for (QWidget* w : dayTab ? dayControls : listControls)
        w->setVisible(dayTab || listTab);
    f.fieldBar->setVisible(index != SummaryTab);
    // Last, because the layout depends on the enabled states set above.
    ZQ_CHECK(f.buttonBox->update_layout());
    ZQ_CHECK(f.mButtonBox->update_layout());
    return ZQErrC_ok;
}

void ZQCalMainQt::on_tabWidget_currentChanged(int index)
{
    // Tab changes that arrive while the window is being built or before a file is loaded are
    // neither saved nor drawn; start_gui() applies the state then.
    if (!m_zuvor || !m_zuvor->is_loaded())
        return;
    if (!go_on(apply_tab_state(index)) || !go_on(save_selected_tab(m_ui->tabWidget)))
        return;
    // The tab itself changes at once and its contents follow after a short delay. The refresh
    // looks up the current tab when it runs, so after quick changes it fills the tab then in view,
    // not those passed on the way.
    QTimer::singleShot(TabRefreshMs, this, &ZQCalMainQt::update_needed);
}

// Setting the index is enough: the resulting currentChanged signal applies the tab state, saves
// the choice and refreshes. If the tab is already current, nothing happens.
void ZQCalMainQt::go_food_tab()
{
    m_ui->tabWidget->setCurrentIndex(FoodTab);
}

void ZQCalMainQt::go_exercise_tab()
{
    m_ui->tabWidget->setCurrentIndex(ExerciseTab);
}

void ZQCalMainQt::on_actionWeekly_toggled(bool weekly)
{
    m_ui->homePage->set_weekly(weekly);
}

// Refreshes.

void ZQCalMainQt::update_needed()
{
    go_on(update_now());
}

// The dialog's result is ignored, so closing an edit by Cancel refreshes the window too.
void ZQCalMainQt::edit_completed(int)
{
    update_needed();
}

int ZQCalMainQt::refresh_shown()
{
    // What to show changed, not the data: the update step only when the
    // data has changes of its own waiting, else the redraw alone.
    if (m_zuvor && m_zuvor->is_loaded() && m_zuvor->report_changes(m_lastChangeCount))
        ZQ_CHECK(update_now());
    else
        ZQ_CHECK(update_display(true));
    return ZQErrC_ok;
}

void ZQCalMainQt::filter_modified(QString)
{
    go_on(refresh_shown());
}

void ZQCalMainQt::summary_changed(QString)
{
    go_on(refresh_shown());
}

void ZQCalMainQt::export_view() {}

void ZQCalMainQt::fooddb_list_activated(ZQId) {}

void ZQCalMainQt::get_feedback()
{
    go_on(ZQFeedbackQt::check_feedback_prompt(this, false));
}

// Day navigation.

int ZQCalMainQt::show_date(const ZQDate& date)
{
    // A text that is no date leaves the day as it was.
    if (!date.is_valid())
        return ZQErrC_ok;
    // The day has to be set before the refresh, since the redraw reads the date and the records
    // back from day_page().
    ZQ_CHECK(mgr().show_day(date));
    ZQ_CHECK(update_now());
    return ZQErrC_ok;
}

// A text that cannot be read gives an invalid date, which show_date() ignores without reporting an
// error.
int ZQCalMainQt::show_expression(const std::string& text)
{
    return show_date(date_from_text(text));
}

void ZQCalMainQt::on_actionToday_triggered()
{
    // Noon, as in the other day moves: an hour gained or lost when the clocks change still falls
    // within the same day.
    go_on(show_expression("now 12PM"));
}

void ZQCalMainQt::on_actionNextDay_triggered()
{
    // The move starts from the day shown, not from today. With 31 January 2025 shown, the text is
    // "31-Jan-2025 +1d 12PM", which means noon on 1 February.
    go_on(show_expression(mgr().day_page().date().format("%d-%b-%Y") + " +1d 12PM"));
}

void ZQCalMainQt::on_actionLastDay_triggered()
{
    // The minus belongs to the number: "01-Mar-2025 +-1d 12PM" is an offset of minus one day and
    // gives 28 February.
    go_on(show_expression(mgr().day_page().date().format("%d-%b-%Y") + " +-1d 12PM"));
}

void ZQCalMainQt::on_actionGoDate_triggered()
{
    // The chosen day comes back through date_browsed(); the picker starts at the day shown.
    go_on(ZQDateTimeSelectQt::select_date(this, &ZQCalMainQt::date_browsed, false, mgr().day_page().date(), this));
}

void ZQCalMainQt::date_browsed(ZQDate result)
{
    go_on(show_date(result));
}

void ZQCalMainQt::date_modified()
{
    if (!m_dateField)
        return;
    // "tomorrow" is read as "tomorrow 12PM". Leaving the field untouched also comes through here,
    // with the text that the redraw wrote. A text that gives no valid date causes no redraw, so it
    // stays in the field until a later redraw finds the field without focus.
    go_on(show_expression(m_dateField->text().toStdString() + " 12PM"));
}

// The screens the window opens.

void ZQCalMainQt::on_actionTargets_triggered()
{
    // Emptying a filled field already redraws the lists through filter_modified(), before the
    // dialog opens. The refresh after the dialog is a second one, for what was changed in it.
    m_searchField->clear();
    if (go_on(ZQDCalTargetListQt::open_dialog(m_zuvor, this)))
        update_needed();
}

void ZQCalMainQt::on_actionMeals_triggered()
{
    m_searchField->clear();
    if (go_on(ZQDMealListQt::open_dialog(m_zuvor, this)))
        update_needed();
}

void ZQCalMainQt::on_actionUserDetails_triggered()
{
    m_searchField->clear();
    // Cancel too: the dialog's pages may have stored their part already.
    if (go_on(ZQDCalUserQt::open_dialog(m_zuvor, this)) && go_on(m_zuvor->write_session(UserDetailsOperation)))
        update_needed();
}

// Shows the page, commits, then refreshes, in that order, so the refresh sees the committed data.
// A failure at one step skips the later ones. The daily record and the tracker pass false for the
// update and end with the commit.
int ZQCalMainQt::show_in_container(const std::string& title, ZQWidgetQt* page, const char* operation, bool update)
{
    ZQ_CHECK(ZQWidgetContainerQt::show_page(title, page, ZQFlags<ZQShowPage>()));
    // The container stored the page's working copy; the window commits it.
    ZQ_CHECK(m_zuvor->write_session(operation));
    if (update)
        ZQ_CHECK(update_now());
    return ZQErrC_ok;
}

void ZQCalMainQt::show_daily()
{
    // A new page is made at each call and given its data before it is shown; if set_zuvor() fails,
    // the page is not shown and nothing is committed.
    ZQDCalDailyQt* page = new ZQDCalDailyQt(this);
    if (go_on(page->set_zuvor(m_zuvor)))
        go_on(show_in_container("Daily Record", page, DailyOperation, false));
}

void ZQCalMainQt::show_fasting()
{
    ZQDCalFastQt* page = new ZQDCalFastQt(this);
    if (go_on(page->set_zuvor(m_zuvor)))
        go_on(show_in_container("Fasting", page, FastingOperation, true));
}

void ZQCalMainQt::show_goal()
{
    ZQDWeightGoalQt* page = new ZQDWeightGoalQt(this);
    if (go_on(page->set_zuvor(m_zuvor)))
        go_on(show_in_container("Weight Goal", page, GoalOperation, true));
}

void ZQCalMainQt::show_tracker()
{
    ZQDTrackerQt* page = new ZQDTrackerQt(this);
    if (go_on(page->set_zuvor(m_zuvor)))
        go_on(show_in_container("Tracker", page, TrackerOperation, false));
}

std::vector<ZQAppPageItem> ZQCalMainQt::app_page_items()
{
    // The leading "1" in the member strings below is what Qt's SLOT() macro puts before a
    // signature. The slots are found by these strings at run time, so the compiler does not notice
    // when one is renamed.
    auto entry = [this](const std::string& title, const std::string& icon, const char* member) {
        return ZQAppPageItem(title, icon, this, member);
    };
    // The one entry with a menu in place of a slot. It is the day button's own menu, so both
    // places offer the same actions in the same state.
    ZQAppPageItem day;
    day.m_title = m_dayMenu->title().toStdString();
    day.m_menu = m_dayMenu;
    return {entry("Targets", std::string(), "1on_actionTargets_triggered()"),
            entry("Meals", std::string(), "1on_actionMeals_triggered()"),
            day,
            entry("Weight Goal", std::string(), "1show_goal()"),
            entry("Activity Tracker", std::string(), "1show_tracker()"),
            entry("Daily Record", std::string(), "1show_daily()"),
            entry("Fasting", std::string(), "1show_fasting()"),
            entry("User Details", std::string(), "1on_actionUserDetails_triggered()"),
            ZQAppPageItem(),
            entry("Quick Note", JotIcon, "1quick_note()")};
}

void ZQCalMainQt::appButton_pressed()
{
    go_on(ZQAppPageQt::show_app_page("1preferences_selected()", app_page_items(), this, this));
}

int ZQCalMainQt::add_reminder_kinds()
{
    // The kinds of the calorie reminders, so that the notification settings
    // offer them; a kind already there keeps the user's choice.
    struct Kind {
        int id;
        const char* name;
        int response;
        ZQColour colour;
    };
    // The ids are the keys by which find_scheme() recognises a kind. With a changed id the old
    // scheme would no longer match, and a second one would be added beside it without the user's
    // choice.
    const Kind kinds[] = {{800, "Missing record", ZQNotifyInList, ZQColour(100, 75, 0, 100)},
                          {810, "Missing values", ZQNotifyInList, ZQColour(100, 100, 0, 100)},
                          {820, "Target to reach today", ZQNotifyInList, ZQColour(0, 50, 100, 100)},
                          {830, "Fasting review", ZQNotifyInList, ZQColour(0, 100, 0, 100)}};
    ZQNotifyList& list = get_notify_list();
    // A second call adds nothing, as each id is looked up first. A failure leaves the kinds
    // already added in place.
    for (const Kind& k : kinds)
        if (!list.find_scheme(k.id))
            ZQ_CHECK(list.add_scheme(
                new ZQNotifyScheme(k.id, k.name, k.response, ":/LibGui/images/32/Warning.png", true, k.colour)));
    return ZQErrC_ok;
}

// The redraw.

int ZQCalMainQt::do_update_display()
{
    ZQ_CHECK(ZQDBManagerQt::do_update_display());
    // Without a loaded file there is no day, list or summary to draw, so this has to come before
    // the first use of mgr().
    if (!m_zuvor || !m_zuvor->is_loaded())
        return ZQErrC_ok;
    const ZQDate shown = mgr().day_page().date();
    // A field with the focus is left alone; otherwise a redraw would overwrite a date while it is
    // being typed.
    if (m_dateField && !m_dateField->hasFocus())
        m_dateField->setText(qs(shown.format("%a %d %b %Y")));
    // Done on each redraw whatever the tab, because the application page offers this menu too. It
    // costs little: an unchanged menu is left as it is.
    ZQ_CHECK(fill_day_menu());
    // Only the tab in view is filled: each tab change redraws.
    switch (m_ui->tabWidget->currentIndex()) {
    case HomeTab:
        ZQ_CHECK(m_ui->homePage->do_update_display());
        break;
    case DayTab:
        ZQ_CHECK(fill_day());
        ZQ_CHECK(fill_measurements());
        // After both fills, because the split is worked out from the content heights of the two
        // lists.
        fit_day_splitter();
        break;
    case FoodTab:
        // The categories come first: fill_inputs() reads its filter from the box, and a category
        // kept from another tab may not exist on this one.
        ZQ_CHECK(fill_categories());
        ZQ_CHECK(fill_inputs(m_ui->foodList, mgr(), true, m_foodSelection));
        break;
    case FoodDBTab:
        ZQ_CHECK(fill_categories());
        ZQ_CHECK(fill_food_db());
        break;
    case ExerciseTab:
        ZQ_CHECK(fill_categories());
        ZQ_CHECK(fill_inputs(m_ui->exerciseList, mgr(), false, m_exerciseSelection));
        break;
    case SummaryTab:
        ZQ_CHECK(fill_summary());
        break;
    default:
        break;
    }
    return ZQErrC_ok;
}

int ZQCalMainQt::fill_day_menu()
{
    // The measured targets: those that count neither foods nor exercises.
    std::vector<std::pair<int, std::string>> measured;
    ZQPtrArray<ZQDCalTarget> targets;
    mgr().sorted_targets(targets);
    for (int i = 0; i < targets.count(); ++i)
        if (const ZQDCalTarget* t = targets.get(i))
            if (!t->food() && !t->exercise())
                measured.emplace_back(t->id(), t->name());
    // Names and order count as well as ids, so renaming a target rebuilds the menu. The test for
    // an empty menu is needed on the first call: with no measured targets both vectors are empty
    // and equal, yet the four day moves still have to be added. Leaving an unchanged menu alone
    // also keeps one that is open from losing its actions.
    if (!m_dayMenu->isEmpty() && measured == m_measureTargets)
        return ZQErrC_ok;
    m_measureTargets = measured;
    // clear() deletes the actions the menu owns, which are the measurement ones; the four day
    // moves belong to the window and survive. The pointers in m_measureActions are dangling from
    // here on, so they are dropped at once.
    m_dayMenu->clear();
    m_measureActions.clear();
    for (QAction* a : {m_ui->actionLastDay, m_ui->actionNextDay, m_ui->actionToday, m_ui->actionGoDate})
        m_dayMenu->addAction(a);
    m_dayMenu->addSeparator();
    for (const auto& t : measured) {
        QAction* a = m_dayMenu->addAction(qs("Record " + t.second + "..."));
        a->setObjectName(qs("measure" + std::to_string(t.first)));
        // The measurement actions share one slot, so the target's id travels with the action. A
        // target 12 named "Weight" gives "Record Weight..." with the object name "measure12".
        a->setData(t.first);
        // apply_tab_state() may have run before this action existed, so its state is copied from
        // an action that follows the same rule.
        a->setEnabled(m_ui->actionToday->isEnabled());
        connect(a, &QAction::triggered, this, &ZQCalMainQt::record_measurement);
        m_measureActions.push_back(a);
    }
    // The day menu's own actions share the day tab's enabling.
    return ZQErrC_ok;
}

// Fills the day table from top to bottom: a food heading, each meal with its entries, an exercise
// heading with its groups likewise, then Total and Remaining. The lambdas share one row counter
// and move it on themselves, so the order in which they are called is the order in the table. Each
// record row carries its id in every cell, so a click in any column finds the record.
int ZQCalMainQt::fill_day()
{
    ZQCalMgr& cal = mgr();
    const ZQDCalPage& page = cal.day_page();
    ZQTableWidgetQt* table = m_ui->dayTable;
    ZQ_CHECK(table->begin_refill());
    const std::vector<std::string>& heading = page.heading();
    const int columns = FirstTargetColumn + static_cast<int>(heading.size());
    table->setColumnCount(columns);
    // Row -1 stands for the header row. The columns after the fixed ones follow page.heading(),
    // and the values of the rows are matched to them by position.
    table->add_item(-1, QuantityColumn, ZQId(), "Quantity", ZQCell::ReadOnly);
    table->add_item(-1, NameColumn, ZQId(), "Name", ZQCell::ReadOnly);
    table->add_item(-1, PlanColumn, ZQId(), "Plan", ZQCell::ReadOnly);
    for (size_t i = 0; i < heading.size(); ++i)
        table->add_item(-1, FirstTargetColumn + static_cast<int>(i), ZQId(), heading[i], ZQCell::ReadOnly);

    // Starts with the two side headings. Two meals with 3 and 1 entries and one exercise group
    // with 2 give 2 + (4 + 2) + 3 = 11, and the two closing rows make 13.
    int rows = 2;
    for (const ZQPtrArray<ZQDCalPageGroup>* side : {&page.food(), &page.exercise()})
        for (int g = 0; g < side->count(); ++g)
            if (const ZQDCalPageGroup* group = side->get(g))
                rows += 1 + group->entry().count();
    rows += 2;
    table->setRowCount(rows);

    // The sign of m_highlight tells what is marked: 7 is the entry with id 7, -3 the meal with id
    // 3, and 0 is nothing. Once HighlightSeconds have passed, the next redraw leaves the mark out.
    const bool marked = m_highlight != 0 && m_highlightTime.is_valid() &&
                        (date_now() - m_highlightTime).total_seconds() <= HighlightSeconds;
    const ZQColour heading_colour(90, 90, 90, 100);
    const ZQColour mark(100, 100, 60, 100);
    int row = 0;
    // The buttons wait here until the rows are final. A row of 0 or more means the quantity
    // column; -row - 1 means the plan column. The extra 1 keeps row 0 apart in the two cases: a
    // plan button in row 5 is stored as -6, and -(-6) - 1 gives 5 again.
    std::vector<std::pair<int, QWidget*>> buttons;
    // A heading row is read-only and not selectable, and its cells carry the heading's id instead
    // of a record's.
    auto side_heading = [&](int id, const std::string& name) {
        const ZQTableEntry e(name, ZQId(id, -1, -1), heading_colour);
        for (int c = 0; c < columns; ++c)
            table->add_entry(row, c, c == NameColumn ? e : ZQTableEntry(std::string(), e.id(), heading_colour),
                             ZQCell::ReadOnly);
        ++row;
    };
    auto fill_side = [&](const ZQPtrArray<ZQDCalPageGroup>& groups, int headingId, const char* title) {
        side_heading(headingId, title);
        for (int g = 0; g < groups.count(); ++g) {
            const ZQDCalPageGroup* group = groups.get(g);
            if (!group)
                continue;
            const ZQId mealId(group->id(), -1, -1);
            // A copy, because the id and perhaps the colour are set for this table and the page is
            // const.
            ZQTableEntry name = group->name();
            name.set_id(mealId);
            if (marked && m_highlight == -group->id())
                name.set_colour(mark);
            table->add_item(row, QuantityColumn, mealId, std::string(), ZQCell::ReadOnly | ZQCell::Selectable);
            table->add_entry(row, NameColumn, name, ZQCell::ReadOnly | ZQCell::Selectable);
            table->add_item(row, PlanColumn, mealId, std::string(), ZQCell::ReadOnly | ZQCell::Selectable);
            const std::vector<std::string>& totals = group->total_text();
            // A group may have fewer totals than there are headings; the remaining cells are then
            // blank rather than read past the end.
            for (size_t i = 0; i < heading.size(); ++i)
                table->add_item(row, FirstTargetColumn + static_cast<int>(i), mealId,
                                i < totals.size() ? totals[i] : std::string(), ZQCell::ReadOnly | ZQCell::Selectable);
            QPushButton* add = new QPushButton("+");
            add->setObjectName("addButton");
            add->setToolTip(qs("Record an entry in " + name.text()));
            // All the add buttons call add_pressed(), so each one carries the id of its meal as a
            // property.
            add->setProperty(ZQDCalHomePageQt::MealProperty, group->id());
            add->setFlat(true);
            connect(add, &QPushButton::clicked, this, &ZQCalMainQt::add_pressed);
            buttons.emplace_back(row, add);
            ++row;
            const ZQPtrArray<ZQDCalPageEntry>& entries = group->entry();
            for (int e = 0; e < entries.count(); ++e) {
                const ZQDCalPageEntry* line = entries.get(e);
                if (!line)
                    continue;
                const ZQId id(line->id(), -1, -1);
                const bool highlighted = marked && m_highlight == line->id();
                const ZQColour back = highlighted ? mark : ZQColour(100, 100, 100, 100);
                // The only record cell without the read-only flag: a quantity can be changed in
                // place, while the other columns are only selectable.
                table->add_entry(row, QuantityColumn, ZQTableEntry(line->quantity(), id, back), ZQCell::Selectable);
                // The four spaces set the entries off below the name of their meal.
                table->add_entry(row, NameColumn, ZQTableEntry("    " + line->name(), id, back),
                                 ZQCell::ReadOnly | ZQCell::Selectable);
                table->add_entry(row, PlanColumn, ZQTableEntry(std::string(), id, back),
                                 ZQCell::ReadOnly | ZQCell::Selectable);
                const std::vector<std::string>& values = line->value();
                for (size_t i = 0; i < heading.size(); ++i)
                    table->add_entry(row, FirstTargetColumn + static_cast<int>(i),
                                     ZQTableEntry(i < values.size() ? values[i] : std::string(), id, back),
                                     ZQCell::ReadOnly | ZQCell::Selectable);
                if (line->planned()) {
                    QPushButton* plan = new QPushButton("Planned");
                    plan->setObjectName("planButton");
                    plan->setCheckable(true);
                    // Checked before the signal is connected, as setChecked() would otherwise call
                    // plan_changed() on each redraw, before the user has pressed anything.
                    plan->setChecked(true);
                    plan->setToolTip("Planned: press once it has happened.");
                    plan->setProperty("ID", line->id());
                    connect(plan, &QPushButton::toggled, this, &ZQCalMainQt::plan_changed);
                    buttons.emplace_back(-row - 1, plan);
                }
                ++row;
            }
        }
    };
    fill_side(page.food(), FoodHeadingId, "Food");
    fill_side(page.exercise(), ExerciseHeadingId, "Exercise");
    auto totals_row = [&](int id, const char* title, const std::vector<ZQTableEntry>& cells) {
        // Selectable, so that the totals read as clearly as the records.
        const ZQId rowId(id, -1, -1);
        table->add_item(row, QuantityColumn, rowId, std::string(), ZQCell::ReadOnly | ZQCell::Selectable);
        table->add_item(row, NameColumn, rowId, title, ZQCell::ReadOnly | ZQCell::Selectable);
        table->add_item(row, PlanColumn, rowId, std::string(), ZQCell::ReadOnly | ZQCell::Selectable);
        for (size_t i = 0; i < heading.size(); ++i) {
            // A copy again, so that the id of the row can be set; a missing cell becomes a blank
            // one with the same id.
            ZQTableEntry e = i < cells.size() ? cells[i] : ZQTableEntry();
            e.set_id(rowId);
            table->add_entry(row, FirstTargetColumn + static_cast<int>(i), e, ZQCell::ReadOnly | ZQCell::Selectable);
        }
        ++row;
    };
    totals_row(TotalRowId, "Total", page.total());
    totals_row(RemainingRowId, "Remaining", page.remaining());
    // The earlier row count includes null entries, which are skipped when filling. Cutting the
    // table to the rows really used removes the empty ones left at the end.
    table->setRowCount(row);
    for (const auto& b : buttons) {
        // From here the buttons belong to the table, which deletes them when the cell widgets are
        // replaced or removed.
        if (b.first >= 0)
            table->setCellWidget(b.first, QuantityColumn, b.second);
        else
            table->setCellWidget(-b.first - 1, PlanColumn, b.second);
    }
    ZQ_CHECK(table->end_refill());
    // A day has few rows: every text shows whole; the table takes the tab's
    // width and scrolls sideways rather than widen the window.
    table->resizeColumnsToContents();
    table->setMinimumWidth(0);
    table->setMaximumWidth(QWIDGETSIZE_MAX);
    table->setMinimumHeight(0);
    table->setMaximumHeight(QWIDGETSIZE_MAX);
    return ZQErrC_ok;
}

int ZQCalMainQt::fill_measurements()
{
    ZQCalMgr& cal = mgr();
    ZQTreeWidgetQt* list = m_ui->measurementList;
    ZQ_CHECK(list->begin_refill());
    const ZQPtrArray<ZQDMeasurement>& all = cal.day_page().measurement();
    for (int i = 0; i < all.count(); ++i) {
        const ZQDMeasurement* m = all.get(i);
        if (!m)
            continue;
        // The target of a measurement may not be found. The row is still listed, with "?" for the
        // name and -1 for the units, so the record does not vanish from the day.
        const ZQDCalTarget* target = cal.find_target(m->target_id());
        const int units = target ? target->units() : -1;
        list->add_item(ZQId(m->id(), -1, -1), m->time_slot().start().format("%H:%M"),
                       target ? target->name() : std::string("?"),
                       ZQUnits::units_format_value(m->value(), units, 4, ZQUnitText::WithUnit));
    }
    ZQ_CHECK(list->end_refill());
    for (int c = 0; c < list->columnCount(); ++c)
        list->resizeColumnToContents(c);
    // As the day table: the list takes the tab's width, not the window's width at this fill.
    list->setMinimumWidth(0);
    list->setMaximumWidth(QWIDGETSIZE_MAX);
    return ZQErrC_ok;
}

void ZQCalMainQt::fit_day_splitter()
{
    QSplitter* splitter = m_ui->daySplitter;
    ZQTableWidgetQt* table = m_ui->dayTable;
    const int total = splitter->height() - splitter->handleWidth();
    // The height at which all rows show without scrolling: the content, the frame above and below,
    // half a text line to spare, and the sideways scroll bar whether or not it is visible.
    const int rows = table->content_height() + 2 * table->frameWidth() + fontMetrics().height() / 2 +
                     (table->horizontalScrollBar() ? table->horizontalScrollBar()->sizeHint().height() : 0);
    // Before the first layout there is no height to share. If neither the rows nor the splitter
    // changed since the last fit, the sizes are left alone, so a division the user has dragged
    // survives a redraw.
    if (total <= 0 || (rows == m_dayRowsHeight && total == m_daySplitterHeight))
        return;
    // The day's rows down to Remaining first; the measurements keep a few lines.
    m_dayRowsHeight = rows;
    m_daySplitterHeight = total;
    // At least five text lines, even with few or no measurements.
    const int measurements = std::max(m_ui->measurementList->content_height(), 5 * fontMetrics().height());
    // With 600 to share, 500 needed by the rows and 80 by the measurements, the top gets min(500,
    // max(520, 300)) = 500 and the rest is 100. If the measurements need 400, it gets min(500,
    // max(200, 300)) = 300: long lists below cannot push the table under half.
    const int top = std::min(rows, std::max(total - measurements, total / 2));
    splitter->setSizes({top, total - top});
}

// Both filters have to match, and an empty one matches everything. The category must be equal,
// case included; the search text may stand anywhere in the name or the category, in either case.
// With "app" and "Fruit", an "Apple" in Fruit shows but an "Apple pie" in Desserts does not.
bool ZQCalMainQt::input_shown(const ZQDInput& input, const QString& search, const QString& category) const
{
    if (!category.isEmpty() && qs(input.category()) != category)
        return false;
    if (search.isEmpty())
        return true;
    return qs(input.name()).contains(search, Qt::CaseInsensitive) ||
           qs(input.category()).contains(search, Qt::CaseInsensitive);
}

int ZQCalMainQt::fill_categories()
{
    const int tab = m_ui->tabWidget->currentIndex();
    std::vector<std::string> categories;
    // The food database has a manager of its own, apart from the user's file. While it is absent
    // or still loading, the box offers only the entry for all categories.
    if (tab == FoodDBTab) {
        if (ZQNuttab::has_instance() && ZQNuttab::instance()->is_loaded())
            categories = ZQNuttab::instance()->cal_mgr().input_categories(true);
    } else {
        categories = mgr().input_categories(tab == FoodTab);
    }
    QStringList wanted{AllCategories};
    // Items without a category get no entry here; they appear in the list under "(no category)".
    for (const std::string& c : categories)
        if (!c.empty())
            wanted << qs(c);
    QStringList shown;
    for (int i = 0; i < m_categoryBox->count(); ++i)
        shown << m_categoryBox->itemText(i);
    // An unchanged box is not touched, which keeps the user's choice and spares a rebuild at each
    // redraw.
    if (shown == wanted)
        return ZQErrC_ok;
    const QString current = m_categoryBox->currentText();
    // Clearing and refilling change the current text, and without the blocker filter_modified()
    // would start another redraw in the middle of this one.
    const QSignalBlocker quiet(m_categoryBox);
    m_categoryBox->clear();
    m_categoryBox->addItems(wanted);
    // The choice is kept by its text. "Fruit" chosen among the foods is dropped on the exercise
    // tab if no exercise has that category, and all categories are shown again.
    const int keep = m_categoryBox->findText(current);
    m_categoryBox->setCurrentIndex(keep < 0 ? 0 : keep);
    return ZQErrC_ok;
}

// Lists the foods or the exercises of the given manager in a tree, grouped by category. The three
// list tabs share it; the manager differs because the food database is not part of the user's
// file.
int ZQCalMainQt::fill_inputs(ZQTreeWidgetQt* list, const ZQCalMgr& source, bool food, const ZQIdList& selection)
{
    const QString search = m_searchField->text().trimmed();
    // Index 0 is the entry for all categories and -1 an empty box; both leave the filter empty.
    const QString category = m_categoryBox->currentIndex() > 0 ? m_categoryBox->currentText() : QString();
    // An exercise's energy is its exercise energy; one worked out from its
    // METs shows what an hour of it takes at the weight measured now.
    const ZQDCalTarget* energy = food ? source.target_by_kind(0) : source.target_by_kind(150);
    // A file without the exercise energy target falls back on the other one. If that is missing
    // too, energy stays null and the last column is left blank.
    if (!energy)
        energy = source.target_by_kind(0);
    // The whole-day items and the blank food are the file's own, not the user's.
    const std::set<int> special{source.daily_input_id(), source.day_input_id(), source.cal_data().zero_food()};
    // The map keeps the categories sorted, with the empty one first, and creates a category only
    // for an item that passed the filter, so no empty group appears. The pointers belong to the
    // source and are used only during this call.
    std::map<std::string, std::vector<const ZQDInput*>> byCategory;
    const ZQDBContainer<ZQDInput>& all = source.cal_data().inputs();
    int shown = 0;
    for (int i = 0; i < all.count(); ++i) {
        const ZQDInput* in = all.get(i);
        if (!in || in->state() == 'D' || in->food() != food || special.count(in->id()) ||
            !input_shown(*in, search, category))
            continue;
        byCategory[in->category()].push_back(in);
        ++shown;
    }
    list->m_selected = selection;
    ZQ_CHECK(list->begin_refill());
    int group = 0;
    // The longest texts of each column, for widths that hold the rows of closed categories too.
    std::string longest[3];
    std::string longestCategory;
    for (auto& c : byCategory) {
        // A plain comparison of the stored text: capitals sort before small letters.
        std::sort(c.second.begin(), c.second.end(),
                  [](const ZQDInput* a, const ZQDInput* b) { return a->name() < b->name(); });
        // Category rows carry ids that no stored object has.
        const std::string title = c.first.empty() ? std::string("(no category)") : c.first;
        if (title.size() > longestCategory.size())
            longestCategory = title;
        // The ids run -10, -11, -12 and so on, in the order of the categories. They depend on what
        // the filter lets through, so the same category can have another id after the next fill.
        QTreeWidgetItem* parent = list->add_item(ZQId(-10 - group++, -1, -1), title);
        // A category only opens and closes; being selectable, it would report an id that belongs
        // to no item.
        parent->setFlags(parent->flags() & ~Qt::ItemIsSelectable);
        for (const ZQDInput* in : c.second) {
            std::string energyText = energy ? in->total_text(energy->id(), energy->units()) : std::string();
            // An energy recorded with the exercise comes first; only when that is zero or less,
            // and the exercise uses METs, is the energy of 3600 seconds worked out.
            if (!food && energy && in->target_total(energy->id()) <= 0 && in->uses_mets(mgr())) {
                const int unit = energy->units();
                // Rounded in the unit shown, then turned back to base units, as the formatting
                // call takes a base value. A result of 412.6 in that unit is listed as 413,
                // followed by "an hour".
                const double hour = std::round(ZQUnits::units_from_base(in->mets_energy(3600, mgr()), unit));
                energyText = ZQUnits::units_format_value(ZQUnits::units_to_base(hour, unit), unit, -1,
                                                         ZQFlags<ZQUnitText>()) +
                             " an hour";
            }
            const std::string texts[3] = {in->name(), serving_text(*in), energyText};
            list->add_child_item(parent, ZQId(in->id(), -1, -1), texts[0], texts[1], texts[2]);
            for (int k = 0; k < 3; ++k)
                if (texts[k].size() > longest[k].size())
                    longest[k] = texts[k];
        }
        // A search opens the groups so that its hits are visible at once, and a single group opens
        // by itself. The counter has already moved on, hence the + 1: after the first category
        // group is 1, and -10 - 1 + 1 gives its id, -10.
        if (!search.isEmpty() || byCategory.size() == 1)
            list->set_expanded(ZQId(-10 - group + 1, -1, -1), true);
    }
    ZQ_CHECK(list->end_refill());
    // Names, servings and energies show whole.
    const QFontMetrics metrics(list->font());
    // The tree may have fewer than three columns, so both limits are tested.
    for (int c = 0; c < 3 && c < list->columnCount(); ++c) {
        const int header = metrics.horizontalAdvance(list->headerItem()->text(c));
        // An item in the first column stands two levels deep, so two indentations are added to its
        // text.
        int text = metrics.horizontalAdvance(QString::fromStdString(longest[c])) + (c == 0 ? 2 * list->indentation() : 0);
        // The category rows too: one level less indented.
        if (c == 0)
            text = std::max(text, metrics.horizontalAdvance(QString::fromStdString(longestCategory)) +
                                      list->indentation());
        // The wider of header and text, plus two average characters: a header of 60 and a text of
        // 180 with characters of 7 give 194.
        list->setColumnWidth(c, std::max(header, text) + metrics.averageCharWidth() * 2);
    }
    // Counts the items that passed the filter, without the category rows and the special items.
    m_countLabel->setText(QString("%1 %2").arg(shown).arg(food ? "foods" : "exercises"));
    return ZQErrC_ok;
}

void ZQCalMainQt::watch_food_db_load()
{
    // Cleared first, so that leaving the tab ends the polling here and a later fill_food_db() can
    // start it again.
    m_pollingFoodDB = false;
    if (m_ui->tabWidget->currentIndex() != FoodDBTab || !ZQNuttab::has_instance())
        return;
    const int status = ZQNuttab::instance()->load_status();
    if (status == ZQErrC_okNotFinished) {
        // Each check arms only the next one, and the flag keeps a redraw in between from starting
        // a second chain.
        m_pollingFoodDB = true;
        QTimer::singleShot(LoadPollMs, this, &ZQCalMainQt::watch_food_db_load);
        return;
    }
    // A finished load refreshes the window, which fills the list. A failed one is shown here and
    // not refreshed, since fill_food_db() would report the same status again.
    if (go_on(status))
        update_needed();
}

int ZQCalMainQt::fill_food_db()
{
    ZQTreeWidgetQt* list = m_ui->foodDBList;
    // No database is a normal state, not an error: the list is emptied and the label says so.
    if (!ZQNuttab::has_instance()) {
        ZQ_CHECK(list->begin_refill());
        ZQ_CHECK(list->end_refill());
        m_countLabel->setText("No food database");
        return ZQErrC_ok;
    }
    ZQNuttab* nuttab = ZQNuttab::instance();
    const int status = nuttab->load_status();
    if (status == ZQErrC_okNotFinished) {
        // The load goes on while the window stays usable. The list is left as it is, and
        // watch_food_db_load() asks for the fill once the load has ended.
        m_countLabel->setText("Loading the food database...");
        if (!m_pollingFoodDB) {
            m_pollingFoodDB = true;
            QTimer::singleShot(LoadPollMs, this, &ZQCalMainQt::watch_food_db_load);
        }
        return ZQErrC_ok;
    }
    // Only a failed load stops here, as the unfinished state has been dealt with above.
    ZQ_CHECK(status);
    if (!nuttab->is_loaded())
        return ZQErrC_ok;
    ZQ_CHECK(fill_inputs(list, nuttab->cal_mgr(), true, m_foodDBSelection));
    return ZQErrC_ok;
}

int ZQCalMainQt::fill_summary()
{
    // A box without a selection has index -1 and counts as the first period.
    const int period = std::max(0, m_ui->summaryPeriod->currentIndex());
    // Days over a year, weeks over five, months over the whole record.
    const int daysBack = period == 0 ? 366 : period == 1 ? 5 * 366 : 0;
    ZQ_CHECK(cal_summary_table(*m_zuvor, *m_summaryTable, period, daysBack));
    ZQTableWidgetQt* table = m_ui->summaryTable;
    // The chosen rows stay chosen: the cells are selected again by position.
    const QModelIndexList before = table->selectionModel()->selectedIndexes();
    ZQ_CHECK(table->fill(*m_summaryTable, ZQIdList(), ZQCell::ReadOnly | ZQCell::Selectable));
    {
        // The cells are selected one by one, so the table's own signals are held back and
        // summary_selection_changed() runs once at the end, also when nothing is selected any
        // more.
        const QSignalBlocker quiet(table);
        // A change from days to months can leave fewer rows; positions beyond the new table are
        // dropped.
        for (const QModelIndex& index : before)
            if (index.row() < table->rowCount() && index.column() < table->columnCount())
                table->selectionModel()->select(table->model()->index(index.row(), index.column()),
                                                QItemSelectionModel::Select);
    }
    ZQ_CHECK(summary_selection_changed());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
