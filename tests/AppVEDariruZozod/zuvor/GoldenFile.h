#pragma once
// Comparing a produced text with a stored golden file of the zuvor tests.
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtTest/QtTest>

#include <string>

namespace ZQTarvel {

// Compares the text with the golden file of that name; ZQ_UPDATE_GOLDEN=1 rewrites the file instead.
inline void compare_golden(const QString& name, const std::string& text)
{
    // CTest names the tests' source folder; a test run by hand finds it from its own folder.
    const QString root = qEnvironmentVariable("ZQ_TEST_SOURCE_DIR");
    const QString dir = !root.isEmpty() ? root + "/AppVEDariruZozod/zuvor/golden"
                                        : QFileInfo(QFINDTESTDATA("golden")).absoluteFilePath();
    QVERIFY2(!dir.isEmpty(), "The golden folder is missing.");
    const QString path = dir + "/" + name;
    if (qgetenv("ZQ_UPDATE_GOLDEN") == "1") {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.data(), static_cast<qint64>(text.size()));
        return;
    }
    QFile in(path);
    QVERIFY2(in.open(QIODevice::ReadOnly),
             qPrintable(path + " is missing; run the test with ZQ_UPDATE_GOLDEN=1 to write it."));
    const QByteArray expected = in.readAll();
    const QByteArray actual(text.data(), static_cast<int>(text.size()));
    if (expected != actual) {
        QFile got(path + ".actual");
        if (got.open(QIODevice::WriteOnly | QIODevice::Truncate))
            got.write(actual);
        QFAIL(qPrintable("The text differs from " + path + " (this run's text is in " + path +
                         ".actual). When the change is intended, run the test with ZQ_UPDATE_GOLDEN=1 "
                         "and review the diff of the golden file."));
    }
}

} // namespace ZQTarvel
