/*
 * Shows five settings of the open zuvor in a form and writes them back on request.
 * do_update_display copies from the settings to the widgets and apply_settings copies the other
 * way; both do nothing until set has supplied a Zuvor. The two text fields pass a check before
 * they are stored, and a refused one does not hold back the others.
 */
#include "AppVEDariruZozod/qt/PropertiesQt.h"

#include "LibDate/date/ZQDateExpEval.h"
#include "LibDate/date/ZQDateNow.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibCore/textstr/ZQText.h"
#include "ui_PropertiesQt.h"
#include "AppVEDariruZozod/zuvor/Zuvor.h"
#include "AppVEDariruZozod/zuvor/ZuvorSettings.h"

#include <QCheckBox>
#include <QLineEdit>

namespace ZQTarvel {

const char* const PropertiesQt::ApplyOperation = "Zuvor Properties";

namespace {

// Zero hours would make every typed day nothing at all.
bool usable_work_hours(double hours)
{
    return hours > 0.0 && hours <= 24.0;
}

// The planner plans up to "now +" the text; an end that is not after now
// (or not a date at all) would never end the planning.
bool usable_lookahead(const std::string& text)
{
    // An empty text is accepted and stored as it stands.
    if (text.empty())
        return true;
    // The same moment serves as the base of the expression and as the limit. A length of zero
    // therefore gives an end equal to now, which is refused.
    const ZQDate now = date_now();
    const ZQDate end = date_exp_evaluate_text("now +" + text, nullptr, now);
    return end.is_valid() && end > now;
}

} // namespace

PropertiesQt::PropertiesQt(QWidget* parent) : ZQSettingsFormQt(parent), m_ui(new Ui::PropertiesQt)
{
    m_ui->setupUi(this);
}

PropertiesQt::~PropertiesQt() {}

// Keeps the pointer without owning it and does not refill the form; that waits for
// do_update_display.
int PropertiesQt::set(Zuvor* db)
{
    m_db = db;
    return ZQErrC_ok;
}

std::ostream& PropertiesQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("PropertiesQt", stream, indent);
    d.section("Base Class");
    ZQSettingsFormQt::dump(d.stream(), d.indent() + 1);
    return stream;
}

// This getter and the four after it hand out the form's own widgets, so the pointers are good only
// as long as the form exists.
QLineEdit* PropertiesQt::lookahead_field() const
{
    return m_ui->lookaheadField;
}

QLineEdit* PropertiesQt::work_hours_field() const
{
    return m_ui->workHoursField;
}

QCheckBox* PropertiesQt::task_check() const
{
    return m_ui->taskCheck;
}

QCheckBox* PropertiesQt::multi_check() const
{
    return m_ui->multiCheck;
}

QCheckBox* PropertiesQt::journal_check() const
{
    return m_ui->journalCheck;
}

int PropertiesQt::do_update_display()
{
    if (!m_db)
        return ZQErrC_ok;
    const ZuvorSettings& settings = m_db->get_settings();
    m_ui->lookaheadField->setText(QString::fromStdString(settings.lookahead()));
    m_ui->workHoursField->setText(QString::number(settings.work_hours(), 'f', 1));
    m_ui->taskCheck->setChecked(settings.has_feature(ZuvorSettings::FeatureTasks));
    m_ui->multiCheck->setChecked(settings.has_feature(ZuvorSettings::FeatureMultiplePeople));
    m_ui->journalCheck->setChecked(settings.has_feature(ZuvorSettings::FeatureJournal));
    // Reached only with a Zuvor present, so the widgets are enabled once there are settings behind
    // them.
    for (QWidget* w : std::initializer_list<QWidget*>{m_ui->lookaheadField, m_ui->workHoursField, m_ui->taskCheck,
                                                      m_ui->multiCheck, m_ui->journalCheck})
        w->setEnabled(true);
    return ZQErrC_ok;
}

// Each value is handled by itself and refusals are collected. With a usable look-ahead and "30" as
// work hours, the look-ahead and the three ticks are stored, the old hours stay, and the user is
// told about the hours at the end.
int PropertiesQt::apply_settings()
{
    if (!m_db)
        return ZQErrC_ok;
    ZuvorSettings& settings = m_db->get_settings();
    std::string refused;
    const std::string lookahead = m_ui->lookaheadField->text().toStdString();
    if (usable_lookahead(lookahead))
        settings.set_lookahead(lookahead);
    else
        refused += "Lookahead Time: \"" + lookahead + "\" is not a length of time ahead of now.\n";
    const std::string hoursText = m_ui->workHoursField->text().toStdString();
    // The fallback of 0.0 lies outside the accepted range, so text that gives no number is refused
    // like a typed 0.
    const double hours = text_to_double(hoursText, 0.0);
    if (usable_work_hours(hours))
        settings.set_work_hours(hours);
    else
        refused += "Work Hours: \"" + hoursText + "\" is not a number of hours above 0 and at most 24.\n";
    // A tick has no unusable state, so these are written without a check.
    settings.set_feature(ZuvorSettings::FeatureTasks, m_ui->taskCheck->isChecked());
    settings.set_feature(ZuvorSettings::FeatureMultiplePeople, m_ui->multiCheck->isChecked());
    settings.set_feature(ZuvorSettings::FeatureJournal, m_ui->journalCheck->isChecked());
    // A step of its own, rather than a part of the next unrelated one.
    if (m_db->is_loaded())
        ZQ_CHECK(m_db->write_session(ApplyOperation));
    // Reported only after the session is written, so the accepted values are already recorded when
    // the error is returned. The text goes in as an argument and not as the format, because it
    // quotes what the user typed and may contain percent signs.
    if (!refused.empty())
        return error_report_user(ZQErrC_InvalidValue, ZQ_HERE, "%sThe stored value was kept.", refused.c_str());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
