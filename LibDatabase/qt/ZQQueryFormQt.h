#pragma once
// "Query Values": asks for the answers of a stored query's prompts before it
// runs, one text field per prompt. Ok puts the answers into the query (as
// values, never as query syntax) and compiles it; the opener hears the
// outcome through finished_closing(int).
#include "LibGui/qt/ZQDialogQt.h"

#include <QString>

#include <memory>

namespace Ui {
class ZQQueryFormQt;
}

namespace ZQTarvel {

class ZQFormQt;
class ZQQuery;
class ZQSlotQt;

class ZQQueryFormQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // ZQErrC_ok when nothing needs asking (every prompt was supplied, or
    // there are none): the caller runs the query at once. Otherwise the
    // form runs modally and answers ZQErrC_okNotFinished; the result went
    // to the slot. The supplied marks count for one run only.
    [[nodiscard]] static int open_dialog(const ZQSlotQt& slot, ZQQuery* query, QWidget* parent);

    // The query outlives the dialog; it is not owned.
    ZQQueryFormQt(ZQQuery* query, QWidget* parent);
    ~ZQQueryFormQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;
    [[nodiscard]] int do_update_display() override;

    ZQFormQt* form() const;

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void form_changed(QString field, QString value);

public:
    // Escape and closing the window are a Cancel, so the opener always hears.
    void reject() override;

private:
    std::unique_ptr<Ui::ZQQueryFormQt> m_ui;
    ZQQuery* m_query = nullptr;
};

} // namespace ZQTarvel
