#pragma once
// Asking the user for a file or folder. Screens call select_file or
// select_save_file and hear the answer as a call of their slot through
// file_selected(string): from the platform's standard dialog, or from the
// program's own chooser (this dialog), which lists one folder and reports the
// picked entry on "Ok". A cancel delivers nothing.
#include "LibCore/ptrarray/ZQFlags.h"
#include "LibCore/fileutils/ZQDirectory.h"
#include "LibGui/qt/ZQDialogQt.h"
#include "LibGui/qt/ZQSlotQt.h"

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class ZQFileSelectQt;
}

namespace ZQTarvel {

class ZQLabelQt;
class ZQLineEditQt;
class ZQTreeWidgetQt;

// What the picker offers: a folder (else a file), through its own dialog
// (else the standard one), a name to write (else an existing one).
enum class ZQFilePick { Folder = 1, OwnDialog = 2, Save = 4 };
ZQ_FLAGS(ZQFilePick)

class ZQFileSelectQt : public ZQDialogQt
{
    Q_OBJECT
public:
    // The short name lets Qt's string form "2file_selected( string )" find the signal.
    using string = std::string;

    // What the standard dialog is asked. It answers the chosen path, or an
    // empty one when the user cancels.
    struct StandardRequest {
        enum Kind { OpenFile, Folder, SaveFile };
        Kind kind = OpenFile;
        QWidget* parent = nullptr;
        std::string title;
        std::string start;
        std::string filter;
    };
    using StandardDialog = std::function<std::string(const StandardRequest&)>;
    // Stands in for QFileDialog (tests answer here); an empty one restores it.
    static void set_standard_dialog(StandardDialog dialog);

    // The own chooser: pick's Save and Folder count.
    ZQFileSelectQt(ZQFlags<ZQFilePick> pick, const std::string& title, const std::string& directory,
                   const std::string& name, const std::string& filter, QWidget* parent);
    ~ZQFileSelectQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // An existing file or, in folder mode, a folder. The standard dialog runs
    // inside the call; the own one is modal, so either has answered by the
    // time the call returns.
    [[nodiscard]] static int select_file(const std::string& title, const std::string& startPath,
                                         const std::string& filter, ZQFlags<ZQFilePick> pick, ZQSlotQt slot,
                                         QWidget* parent);
    // A name to write; the start path may end in a proposed name.
    [[nodiscard]] static int select_save_file(const std::string& title, const std::string& startPath,
                                              const std::string& filter, bool ownDialog, ZQSlotQt slot,
                                              QWidget* parent);

    int save_changes(bool closing) override;
    [[nodiscard]] int do_update_display() override;

    const std::string& directory() const { return m_directory; }
    const std::string& filter() const { return m_filter; }
    ZQLabelQt* file_label() const;
    ZQLineEditQt* name_field() const;
    ZQTreeWidgetQt* file_list() const;

Q_SIGNALS:
    void file_selected(string fileName);

public Q_SLOTS:
    void ok_pressed();
    void cancel_pressed();
    void list_selected();

private:
    [[nodiscard]] static int select(ZQFlags<ZQFilePick> pick, const std::string& title, const std::string& startPath,
                                    const std::string& filter, const ZQSlotQt& slot, QWidget* parent);

    std::unique_ptr<Ui::ZQFileSelectQt> m_ui;
    bool m_save;
    std::string m_directory;
    ZQDirectory m_listing;
    std::string m_filter;
    bool m_isDir;
    std::string m_pathName;
};

} // namespace ZQTarvel
