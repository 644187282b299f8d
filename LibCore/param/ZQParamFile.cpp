#include "LibCore/param/ZQParamFile.h"

#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQDump.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/textstr/ZQText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cctype>
#include <sstream>
#include <vector>

namespace ZQTarvel {

namespace {

const QFileDevice::Permissions UserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString param_qpath(const std::string& path)
{
    return QString::fromStdString(path);
}

// The physical lines of a file, a CR before the line feed dropped; false
// when the file cannot be opened.
bool read_lines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    QFile file(param_qpath(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray all = file.readAll();
    const QList<QByteArray> parts = all.split('\n');
    for (int i = 0; i < parts.size(); ++i) {
        std::string line = parts[i].toStdString();
        if (i == parts.size() - 1 && line.empty())
            break; // after the last line end
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return true;
}

bool starts_with_letter(const std::string& line)
{
    return !line.empty() && std::isalpha(static_cast<unsigned char>(line[0])) &&
           static_cast<unsigned char>(line[0]) < 0x80;
}

} // namespace

ZQParamFile::ZQParamFile(const std::string& fileName, bool userConfig)
    : m_fileName(fileName), m_userConfig(userConfig)
{
}

ZQParamFile::ZQParamFile(const ZQParamFile& other)
    : ZQParamCmdLine(other), m_fileName(other.m_fileName), m_userConfig(other.m_userConfig),
      m_readStamp(other.m_readStamp)
{
}

ZQParamFile& ZQParamFile::operator=(const ZQParamFile& other)
{
    if (&other == this)
        return *this;
    ZQParamCmdLine::operator=(other);
    m_fileName = other.m_fileName;
    m_userConfig = other.m_userConfig;
    m_readStamp = other.m_readStamp;
    return *this;
}

ZQParamFile::~ZQParamFile() {}

int ZQParamFile::validate() const
{
    ZQ_TRY
    {
        ZQ_PARAM_CHECK(ZQParamCmdLine::validate());
    }
    ZQ_CATCH_RETHROW
    return ZQErrC_ok;
}

std::string ZQParamFile::trim_line(const std::string& line)
{
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c == '\t')
            c = ' ';
        if (c == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += c;
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool ZQParamFile::has_changes() const
{
    for (int i = 0; i < m_params.count(); ++i)
        if (m_params.param_at(i)->changed_since(m_readStamp))
            return true;
    return false;
}

int ZQParamFile::read(ZQParamSet& set)
{
    // An older program kept the file in the data folder: move it into place once.
    const QString path = param_qpath(m_fileName);
    if (!QFileInfo(path).isFile()) {
        const std::string dataDir = ZQApplication::instance()->data_dir();
        const std::string old = dataDir.empty() ? std::string()
                                                : dataDir + "/" + QFileInfo(path).fileName().toStdString();
        if (!old.empty() && QFileInfo(param_qpath(old)).isFile()) {
            // A folder it cannot make shows as the rename failing below.
            (void)ZQApplication::make_private_dir(QFileInfo(path).absolutePath().toStdString(), ZQSevSerious);
            if (QFile::rename(param_qpath(old), path))
                QFile::setPermissions(path, UserOnly);
        }
    }

    for (int i = 0; i < m_params.count(); ++i)
        m_params.param_at(i)->clear_values();

    std::vector<std::string> lines;
    if (!read_lines(m_fileName, lines))
        return ZQErrC_okEndOfFile;

    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string line = trim_line(lines[n]);
        if (!starts_with_letter(line))
            continue;
        std::string name, value;
        // A line without "=" gives an empty name, handled below.
        (void)text_split_at(line, '=', name, value);
        if (name.empty()) {
            // Say so and go on: one bad line must not keep the program from starting.
            ZQError* err = ZQError::instance();
            const int before = err->pending_count();
            int status = param_report_invalid(ZQ_HERE, "Invalid line %s in %s:%d", line.c_str(),
                                              m_fileName.c_str(), static_cast<int>(n + 1));
            if (err->pending_count() > before)
                error_show(status, ZQSevFatal);
            continue;
        }
        if (find_declared(name) && !value.empty()) {
            set.set_value(name, value, m_fileName);
            m_params.set_value(name, value, m_fileName);
        }
        std::string key, rest;
        // A value without "=" gives an empty key, skipped below.
        (void)text_split_at(value, '=', key, rest);
        if (!key.empty() && !rest.empty())
            set.set_value(key, rest, m_fileName);
    }
    m_readStamp = ZQParamBase::next_stamp();
    return ZQErrC_ok;
}

int ZQParamFile::save()
{
    std::vector<std::string> lines;
    read_lines(m_fileName, lines);

    std::ostringstream out;
    for (const std::string& old : lines) {
        const std::string line = trim_line(old);
        if (starts_with_letter(line)) {
            const size_t eq = line.find('=');
            // A line without "=" was reported when read; it stays for its owner to mend.
            if (eq != std::string::npos && find_declared(trim_line(line.substr(0, eq))))
                continue;
        }
        out << old << "\n";
    }
    for (int i = 0; i < m_params.count(); ++i) {
        const ZQParamBase* p = m_params.param_at(i);
        if (p->name().empty())
            continue;
        // A line end inside a value would make a line of its own.
        for (int k = 0; k < p->value_count(); ++k)
            if (p->value_at(k).find_first_of("\r\n") != std::string::npos)
                return error_report_serious(ZQErrC_InvalidValue, ZQ_HERE,
                                            "A value of %s holds a line end; %s was not saved.",
                                            p->name().c_str(), m_fileName.c_str());
        ZQ_CHECK(p->write(out));
    }
    const std::string text = out.str();

    const QString path = param_qpath(m_fileName);
    ZQ_CHECK(ZQApplication::make_private_dir(QFileInfo(path).absolutePath().toStdString(), ZQSevSerious));
    // Written beside the old file and renamed over it, readable by the user only.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return error_report_serious(ZQErrC_FileCreate, ZQ_HERE, "Could not create the file %s",
                                    m_fileName.c_str());
    file.setPermissions(UserOnly);
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return error_report_serious(ZQErrC_FileWrite, ZQ_HERE, "Could not write the file %s",
                                    m_fileName.c_str());
    }
    if (!file.commit())
        return error_report_serious(ZQErrC_FileRename, ZQ_HERE, "Could not rename the new file over %s: %s",
                                    m_fileName.c_str(), file.errorString().toStdString().c_str());
    return ZQErrC_ok;
}

std::ostream& ZQParamFile::dump(std::ostream& stream, int indent) const
{
    ZQDump d("ZQParamFile", stream, indent);
    d.add("m_fileName", m_fileName);
    d.add_value("m_userConfig", m_userConfig);
    d.add_value("m_readStamp", m_readStamp);
    // Through a copy whose secret values are masked.
    ZQParamFile shown(*this);
    ZQParam::mask_secrets(shown);
    std::ostream& s = d.section("Base Class");
    shown.ZQParamCmdLine::dump(s, d.indent() + 1);
    return stream;
}

} // namespace ZQTarvel
