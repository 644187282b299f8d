#include "cloud/ZQTextFile.h"

#include "log/ZQError.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

namespace ZQTarvel {

int zq_read_text_file(const std::string& path, std::string& text, bool quiet)
{
    text.clear();
    QFile file(QString::fromStdString(path));
    if (path.empty() || !file.open(QIODevice::ReadOnly)) {
        if (quiet)
            return ZQErrC_FileOpen;
        return error_report_serious(ZQErrC_FileCreate, ZQ_HERE, "Could not read the file %s", path.c_str());
    }
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        text.append(line.constData(), static_cast<size_t>(line.size()));
        text += '\n';
    }
    if (file.error() != QFileDevice::NoError)
        return error_report_serious(ZQErrC_FileRead, ZQ_HERE, "Could not read the file %s", path.c_str());
    return ZQErrC_ok;
}

int zq_write_text_file(const std::string& path, const std::string& text)
{
    QSaveFile file(QString::fromStdString(path));
    if (path.empty() || !file.open(QIODevice::WriteOnly))
        return error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "Could not write the file %s", path.c_str());
    const qint64 size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size || !file.commit())
        return error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "Could not write the file %s", path.c_str());
    return ZQErrC_ok;
}

} // namespace ZQTarvel
