#pragma once
// The search bar above a window's views. A phrase searches the objects of
// one object type: "$<Spec>=" and a name for the objects of that spec and of
// the specs that inherit it, "$<" variable ">=" value for an exact variable
// value, anything else as a pattern over all variable values (ignoring
// case). Each press selects the next object found, or with "results page"
// ticked hands the whole result to the window (search_done).
#include "LibDatabase/db/ZQQueryResult.h"
#include "LibObject/object/ZQId.h"
#include "LibGui/qt/ZQWindowQt.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class ZQSearchFieldQt;
}

class QCheckBox;
class QLineEdit;

namespace ZQTarvel {

class ZQDatabase;
class ZQQuery;

class ZQSearchFieldQt : public QWidget, public ZQWindowQt
{
    Q_OBJECT
public:
    static const char* const SpecPrefix; // "$<Spec>="

    explicit ZQSearchFieldQt(QWidget* parent = nullptr);
    ~ZQSearchFieldQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Shows the bar over the database (not owned); a phrase given is
    // searched at once.
    int start_search(ZQDatabase* database, const std::string& objectType, const std::string& showField,
                     const std::string& phrase);
    // The latest new search's result.
    void get_result(ZQQueryResult& result) const;
    std::string phrase() const;

    QLineEdit* search_field() const;
    QCheckBox* tab_check_box() const;

Q_SIGNALS:
    void select_id(ZQId id);
    void search_done();

public Q_SLOTS:
    void on_searchField_textChanged(QString text);
    void on_searchField_returnPressed();
    void on_searchButton_pressed();
    void on_closeButton_pressed();

private:
    // false when the phrase asks nothing (a variable search without a name or value).
    bool build_query(const std::string& phrase, ZQQuery& query) const;
    // The run's severity as error_show answered it.
    [[nodiscard]] int run_new_search();

    std::unique_ptr<Ui::ZQSearchFieldQt> m_ui;
    ZQDatabase* m_database = nullptr;
    std::string m_objectType;
    std::string m_showField;
    ZQQueryResult m_result;
    bool m_newSearch = true;
    int m_selected = 0;
};

} // namespace ZQTarvel
