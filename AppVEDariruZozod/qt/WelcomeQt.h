#pragma once
// The greeting of a data file's first opening: a picture, a short text and
// the owner's name, which becomes the name of the zuvor's first resource.
// Start goes straight to the program, Tutorial opens the manual's
// introduction as well. The text and the picture follow the variant.
#include "LibGui/qt/ZQDialogQt.h"

#include <QString>
#include <memory>

namespace Ui {
class WelcomeQt;
}

class QLabel;
class QLineEdit;
class QTextBrowser;

namespace ZQTarvel {

class Zuvor;

class WelcomeQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The undo step of the rename.
    static const char* const RenameOperation; // "Owner Name"

    WelcomeQt(Zuvor* db, QWidget* parent);
    ~WelcomeQt() override;

    // Modal: returns once the dialog has closed.
    [[nodiscard]] static int open_dialog(Zuvor* db, QWidget* parent);

    std::ostream& dump(std::ostream& stream, int indent) const override;
    int do_update_display() override;

    QLineEdit* name_field() const;
    QTextBrowser* welcome_text() const;
    QLabel* icon_label() const;

public Q_SLOTS:
    void start_pressed();
    void tutorial_pressed();

private:
    [[nodiscard]] int rename_owner();

    std::unique_ptr<Ui::WelcomeQt> m_ui;
    Zuvor* m_db;
    // The form's text, before the variant's name goes in.
    QString m_text;
};

} // namespace ZQTarvel
