#pragma once
// A database window for the first-run set-up's tests: it keeps what the
// wizard asked of it and answers as the test says.
#include "LibDatabase/db/ZQDBManager.h"
#include "LibCore/fileutils/ZQFileUtils.h"
#include "LibCore/log/ZQErrCodes.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>

namespace ZQTarvel {

class RecordingWindow : public QWidget, public ZQDBManager
{
public:
    struct Import {
        std::string title;
        std::string filter;
        std::string startFile;
        bool ask = false;
        bool direct = false;
    };

    bool offersImport = false;
    // What import_file answers, reported at that severity (0: success).
    int importSeverity = ZQSevOutcome;
    QList<Import> imports;
    // Each fetched path and the file's text when it was handed over.
    QStringList copies;
    QList<QByteArray> copyTexts;
    // Runs instead of the real hand-over when set; answers its status.
    std::function<int(const std::string&)> onCopy;

    bool offers_other_app_import() const override { return offersImport; }

    [[nodiscard]] int import_file(const std::string& title, const std::string& filter, const std::string& startFile,
                                  ZQFlags<ZQImport> how) override
    {
        imports.append(Import{title, filter, startFile, how.has(ZQImport::Ask), how.has(ZQImport::Replace)});
        if (importSeverity == ZQSevUser)
            return error_report_user(ZQErrC_FileOpen, ZQ_HERE, "The import could not look at the documents.");
        if (importSeverity >= ZQSevSerious)
            return error_report_serious(ZQErrC_FileOpen, ZQ_HERE, "The import could not start.");
        return ZQErrC_ok;
    }

    [[nodiscard]] int take_cloud_copy(const std::string& path) override
    {
        copies << QString::fromStdString(path);
        QFile f(QString::fromStdString(path));
        copyTexts << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>"));
        if (onCopy)
            return onCopy(path);
        return ZQDBManager::take_cloud_copy(path);
    }
};

} // namespace ZQTarvel
