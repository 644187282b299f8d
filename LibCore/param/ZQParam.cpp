#include "param/ZQParam.h"

#include "log/ZQDump.h"
#include "log/ZQError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace ZQTarvel {

namespace {

const char kSystemPrefix[] = "System=";

} // namespace

ZQParam::ZQParam() {}

ZQParam::~ZQParam() {}

std::string ZQParam::user_config_path()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
    if (dir.isEmpty())
        return std::string();
    return QDir(dir).filePath(QStringLiteral("vedariruzozod.cfg")).toStdString();
}

void ZQParam::load_locked()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_path = user_config_path();
    if (m_path.empty())
        return;
    QFile file(QString::fromStdString(m_path));
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        // Unreadable: keep the settings unknown rather than overwrite the file later.
        error_report_serious(ZQErrC_FileOpen, ZQ_HERE, "Could not read %s", m_path.c_str());
        m_path.clear();
        return;
    }
    m_hasSettings = true;
    const QByteArray all = file.readAll();
    const QList<QByteArray> lines = all.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        std::string line = lines[i].toStdString();
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (i == lines.size() - 1 && line.empty())
            break; // the final line end
        if (line.compare(0, sizeof kSystemPrefix - 1, kSystemPrefix) == 0) {
            std::string entry = line.substr(sizeof kSystemPrefix - 1);
            size_t eq = entry.find('=');
            std::string key = eq == std::string::npos ? std::string() : entry.substr(0, eq);
            std::string value = eq == std::string::npos ? entry : entry.substr(eq + 1);
            m_system.emplace_back(key, value);
        } else {
            m_otherLines.push_back(line);
        }
    }
}

std::string ZQParam::get_system(const std::string& key, const std::string& defaultValue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    load_locked();
    if (!m_hasSettings)
        return defaultValue;
    for (const auto& e : m_system)
        if (e.first == key)
            return e.second;
    return std::string();
}

int ZQParam::set_system(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    load_locked();
    if (m_path.empty())
        return error_report_serious(ZQErrC_FileNotExist, ZQ_HERE, "No user config file set.");
    // A line end would start a line of its own in the file; "=" would move the key's end.
    if (key.find_first_of("=\r\n") != std::string::npos || key.empty())
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE, "Invalid setting name \"%s\".",
                                    key.c_str());
    if (value.find_first_of("\r\n") != std::string::npos)
        return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE,
                                    "The value of the setting %s holds a line end.", key.c_str());
    bool found = false;
    for (auto& e : m_system) {
        if (e.first == key) {
            e.second = value;
            found = true;
            break;
        }
    }
    if (!found)
        m_system.emplace_back(key, value);
    m_hasSettings = true;
    ZQ_CHECK(save_locked());
    return ZQErrC_ok;
}

int ZQParam::save_locked()
{
    const QString path = QString::fromStdString(m_path);
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir(dir).exists()) {
        if (!QDir().mkpath(dir))
            return error_report_serious(ZQErrC_FileCreate, ZQ_HERE, "Could not create the folder %s",
                                        dir.toLocal8Bit().constData());
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
    }
    QByteArray out;
    for (const auto& line : m_otherLines)
        out += QByteArray::fromStdString(line) + '\n';
    for (const auto& e : m_system)
        out += kSystemPrefix + QByteArray::fromStdString(e.first) + '=' +
               QByteArray::fromStdString(e.second) + '\n';
    // Replaced atomically, readable by the user only.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return error_report_serious(ZQErrC_FileCreate, ZQ_HERE, "Could not write %s: %s", m_path.c_str(),
                                    file.errorString().toLocal8Bit().constData());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(out) != out.size()) {
        file.cancelWriting();
        return error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "Could not write %s", m_path.c_str());
    }
    if (!file.commit())
        return error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "Could not save %s: %s", m_path.c_str(),
                                    file.errorString().toLocal8Bit().constData());
    return ZQErrC_ok;
}

std::ostream& ZQParam::dump(std::ostream& stream, int indent) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ZQDump d("ZQParam", stream, indent);
    d.add("m_path", m_path);
    d.add_value("m_hasSettings", m_hasSettings);
    // Keys only: a setting's value is no business of a diagnostic dump.
    for (size_t i = 0; i < m_system.size(); ++i)
        d.add("m_system", m_system[i].first, static_cast<int>(i));
    return stream;
}

} // namespace ZQTarvel
