#pragma once
// Fixtures of tests that touch the user's folders: a temporary home for the
// XDG folders, small file helpers, an argument vector that outlives what points
// into it, and an installed settings store with a user configuration file.
#include "LibCore/application/ZQApplication.h"
#include "LibCore/log/ZQError.h"
#include "LibCore/param/ZQParam.h"
#include "LibCore/param/ZQParamCmdLine.h"
#include "LibCore/param/ZQParamFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace ZQTarvel {

inline QByteArray test_read_file(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Answers false when the file could not be written.
inline bool test_write_file(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

struct TestArgs {
    std::vector<std::string> texts;
    std::vector<char*> ptrs;
    explicit TestArgs(const QStringList& list)
    {
        for (const QString& s : list)
            texts.push_back(s.toStdString());
        for (std::string& t : texts)
            ptrs.push_back(&t[0]);
        ptrs.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(texts.size()); }
    char** argv() { return ptrs.data(); }
};

// XDG folders in a temporary home for the length of a test.
struct TestHome {
    QTemporaryDir dir;
    TestHome()
    {
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (dir.path() + "/cache").toLocal8Bit());
    }
    bool is_valid() const { return dir.isValid(); }
    QString path(const QString& rel) const { return dir.path() + "/" + rel; }
};

// Makes the application "demo" (with the data-file extension given) and
// installs a parameter store that has the help options, one optional file
// value and a user configuration file, for
// code that reads or writes user settings. Answers the store (null when its
// command line did not parse). Call once per test program, inside a TestHome.
inline ZQParam* test_install_settings_store(const char* program, const char* extension = "")
{
    static TestArgs args({program});
    new ZQApplication(0, nullptr, "demo", "", extension, "", "", "", "", "", "", "", "", "", "", "", "");
    ZQParam* store = new ZQParam(1, args.argv(), "demo", "1", "", "", "", "", "", "");
    ZQParamCmdLine cmd;
    cmd.add_help_options();
    ZQParamValueGroup plain("", "Specify the file to load");
    plain.add_value(ZQParamValue("file", "Name of the file.", nullptr, false));
    cmd.add_value_group(plain);
    store->set_command_line(cmd);
    ZQParamFile file(store->user_config_path(), true);
    file.add_value_group(ZQParamValueGroup("", "User settings"));
    store->add_file(file);
    if (store->parse(nullptr) != ZQErrC_ok)
        return nullptr;
    ZQParam::replace_instance(store);
    return store;
}

} // namespace ZQTarvel
