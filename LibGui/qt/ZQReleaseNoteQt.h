#pragma once
// "New Features": a heading with the application's name and release over
// the changes of this release, read from "LatestChanges.txt" in the
// documentation folder at every display. A line that begins with "-" is a
// change; every other line (headings, an empty line) shows in bold.
#include "LibGui/qt/ZQDialogQt.h"

#include <memory>
#include <string>

namespace Ui {
class ZQReleaseNoteQt;
}

namespace ZQTarvel {

class ZQButtonBoxQt;
class ZQMarkupPage;

class ZQReleaseNoteQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // Larger files are taken as far as this.
    static constexpr qint64 MaxNotesBytes = 1024 * 1024;

    // An empty path reads the shipped notes.
    explicit ZQReleaseNoteQt(QWidget* parent, const std::string& notesPath = std::string());
    ~ZQReleaseNoteQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Returns once the dialog has closed (it is modal here).
    [[nodiscard]] static int open_dialog(QWidget* parent);
    // The shipped notes: "LatestChanges.txt" in the documentation folder.
    static std::string notes_path();
    // One paragraph per line of the file; a file that cannot be read adds none.
    static void add_notes(const std::string& path, ZQMarkupPage& page);

    int do_update_display() override;

public Q_SLOTS:
    void close_pressed();

private:
    std::unique_ptr<Ui::ZQReleaseNoteQt> m_ui;
    std::string m_path;
};

} // namespace ZQTarvel
