#pragma once
// The summary tab: the current user's score for today in a box coloured
// from red through yellow to green, the summary's sentence beside it, and
// the groups of work for today and the coming days below.
#include "LibObject/object/ZQId.h"
#include "LibObject/object/ZQIdList.h"
#include "AppVEDariruZozod/zuvor/ZQDSummaryPage.h"

#include <QPoint>
#include <QWidget>
#include <memory>
#include <ostream>
#include <string>

class QColor;
class QFrame;
class QLabel;

namespace Ui {
class SummaryPageQt;
}

namespace ZQTarvel {

class TaskListQt;
class ZQCalendar;
class ZQCalendarMgrQt;
class Zuvor;
class ZuvorDisplay;
class ZuvorQtData;

class SummaryPageQt : public QWidget
{
    Q_OBJECT
public:
    explicit SummaryPageQt(QWidget* parent = nullptr);
    ~SummaryPageQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const;

    int setup(Zuvor* db, ZQCalendarMgrQt* calendar);
    // Nothing before setup; a failure of the summary leaves the page as it was.
    [[nodiscard]] int update_page(Zuvor& db, const ZuvorDisplay& display, const ZuvorQtData& data,
                                  const ZQCalendar& calendar);
    void set_selection(const ZQIdList& list);

    // The score rounded to a whole percent on its colour, and the sentence.
    void show_score(double score, const std::string& message);
    // Red at 0, yellow at 50, green at 100: the hue is score / 100 * 120
    // degrees, truncated; scores outside 0 to 100 take the nearer end.
    static QColor score_colour(double score);

    TaskListQt* task_list() const;
    QLabel* percent_label() const;
    QLabel* status_label() const;
    QFrame* percent_frame() const;

Q_SIGNALS:
    void selected(ZQIdList selected);
    void display_selected();
    void context_menu(int id, QPoint pos, QWidget* widget);
    void edit(int id);
    void refresh();
    void create_child_id(ZQId id);

public Q_SLOTS:
    void list_selection(ZQIdList selectedItems);
    void context_requested(int id, QPoint pos, QWidget* widget);
    void edit_item(int id);
    void do_refresh();

private:
    std::unique_ptr<Ui::SummaryPageQt> m_ui;
    Zuvor* m_db = nullptr;
    ZQCalendarMgrQt* m_calendar = nullptr;
    ZQDSummaryPage m_summary;
};

} // namespace ZQTarvel
