/*
 * Turns the typed phrase into a query, runs it and steps through the rows found. The flag
 * m_newSearch decides what a press does: when set, the query runs and the first row is taken; when
 * clear, m_selected moves on through the result already held. Editing the phrase or calling
 * start_search sets the flag again. Each successful press ends in one signal, either select_id for
 * a single row or search_done for the whole result, which the receiver can fetch with get_result.
 */
#include "LibDatabase/qt/ZQSearchFieldQt.h"

#include "LibDatabase/db/ZQDatabase.h"
#include "LibDatabase/db/ZQQuery.h"
#include "LibDatabase/db/ZQQueryCondRegex.h"
#include "LibDatabase/db/ZQQueryCondSpec.h"
#include "LibDatabase/db/ZQQueryCondText.h"
#include "LibDatabase/db/ZQQueryField.h"
#include "LibDatabase/db/ZQQueryId.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQErrCodes.h"
#include "LibDatabase/qt/ZQGuardedQt.h"
#include "LibGui/qt/ZQIconQt.h"

#include "ui_ZQSearchFieldQt.h"

#include <QCheckBox>
#include <QLineEdit>

namespace ZQTarvel {

const char* const ZQSearchFieldQt::SpecPrefix = "$<Spec>=";

ZQSearchFieldQt::ZQSearchFieldQt(QWidget* parent) : QWidget(parent), m_ui(new Ui::ZQSearchFieldQt)
{
    m_ui->setupUi(this);
    m_ui->searchButton->setIcon(ZQIconQt::icon(QStringLiteral(":/images/32/Find.png")));
    m_ui->closeButton->setIcon(ZQIconQt::icon(QStringLiteral(":/LibGui/images/32/Close.png")));
    m_objectType.clear();
    m_showField.clear();
    error_show(m_result.reset(true), ZQSevSerious);
    m_newSearch = true;
    m_selected = 0;
}

ZQSearchFieldQt::~ZQSearchFieldQt() {}

std::ostream& ZQSearchFieldQt::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQSearchFieldQt", stream, indent);
    d.add("m_objectType", m_objectType);
    d.add("m_showField", m_showField);
    m_result.dump(d.section("m_result"), indent + 1);
    d.add_value("m_newSearch", m_newSearch);
    d.add_value("m_selected", m_selected);
    return stream;
}

QLineEdit* ZQSearchFieldQt::search_field() const
{
    return m_ui->searchField;
}

QCheckBox* ZQSearchFieldQt::tab_check_box() const
{
    return m_ui->tabCheckBox;
}

int ZQSearchFieldQt::start_search(ZQDatabase* database, const std::string& objectType, const std::string& showField,
                                  const std::string& phrase)
{
    show();
    m_ui->searchField->setFocus(Qt::OtherFocusReason);
    m_ui->searchField->selectAll();
    // The database and the new-search flag must be set before the search slot is called below:
    // without a database it returns at once, and with the flag clear it would step through the old
    // result.
    m_database = database;
    m_objectType = objectType;
    m_showField = showField;
    m_newSearch = true;
    m_selected = 0;
    if (!phrase.empty()) {
        m_ui->searchField->setText(QString::fromStdString(phrase));
        on_searchButton_pressed();
    }
    return ZQErrC_ok;
}

void ZQSearchFieldQt::get_result(ZQQueryResult& result) const
{
    result = m_result;
}

std::string ZQSearchFieldQt::phrase() const
{
    return m_ui->searchField->text().toStdString();
}

void ZQSearchFieldQt::on_searchField_textChanged(QString)
{
    m_newSearch = true;
    m_selected = 0;
}

void ZQSearchFieldQt::on_searchField_returnPressed()
{
    on_searchButton_pressed();
}

void ZQSearchFieldQt::on_closeButton_pressed()
{
    hide();
}

bool ZQSearchFieldQt::build_query(const std::string& phrase, ZQQuery& query) const
{
    const std::string specPrefix = SpecPrefix;
    // This test must come before the one for "$<", which the spec prefix also matches:
    // "$<Spec>=Door" would otherwise be searched as a variable named Spec. A phrase shorter than
    // the prefix simply compares unequal.
    if (phrase.compare(0, specPrefix.size(), specPrefix) == 0) {
        (void)query.add_condition(new ZQQueryCondSpec(m_objectType, phrase.substr(specPrefix.size()),
                                                      std::string())); // A new condition: never null.
    } else if (phrase.compare(0, 2, "$<") == 0) {
        // Without ">=" there is neither a name nor a value: nothing to ask.
        const std::size_t end = phrase.find(">=", 2);
        if (end == std::string::npos)
            return false;
        // For "$<Name>=Bob" the ">=" is found at 6, so the name is the 4 characters from 2,
        // "Name", and the value starts at 8, "Bob".
        const std::string name = phrase.substr(2, end - 2);
        const std::string value = phrase.substr(end + 2);
        if (name.empty() || value.empty())
            return false;
        (void)query.add_condition(
            new ZQQueryCondText(m_objectType, name, value, std::string())); // A new condition: never null.
    } else {
        // The phrase is a pattern: its special characters keep their meaning.
        (void)query.add_condition(new ZQQueryCondRegex(m_objectType, "*", ".*" + phrase + ".*",
                                                       std::string())); // A new condition: never null.
    }
    (void)query.add_field(
        new ZQQueryField(m_showField, m_objectType, m_showField, std::string())); // A new field: never null.
    return true;
}

int ZQSearchFieldQt::run_new_search()
{
    ZQQuery query;
    // Here -1 means that no query ran; on_searchButton_pressed stops on it and keeps the earlier
    // result.
    if (!build_query(phrase(), query))
        return -1;
    m_result.set_use_row_headers(false);
    const int status = zq_guarded([&] { return zq_with_context(query.run(*m_database, m_result), ZQ_HERE); });
    return error_show(status, ZQSevSerious);
}

void ZQSearchFieldQt::on_searchButton_pressed()
{
    if (!m_database)
        return;
    if (m_newSearch) {
        const int severity = run_new_search();
        // Leaving before the flag is cleared means the next press runs the query again instead of
        // stepping through a result that never came.
        if (severity < ZQSevOutcome || severity >= ZQSevSerious)
            return;
        m_newSearch = false;
        m_selected = 0;
    } else {
        ++m_selected;
    }
    if (m_ui->tabCheckBox->isChecked()) {
        emit search_done();
        return;
    }
    // Stepping wraps round: with three rows the presses give 0, 1, 2 and then 0 again. With no
    // rows the index also becomes 0, so the row count is tested again before a row is read.
    if (m_selected >= m_result.row_count())
        m_selected = 0;
    if (m_result.row_count() > 0)
        if (const ZQQueryId* ids = m_result.row_ids(m_selected))
            emit select_id(ids->id_at(0));
}

} // namespace ZQTarvel
