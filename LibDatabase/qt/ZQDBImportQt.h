#pragma once
// The empty page that covers a database window while the user picks a data
// file to import and says what to do with it: open a copy of it on its own,
// replace the current data with it, or merge it in. One of its three
// signals ends each run, and then the page closes.
#include "LibObject/object/ZQId.h"
#include "LibGui/base/ZQFileWindow.h"
#include "LibGui/qt/ZQWidgetQt.h"

#include <string>

namespace ZQTarvel {

class ZQDatabase;
class ZQDBManagerQt;
class ZQSlotQt;

class ZQDBImportQt : public ZQWidgetQt
{
    Q_OBJECT
public:
    using string = std::string;

    static const char* const MergeOption;   // "Merge"
    static const char* const ReplaceOption; // "Replace"
    static const char* const OpenOption;    // "Open"
    static const char* const CancelOption;  // "Cancel#Escape"
    // An import file larger than this is not read for a replace.
    static const std::int64_t MaxReplaceBytes;

    ZQDBImportQt(ZQDatabase* database, ZQDBManagerQt* manager, const std::string& title, const std::string& filter,
                 const std::string& copyTarget, bool ask, bool replaceWhenLoaded);
    ~ZQDBImportQt() override;

    std::ostream& dump(std::ostream& stream, int indent) const override;

    // Returns once the chooser has closed; the outcome reaches the receivers.
    // A copy target that is a folder takes the import file's name in it, or
    // the first free "name 2", "name 3", ... when that is taken.
    [[nodiscard]] static int import_file(ZQDatabase* database, const std::string& title, const std::string& filter,
                                         const std::string& copyTarget, ZQFlags<ZQImport> how, ZQDBManagerQt* manager,
                                         const ZQSlotQt& complete, const ZQSlotQt& failed, const ZQSlotQt& cancelled);

    const std::string& import_file_name() const { return m_importFileName; }

Q_SIGNALS:
    void load_complete(string loadFileName);
    void load_failed();
    void load_cancelled();

public Q_SLOTS:
    void db_import1();
    void db_import2(string fileName);
    void db_import3(string option, ZQTarvel::ZQId id = ZQTarvel::ZQId());

private:
    enum Ending { Completed, Failed, Cancelled };
    // Emits, then closes; only the first ending counts.
    void end_import(Ending ending, const std::string& name);
    // The Replace answer; false when it stopped short.
    bool replace();
    bool open_copy();

    ZQDatabase* m_db;
    ZQDBManagerQt* m_manager;
    std::string m_copyTarget;
    std::string m_title;
    std::string m_filter;
    std::string m_importFileName;
    bool m_ask;
    bool m_replaceWhenLoaded;
    bool m_chosen = false;
    bool m_answered = false;
    bool m_ended = false;
};

} // namespace ZQTarvel
